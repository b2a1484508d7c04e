// TOVIN's identifiers: dialog templates and frames, controls, menu and
// accelerator commands, and the program's own window messages. Every
// window of the program and every dialog still to come takes its numbers
// from here, so that a number means one thing wherever it is spelt.
//
// Other processes send some of these (commands, control messages), so
// the values are fixed; a control id may repeat in different dialogs,
// and then each dialog has its own name for it.
#pragma once
#include "platform/pm/pmtypes.h"

// ---- Dialog templates ---------------------------------------------------

constexpr ULONG MAIN_WINDOW_TEMPLATE = 1;
constexpr ULONG DAILY_VIEW_TEMPLATE = 2;
constexpr ULONG MONTHLY_VIEW_TEMPLATE = 3;
constexpr ULONG WEEKLY_VIEW_TEMPLATE = 4;
constexpr ULONG NOTE_WINDOW_TEMPLATE = 5;   // a Remember note
constexpr ULONG SEARCH_PROMPT_TEMPLATE = 6; // "Search for"
constexpr ULONG VIEWER_TEMPLATE = 7;        // the find results
constexpr ULONG RECURRING_ITEM_TEMPLATE = 8;
constexpr ULONG ABOUT_TEMPLATE = 9;
constexpr ULONG EXPORT_PROMPT_TEMPLATE = 10; // "Export"
constexpr ULONG IMPORT_TEMPLATE = 11;
constexpr ULONG ART_GALLERY_TEMPLATE = 12;
constexpr ULONG DAILY_VIEW_CONFIGURATION_TEMPLATE = 13;
constexpr ULONG BACKUP_DELETE_TEMPLATE = 14;
constexpr ULONG MONTHLY_PRINT_TEMPLATE = 15;
constexpr ULONG DAILY_PRINT_TEMPLATE = 16;
constexpr ULONG ALARM_VIEW_TEMPLATE = 17;     // no caller names it
constexpr ULONG CALENDAR_FILE_TEMPLATE = 20;  // controls in desktop/dlgdir.h
constexpr ULONG PRINTER_PROMPT_TEMPLATE = 99; // "Printer"
constexpr ULONG PREFERENCES_TEMPLATE = 931;
constexpr ULONG TIMER_CONTROL_CENTER_TEMPLATE = 1100;
constexpr ULONG FONT_TEMPLATE = 3333;
constexpr ULONG SELECT_DAY_TEMPLATE = 32500;

// One accelerator table serves the main frame, every view and every note.
constexpr ULONG MAIN_ACCEL_TABLE = 1;

// ---- Frame ids ------------------------------------------------------------

constexpr USHORT MAIN_FRAME_ID = 800;
constexpr USHORT DAILY_VIEW_FRAME = 804;
// The note window, the import, print and daily view configuration dialogs.
constexpr USHORT SMALL_DIALOG_FRAME = 805;
constexpr USHORT RECURRING_ITEM_FRAME = 807;
constexpr USHORT ABOUT_FRAME = 808;
constexpr USHORT PREFERENCES_FRAME = 1598;
constexpr USHORT TIMER_CONTROL_CENTER_FRAME = 1100;
constexpr USHORT FONT_FRAME = 3333;

// ---- The program's own messages (WM_USER + n) ----------------------------

// Refills a view from the store: the weekly view's lists, a daily view's
// list (whose answer is the refill's).
constexpr ULONG WM_REFILL = WM_USER + 1;
// Lays a daily view out again.
constexpr ULONG WM_LAYOUT_VIEW = WM_USER + 2;
// Repaints one day cell of the monthly view from the store; mp1 = cell id.
constexpr ULONG WM_REPAINT_CELL = WM_USER + 3;

// Control messages of other processes, to the main client.
constexpr ULONG WM_OPEN_DAY = WM_USER + 4;    // mp1 month, day; mp2 full year
constexpr ULONG WM_SHOW_MONTH = WM_USER + 5;  // mp1 month; mp2 full year
constexpr ULONG WM_SHOW_WEEK = WM_USER + 6;   // mp1 month, day; mp2 full year
constexpr ULONG WM_NOT_CONTROL = WM_USER + 7; // between them, and not one of them
// Move the focus to a field or button of the latest daily view.
constexpr ULONG WM_FOCUS_BEGIN = WM_USER + 8;
constexpr ULONG WM_FOCUS_END = WM_USER + 9;
constexpr ULONG WM_FOCUS_LEAD = WM_USER + 10;
constexpr ULONG WM_FOCUS_LINE1 = WM_USER + 11;
constexpr ULONG WM_FOCUS_LINE2 = WM_USER + 12;
constexpr ULONG WM_FOCUS_LINE3 = WM_USER + 13;
constexpr ULONG WM_FOCUS_ADD = WM_USER + 14;
constexpr ULONG WM_FOCUS_DELETE = WM_USER + 15;
constexpr ULONG WM_FOCUS_CANCEL = WM_USER + 16;
constexpr ULONG WM_FOCUS_NOTES = WM_USER + 17;
// Copy the latest daily view's fields to the clipboard, or paste them.
constexpr ULONG WM_COPY_FIELDS = WM_USER + 18;
constexpr ULONG WM_PASTE_FIELDS = WM_USER + 19;
// Empty a field of the latest daily view.
constexpr ULONG WM_CLEAR_BEGIN = WM_USER + 20;
constexpr ULONG WM_CLEAR_END = WM_USER + 21;
constexpr ULONG WM_CLEAR_LEAD = WM_USER + 22;
constexpr ULONG WM_CLEAR_LINE1 = WM_USER + 23;
constexpr ULONG WM_CLEAR_LINE2 = WM_USER + 24;
constexpr ULONG WM_CLEAR_LINE3 = WM_USER + 25;
// Switch the one-day mode on or off.
constexpr ULONG WM_ONE_DAY_ON = WM_USER + 26;
constexpr ULONG WM_ONE_DAY_OFF = WM_USER + 27;

// ---- Menus: submenu titles send no command of their own -------------------

constexpr USHORT MENU_FILE = 600;
constexpr USHORT MENU_EDIT = 610; // daily view
constexpr USHORT MENU_SEARCH = 620;
constexpr USHORT MENU_VIEWS = 630;
constexpr USHORT MENU_OPTIONS = 640;
constexpr USHORT MENU_EXIT = 650;
constexpr USHORT MENU_DAILY_ALARM = 660; // daily view
constexpr USHORT MENU_ALARM = 670;
constexpr USHORT MENU_EXPORT = 680;    // daily view
constexpr USHORT MENU_ICONS = 710;     // daily view
constexpr USHORT MENU_RECURRING = 720; // daily view
constexpr USHORT MENU_MONTH = 729;
constexpr USHORT MENU_POSTSCRIPT_PRINT = 789;
constexpr USHORT MENU_WINDOW = 800;
constexpr USHORT MENU_DELETE = 810;
constexpr USHORT MENU_SEPARATOR = 9999;
constexpr USHORT DAILY_VIEW_MENU = 32773; // the daily view's menu bar

// ---- Commands (WM_COMMAND, low word of mp1) -------------------------------

// Main window (File, Search, Views, Window, Options, Alarm, Month, Exit).
constexpr USHORT CMD_ABOUT_KEY = 34; // About, with no item
constexpr USHORT CMD_OPEN = 602;
constexpr USHORT CMD_SAVE = 603;
constexpr USHORT CMD_ABOUT = 606;
constexpr USHORT CMD_IMPORT = 607; // no item: other processes send it
constexpr USHORT CMD_DELETE_NOTES_ICONS = 609;
constexpr USHORT CMD_FIND = 621;            // prompt, then search from the start
constexpr USHORT CMD_FIND_NEXT = 622;       // Ctrl+F: on from the last hit
constexpr USHORT CMD_SET_SEARCH_TEXT = 623; // Alt+G: the prompt only
constexpr USHORT CMD_FIND_TODAY = 624;
constexpr USHORT CMD_FIND_ALL = 625;
constexpr USHORT CMD_FIND_CURRENT_MONTH = 626;
constexpr USHORT CMD_DAILY = 631;
constexpr USHORT CMD_WEEKLY = 632;
constexpr USHORT CMD_MONTHLY = 633;
constexpr USHORT CMD_CONFIGURATION = 641;
constexpr USHORT CMD_DAILY_VIEW_CONFIGURATION = 642;
constexpr USHORT CMD_EXIT = 651; // also F3
constexpr USHORT CMD_RESUME = 652;
constexpr USHORT CMD_RELOAD_ALARMS = 661;   // no item
constexpr USHORT CMD_ALARM_VIEW = 662;      // no item
constexpr USHORT CMD_RECURRING_ITEMS = 664; // no item
constexpr USHORT CMD_CONTROL_CENTER = 671;
constexpr USHORT CMD_REWRITE_REMINDERS = 672; // the midnight thread's
constexpr USHORT CMD_AUTHORIZE = 697;
constexpr USHORT CMD_YEAR_BROWSER = 698;
constexpr USHORT CMD_REMOTE = 699;         // the "R~emote" submenu title
constexpr USHORT CMD_PREVIOUS_MONTH = 730; // PgUp
constexpr USHORT CMD_NEXT_MONTH = 731;     // PgDn
constexpr USHORT CMD_JANUARY = 732;        // to CMD_DECEMBER: month = id - 731
constexpr USHORT CMD_DECEMBER = 743;
constexpr USHORT CMD_PRINT_DAILY = 788;
constexpr USHORT CMD_REMOTE_CLIENT = 797; // "~Access/Authorize Remote Calendar"
constexpr USHORT CMD_START_SERVER = 798;
constexpr USHORT CMD_PRINT_MONTHLY = 799;
constexpr USHORT CMD_DELETE_ALL_ICONS = 811;
constexpr USHORT CMD_BACKUP_DELETE = 812; // as 609, with no item
constexpr USHORT CMD_HELP_ITEM = 2020;    // "F1=Help"
constexpr USHORT CMD_REFRESH = 2101;      // Alt+R
constexpr USHORT CMD_GO_TO_SELECT_DAY = 2102;
constexpr USHORT CMD_SELECT_FONTS = 3334;

// Daily view (Edit, Export, Icons, File, Recurring, Alarm) and its keys.
constexpr USHORT CMD_CLOSE_OWNER = 501; // a short tone: the owner is the desktop
constexpr USHORT CMD_PRINT = 608;
constexpr USHORT CMD_EDIT_SPARE_1 = 611; // 611, 612 and 615: a short tone only
constexpr USHORT CMD_EDIT_SPARE_2 = 612;
constexpr USHORT CMD_COPY = 613;  // Ctrl+Ins, Alt+C
constexpr USHORT CMD_PASTE = 614; // Shift+Ins, Alt+P
constexpr USHORT CMD_EDIT_SPARE_3 = 615;
constexpr USHORT CMD_DELETE_ALL_ENTRIES = 616;
constexpr USHORT CMD_TOGGLE_ALARM = 665; // Alt+T
constexpr USHORT CMD_EXPORT_ASCII = 681;
constexpr USHORT CMD_DAY_TIMER_LIST = 691; // no item, key or control
constexpr USHORT CMD_ART_GALLERY = 711;
constexpr USHORT CMD_WEEKLY_ITEM = 721; // "~Recurring" "~Weekly"

// ---- Monthly view (template 3) ----------------------------------------------

// The day cells are ids 0 to 41, Sunday first in six rows of seven.
constexpr USHORT PREVIOUS_MONTH_BUTTON = 2000;
constexpr USHORT NEXT_MONTH_BUTTON = 2001;
constexpr USHORT PREVIOUS_YEAR_BUTTON = 8000;
constexpr USHORT NEXT_YEAR_BUTTON = 8001;
constexpr USHORT SELECT_DAY_BUTTON = 9996;
constexpr USHORT SELECT_DAY_FIELD = 19003;
constexpr USHORT WEEKDAY_HEADER = 9002;
constexpr USHORT CLOCK_LINE = 9997;

// ---- Select Day (template 32500) --------------------------------------------

constexpr USHORT SELECT_MONTH_LABEL = 19005;
constexpr USHORT SELECT_DAY_LABEL = 19003;
constexpr USHORT SELECT_YEAR_LABEL = 19004;
constexpr USHORT SELECT_MONTH_FIELD = 32502;
constexpr USHORT SELECT_DAY_OF_MONTH_FIELD = 32503;
constexpr USHORT SELECT_YEAR_FIELD = 32504;

// ---- Weekly view (template 4): the client's six lists -----------------------

constexpr USHORT FIRST_WEEK_LIST = 102; // Monday
constexpr USHORT TUESDAY_LIST = 103;
constexpr USHORT WEDNESDAY_LIST = 104;
constexpr USHORT THURSDAY_LIST = 105;
constexpr USHORT FRIDAY_LIST = 106;
constexpr USHORT LAST_WEEK_LIST = 107; // Saturday and Sunday

// ---- Daily view (template 2) ------------------------------------------------

constexpr USHORT BEGIN_LABEL = 19003, END_LABEL = 19004, LEAD_LABEL = 19005, ENTRY_LABEL = 19006;
constexpr USHORT BEGIN_FIELD = 201, END_FIELD = 202, LINE1_FIELD = 203, LINE2_FIELD = 204, LINE3_FIELD = 205,
                 LEAD_FIELD = 206;
constexpr USHORT ENTRY_LIST = 101, TIME_LIST = 109;
constexpr USHORT ADD_BUTTON = 965, CANCEL_BUTTON = 966, DELETE_BUTTON = 967, NOTES_BUTTON = 2900;
constexpr USHORT REMEMBER_COMMAND = 968; // a push-button command no control sends

// ---- About (template 9) -----------------------------------------------------

constexpr USHORT LOGO_BUTTON = 2002;
constexpr USHORT ABOUT_TEXT = 9999; // the three lines, which no code reads

// ---- Prompts of the search dialog (templates 6, 10 and 99) ------------------

constexpr USHORT PROMPT_LABEL = 19003;
constexpr USHORT PROMPT_FIELD = 19007;

// ---- Viewer (template 7) ----------------------------------------------------

constexpr USHORT VIEWER_TEXT = 110;

// ---- Preferences (template 931) ---------------------------------------------

constexpr USHORT EDITOR_LABEL = 1999;
constexpr USHORT EDITOR_FIELD = 1998;
constexpr USHORT SAVE_EACH_ADDITION_CHECK = 976;
constexpr USHORT MONTHLY_PAINT_CHECK = 974;
constexpr USHORT ROAMING_WINDOWS_CHECK = 973;
constexpr USHORT ONE_DAY_CHECK = 972;
constexpr USHORT DAILY_VIEW_COLORING_CHECK = 979;
constexpr USHORT PREFERENCES_ENTER_BUTTON = 965;
constexpr USHORT PREFERENCES_CANCEL_BUTTON = 966;

// ---- Daily View Configuration (template 13) ---------------------------------

constexpr USHORT LOCATION_LABEL = 19005, WIDTH_LABEL = 19003, LENGTH_LABEL = 19004;
constexpr USHORT LOCATION_FIELD = 19007, WIDTH_FIELD = 19009, LENGTH_FIELD = 19010;

// ---- Fonts (template 3333) --------------------------------------------------

constexpr USHORT FONT_LIST = 3335;
constexpr USHORT FONT_HEADING = 3336;
constexpr USHORT FONT_HELP_BUTTON = 0;

// ---- Import (template 11) ---------------------------------------------------

constexpr USHORT IMPORT_INPUT_LABEL = 19003, IMPORT_OUTPUT_LABEL = 19004;
constexpr USHORT IMPORT_INPUT_FIELD = 19007, IMPORT_OUTPUT_FIELD = 19008;

// ---- Art Gallery (template 12) ----------------------------------------------

constexpr USHORT ART_DAY_LABEL = 19003, ART_DASH_LABEL = 19004, ART_BEGIN_LABEL = 19005, ART_END_LABEL = 19006,
                 ART_ENTRY_LABEL = 19999;
constexpr USHORT ART_FIRST_DAY_FIELD = 19007, ART_LAST_DAY_FIELD = 19008, ART_BEGIN_FIELD = 19009,
                 ART_END_FIELD = 19010, ART_TEXT_FIELD = 19011;
constexpr USHORT ART_ICON_LIST = 1099;
constexpr USHORT ART_CANCEL_BUTTON = 1, ART_ADD_BUTTON = 977, ART_DELETE_BUTTON = 967;

// ---- Backup and Delete (template 14) ----------------------------------------

constexpr USHORT BEGIN_DATE_LABEL = 1002, END_DATE_LABEL = 1003, BACKUP_NAME_LABEL = 1040;
constexpr USHORT BEGIN_DATE_FIELD = 1004, END_DATE_FIELD = 1005, BACKUP_NAME_FIELD = 1006;
constexpr USHORT BACKUP_HELP_BUTTON = 1009;
// Strings of its command lines: "copy tovin.cal %s.cal", "copy tovin.ind
// %s.ind", "skelborn %s %s".
constexpr ULONG COPY_CAL_STRING = 3003, COPY_IND_STRING = 3004, SKELBORN_STRING = 3005;

// ---- Alarm view -------------------------------------------------------------

constexpr USHORT ALARM_LIST = 110;
constexpr USHORT RESCIND_BUTTON = 969;

// ---- Recurring Item (template 8) --------------------------------------------

constexpr USHORT RECURRING_LIST = 113;
constexpr USHORT RECURRING_TIME_FIELD = 202, RECURRING_TEXT_FIELD = 201;
// "every"/"period", "day"/"month", and the weekdays.
constexpr USHORT RECURRING_MODE_LIST = 110, RECURRING_UNIT_LIST = 111, RECURRING_WEEKDAY_LIST = 112;
constexpr USHORT RECURRING_ADD_BUTTON = 1, RECURRING_CANCEL_BUTTON = 2, RECURRING_VIEW_BUTTON = 970,
                 RECURRING_DELETE_BUTTON = 967, RECURRING_EVENT_BUTTON = 975;

// ---- Remember note (template 5) ---------------------------------------------

constexpr USHORT NOTE_LINE1_FIELD = 19003, NOTE_LINE2_FIELD = 19004, NOTE_LINE3_FIELD = 19005;

// ---- Timer Control Center (template 1100) -----------------------------------

constexpr USHORT SCHEDULE_LIST = 1030;
constexpr USHORT COMMAND_LABEL = 1051, COMMAND_FIELD = 1052;
constexpr USHORT MODE_LABEL = 1041, MINUTE_LABEL = 1042, HOUR_LABEL = 1043, DAY_LABEL = 1044, MONTH_LABEL = 1045,
                 WEEKDAY_LABEL = 1046, NTH_WEEK_LABEL = 1047, YEAR_LABEL = 1048;
constexpr USHORT HOUR_FIELD = 1013, MINUTE_FIELD = 1012, WEEK_OF_MONTH_FIELD = 1017, WEEKDAY_FIELD = 1016,
                 MONTH_FIELD = 1015, DAY_FIELD = 1014, YEAR_FIELD = 1018;
constexpr USHORT MODE_PICK = 1001, MINUTE_PICK = 1002, HOUR_PICK = 1003, DAY_PICK = 1004, MONTH_PICK = 1005,
                 WEEKDAY_PICK = 1006, WEEK_OF_MONTH_PICK = 1007, YEAR_PICK = 1008;
constexpr USHORT PROGRAM_BUTTON = 1020, SCHEDULE_DELETE_BUTTON = 1021, REMIND_BUTTON = 1026;

// ---- PostScript printing (templates 15 and 16) ------------------------------

constexpr USHORT BEGIN_MONTH_LABEL = 19005, END_MONTH_LABEL = 19003, PRINT_YEAR_LABEL = 19004, PRINTER_LABEL = 19006;
constexpr USHORT BEGIN_MONTH_FIELD = 19007, END_MONTH_FIELD = 19009, PRINT_YEAR_FIELD = 19010, PRINTER_FIELD = 19011;
constexpr USHORT BRODEX_BUTTON = 22257, BRODEX_OPTIONS_LABEL = 22258, BRODEX_OPTIONS_FIELD = 22259;
// Template 16 only.
constexpr USHORT BEGIN_DAY_LABEL = 19999, BEGIN_DAY_FIELD = 19008, END_DAY_LABEL = 19998, END_DAY_FIELD = 19099;
