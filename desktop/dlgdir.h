// The calendar file dialog's identifiers.
#pragma once
#include "platform/pm/pmtypes.h"

constexpr ULONG DLGDIR_TEMPLATE = 20;
constexpr USHORT DLGDIR_FRAME = 20;
constexpr USHORT DID_DIRECTORY_LIST = 21;
constexpr USHORT DID_FILE_LIST = 22;
constexpr USHORT DID_FILENAME_FIELD = 23;
constexpr USHORT DID_FILENAME_TEXT = 257;
constexpr USHORT DID_FILES_TEXT = 259;
constexpr USHORT DID_START = 2102;
