// Identifiers of TOVINAS: the menu, the panels and their controls.
#pragma once

// Main window resources (menu and icon).
constexpr unsigned short ID_MAIN_RESOURCES = 433;

// Menu items.
constexpr unsigned short MI_ACCESS = 9238;
constexpr unsigned short MI_EDIT_LIST = 212;
constexpr unsigned short MI_SELECT_PERSONS = 435;
constexpr unsigned short MI_VIEW = 437;
constexpr unsigned short MI_QUERY_DATE = 441;
constexpr unsigned short MI_QUERY_TIME = 440;
constexpr unsigned short MI_CHECK_AUTH = 9236;
constexpr unsigned short MI_SET_CANCEL = 9249;
constexpr unsigned short MI_SET_APPT = 438;
constexpr unsigned short MI_CANCEL_APPT = 439;
constexpr unsigned short MI_AUTHORIZE = 9237;
constexpr unsigned short MI_CHANGE_ACCESS = 123;
constexpr unsigned short MI_EXIT_MENU = 443;
constexpr unsigned short MI_EXIT = 444;
constexpr unsigned short MI_RESUME = 445;
constexpr unsigned short MI_ABOUT_MENU = 446;
constexpr unsigned short MI_ABOUT = 214;
constexpr unsigned short MI_HELP = 447;

// Panels.
constexpr unsigned short DLG_AUTH = 100;
// Its Change Selections button opens DLG_SELECT on top of it.
constexpr unsigned short DLG_ACCESS = 110;
// Only one may be open at a time; NConnDlgProc dismisses a second one.
constexpr unsigned short DLG_SELECT = 256;
constexpr unsigned short DLG_SET = 281;
constexpr unsigned short DLG_DELETE = 338;
constexpr unsigned short DLG_QUERY_TIME = 368;
constexpr unsigned short DLG_QUERY_DATE = 394;
// The same number as MI_ABOUT_MENU. One names a dialog and the other a menu entry, so the two do
// not meet.
constexpr unsigned short DLG_ABOUT = 446;
constexpr unsigned short DLG_NAMES = 6001;
// Its procedure ends with 1 when a user id was accepted and 0 otherwise.
constexpr unsigned short DLG_LOGON = 9017;
constexpr unsigned short DLG_RESPONSE = 9232;

// Authorization editor (100).
constexpr unsigned short AUTH_LIST = 101;
constexpr unsigned short AUTH_ADD = 102;
constexpr unsigned short AUTH_DELETE = 103;
constexpr unsigned short AUTH_CHANGE = 104;
constexpr unsigned short AUTH_CANCEL = 105;
constexpr unsigned short AUTH_USERID = 106;
constexpr unsigned short AUTH_READ_ONLY_BUTTON = 124;
constexpr unsigned short AUTH_READ_WRITE_BUTTON = 125;
constexpr unsigned short AUTH_HELP_LINE = 132;
constexpr unsigned short AUTH_HELP = 127;

// Address-list editor (6001).
constexpr unsigned short NAMES_LIST = 6002;
constexpr unsigned short NAMES_ADD = 6004;
constexpr unsigned short NAMES_DELETE = 6005;
constexpr unsigned short NAMES_CANCEL = 6007;
constexpr unsigned short NAMES_HELP = 6009;
constexpr unsigned short NAMES_USERID = 6016;
constexpr unsigned short NAMES_MACHINE = 6019;
constexpr unsigned short NAMES_HELP_LINE = 6020;

// Select Persons (256).
constexpr unsigned short SELECT_LIST = 311;
// The fields are numbered without a gap and slot i of the selection has id 8263 + i, so slot 5 is
// 8268. The panel recognizes them by this range alone: no other control in it may have an id from
// 8263 to 8282.
constexpr unsigned short SELECT_FIRST_FIELD = 8263; // to 8282
// Enabled only while the selection holds an address. DID_OK is handled in the same way.
constexpr unsigned short SELECT_OK = 277;
// Brings back the selection as it was when the panel opened; closing the window does the same.
constexpr unsigned short SELECT_CANCEL = 278;
// Also the code handed to givehelp, so a new value changes the help request as well as the button.
constexpr unsigned short SELECT_HELP = 279;
constexpr unsigned short SELECT_HELP_LINE = 280;

// Logon (9017).
constexpr unsigned short LOGON_FIELD = 9021;
// Disabled while LOGON_FIELD is empty, and set again on each control event of the panel.
constexpr unsigned short LOGON_OK = 9023;
constexpr unsigned short LOGON_CANCEL = 9025;

// View access permissions (110).
constexpr unsigned short ACCESS_PERSONS = 121;
constexpr unsigned short ACCESS_CHANGE = 115;
// Starts check_auth for the servers of the selection, and the panel stays open afterwards. It is
// the default button, and DID_OK does the same.
constexpr unsigned short ACCESS_VIEW = 117;
constexpr unsigned short ACCESS_CANCEL = 118;
// Like SELECT_HELP, both the button's id and the code for givehelp.
constexpr unsigned short ACCESS_HELP = 119;
// Reads "Status :" while a server is being called and "Help Message:" the rest of the time.
constexpr unsigned short ACCESS_LABEL = 7035;
// Has two uses: hover texts for the controls and, during a run, the name of the server being
// called.
constexpr unsigned short ACCESS_HELP_LINE = 120;

// Set Appointments (281); the other request panels have ids of their own
// (request_panels.cpp).
constexpr unsigned short SET_MONTH = 288;
constexpr unsigned short SET_DAY = 289;
constexpr unsigned short SET_YEAR = 290;
constexpr unsigned short SET_MONTH_LIST = 292;
constexpr unsigned short SET_DAY_LIST = 293;
constexpr unsigned short SET_YEAR_LIST = 294;
constexpr unsigned short SET_BEGIN = 295;
constexpr unsigned short SET_BEGIN_LIST = 296;
constexpr unsigned short SET_END = 297;
constexpr unsigned short SET_END_LIST = 298;
constexpr unsigned short SET_MEMO1 = 300;
constexpr unsigned short SET_MEMO2 = 301;
constexpr unsigned short SET_MEMO3 = 302;
constexpr unsigned short SET_CHANGE = 303;
constexpr unsigned short SET_RUN = 305;
constexpr unsigned short SET_CANCEL = 306;
constexpr unsigned short SET_HELP = 307;
constexpr unsigned short SET_PERSONS = 309;
constexpr unsigned short SET_LABEL = 1035;
constexpr unsigned short SET_HELP_LINE = 308;

// The Help buttons of the other request panels, which also name their help
// texts.
constexpr unsigned short DELETE_HELP = 364;
constexpr unsigned short QUERY_TIME_HELP = 390;
constexpr unsigned short QUERY_DATE_HELP = 416;

// Response window (9232).
constexpr unsigned short RESPONSE_HEADING = 9233;
constexpr unsigned short RESPONSE_SERVER = 9240;
constexpr unsigned short RESPONSE_TEXT = 9234;
constexpr unsigned short RESPONSE_OK = 9235;
constexpr unsigned short RESPONSE_COPY = 9299;

// About box (446).
constexpr unsigned short ABOUT_OK = 9167;
