// Dialog, control and command identifiers of TOVIN.
#pragma once
#include "platform/pm/pmtypes.h"

// Main window commands that reach the settings and file dialogs.
constexpr USHORT IDM_OPEN = 602;
constexpr USHORT IDM_IMPORT = 607;
constexpr USHORT IDM_PREFERENCES = 641;
constexpr USHORT IDM_DAILY_VIEW_SIZE = 642;
constexpr USHORT IDM_FONTS = 3334;

// Preferences dialog.
constexpr ULONG PREFERENCES_TEMPLATE = 931;
constexpr USHORT PREFERENCES_FRAME = 1598;
constexpr USHORT ID_EDITOR_TEXT = 1999;
constexpr USHORT ID_EDITOR_FIELD = 1998;
constexpr USHORT ID_SAVE_EACH_ADDITION = 976;
constexpr USHORT ID_MONTHLY_PAINT = 974;
constexpr USHORT ID_ROAMING_WINDOWS = 973;
constexpr USHORT ID_ONE_DAY_ONLY = 972;
constexpr USHORT ID_DAILY_COLORING = 979;
constexpr USHORT ID_PREFERENCES_ENTER = 965;
constexpr USHORT ID_PREFERENCES_CANCEL = 966;

// Daily View Configuration dialog.
constexpr ULONG DAILY_SIZE_TEMPLATE = 13;
constexpr USHORT DAILY_SIZE_FRAME = 805;
constexpr USHORT ID_LOCATION_TEXT = 19005;
constexpr USHORT ID_WIDTH_TEXT = 19003;
constexpr USHORT ID_LENGTH_TEXT = 19004;
constexpr USHORT ID_LOCATION_FIELD = 19007;
constexpr USHORT ID_WIDTH_FIELD = 19009;
constexpr USHORT ID_LENGTH_FIELD = 19010;

// Font dialog.
constexpr ULONG FONT_TEMPLATE = 3333;
constexpr USHORT FONT_FRAME = 3333;
constexpr USHORT ID_FONT_LIST = 3335;
constexpr USHORT ID_FONT_TITLE = 3336;
constexpr USHORT ID_FONT_HELP = 0;

// Import dialog.
constexpr ULONG IMPORT_TEMPLATE = 11;
constexpr USHORT IMPORT_FRAME = 805;
constexpr USHORT ID_INPUT_TEXT = 19003;
constexpr USHORT ID_OUTPUT_TEXT = 19004;
constexpr USHORT ID_INPUT_FIELD = 19007;
constexpr USHORT ID_OUTPUT_FIELD = 19008;
