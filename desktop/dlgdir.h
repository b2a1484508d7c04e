// Identifiers of the calendar file dialog (template 20): the file-open
// dialog of the main window's Open command.
#pragma once
#include "desktop/tovin.h"

constexpr USHORT FILE_DIALOG_FRAME = 20;
constexpr USHORT FILE_OPEN_BUTTON = DID_OK;
constexpr USHORT FILE_CANCEL_BUTTON = DID_CANCEL;
constexpr USHORT FILE_START_BUTTON = 2102;
constexpr USHORT FILE_NAME_LABEL = 257;
constexpr USHORT FILES_LABEL = 259;
constexpr USHORT FILE_NAME_FIELD = 23; // the name or pattern
constexpr USHORT DIRECTORY_LIST = 21;  // drives and directories
constexpr USHORT FILE_LIST = 22;       // the files that match the pattern
// The pattern the lists show at first and after a directory is chosen.
constexpr char CALENDAR_FILE_PATTERN[] = "*.CAL";
