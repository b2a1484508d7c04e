/*
 * Builds the main window from a template, menu and accelerator table and carries out its commands.
 * Messages enter through CLIENTWNDPROC; WM_COMMAND goes on to main_command, which sorts by source:
 * push buttons act on the monthly view, menu and accelerator commands go to menu_command. The
 * handlers share view_month and view_year for the month on show, TOVIN_data_file_name for the
 * calendar in use and TOVIN_readonly_status for the result of the last open. The delete commands
 * close the store before their work and reopen it afterwards, keeping the new status.
 */
#include "desktop/main_window.h"

#include "desktop/about_dialog.h"
#include "desktop/alarm_loader.h"
#include "desktop/backup_delete.h"
#include "desktop/control_messages.h"
#include "desktop/daily_view.h"
#include "desktop/dlgdir.h"
#include "desktop/file_dialog.h"
#include "desktop/find_prompt.h"
#include "desktop/import_dialog.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/month_view.h"
#include "desktop/print_dialogs.h"
#include "desktop/reminder_writer.h"
#include "desktop/settings.h"
#include "desktop/settings_dialogs.h"
#include "desktop/timer_center.h"
#include "desktop/today.h"
#include "desktop/tovin.h"
#include "desktop/utility_check.h"
#include "desktop/view_links.h"
#include "desktop/viewer.h"
#include "platform/kernel/command.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"
#include "platform/pm/resources.h"
#include "store/calendob.h"
#include "store/dates.h"
#include "store/pair.h"
#include "store/pair_check.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

char main_search_text[256] = "";
char find_file_path[256] = "";

namespace {

// The ids are the ones menu_command acts on, and the month entries count up from CMD_JANUARY
// because the month is worked out by subtraction. Text after a tab is only display and binds no
// key, so a new Alt key also needs a row in accel_table.
const MenuTemplate main_menu = {
    {MENU_FILE,
     "~File",
     MIS_SUBMENU,
     0,
     {
         {CMD_OPEN, "~Open..."},
         {CMD_SAVE, "~Save"},
         {CMD_REMOTE,
          "R~emote",
          MIS_SUBMENU,
          0,
          {{CMD_START_SERVER, "Start Calendar ~Server"}, {CMD_REMOTE_CLIENT, "~Access/Authorize Remote Calendar"}}},
         {CMD_AUTHORIZE, "~Authorize"},
         {CMD_YEAR_BROWSER, "Start Year Browser"},
         {MENU_SEPARATOR, "", MIS_SEPARATOR},
         {MENU_DELETE,
          "~Delete",
          MIS_SUBMENU,
          0,
          {{CMD_DELETE_NOTES_ICONS, "Delete ~Notes,Icons..."}, {CMD_DELETE_ALL_ICONS, "Delete All ~Icons"}}},
         {MENU_POSTSCRIPT_PRINT,
          "~Postscript Print",
          MIS_SUBMENU,
          0,
          {{CMD_PRINT_MONTHLY, "~Monthly..."}, {CMD_PRINT_DAILY, "~Daily..."}}},
         {MENU_SEPARATOR, "", MIS_SEPARATOR},
         {MENU_SEPARATOR, "", MIS_SEPARATOR},
         {CMD_ABOUT, "~About"},
     }},
    {MENU_SEARCH,
     "~Search",
     MIS_SUBMENU,
     0,
     {{CMD_FIND_TODAY, "Find ~Today\tAlt+T"},
      {CMD_FIND_ALL, "Find ~All..."},
      {CMD_FIND_CURRENT_MONTH, "Find C~urrent Month\tAlt+U"}}},
    {MENU_VIEWS,
     "~Views",
     MIS_SUBMENU,
     0,
     {{CMD_DAILY, "~Daily\tAlt+D"}, {CMD_WEEKLY, "~Weekly\tAlt+W"}, {CMD_MONTHLY, "~Monthly\tAlt+M"}}},
    {MENU_WINDOW,
     "~Window",
     MIS_SUBMENU,
     0,
     {{CMD_REFRESH, "~Refresh\tAlt+R"}, {CMD_GO_TO_SELECT_DAY, "~Go to Select Day \tHome"}}},
    {MENU_OPTIONS,
     "~Options",
     MIS_SUBMENU,
     0,
     {{CMD_CONFIGURATION, "~Configuration...\tAlt+K"},
      {CMD_DAILY_VIEW_CONFIGURATION, "~Daily View..."},
      {CMD_SELECT_FONTS, "~Select fonts..."}}},
    {MENU_ALARM, "~Alarm", MIS_SUBMENU, 0, {{CMD_CONTROL_CENTER, "~Control Center..."}}},
    {MENU_MONTH,
     "~Month",
     MIS_SUBMENU,
     0,
     {
         {CMD_PREVIOUS_MONTH, "Previous Month\tPgUp"},
         {CMD_NEXT_MONTH, "Next Month\tPgDn"},
         {CMD_JANUARY, "January"},
         {CMD_JANUARY + 1, "February"},
         {CMD_JANUARY + 2, "March"},
         {CMD_JANUARY + 3, "April"},
         {CMD_JANUARY + 4, "May"},
         {CMD_JANUARY + 5, "June"},
         {CMD_JANUARY + 6, "July"},
         {CMD_JANUARY + 7, "August"},
         {CMD_JANUARY + 8, "September"},
         {CMD_JANUARY + 9, "October"},
         {CMD_JANUARY + 10, "November"},
         {CMD_DECEMBER, "December"},
     }},
    {MENU_EXIT, "E~xit", MIS_SUBMENU, 0, {{CMD_EXIT, "E~xit\tF3"}, {CMD_RESUME, "~Resume"}}},
    {CMD_HELP_ITEM, "F1=Help", MIS_HELP | MIS_BUTTONSEPARATOR},
};

// The child of class MAIN_CLIENT_CLASS is what brings messages to CLIENTWNDPROC, and FID_CLIENT is
// the id by which open_calendar_file finds it again. FCF_ACCELTABLE is not among these flags; the
// client names it in WM_UPDATEFRAME during WM_INITDLG.
const DlgTemplate main_window_template{
    MAIN_FRAME_ID,
    "TOVIN",
    110,
    40,
    142,
    182,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINMAX | FCF_SIZEBORDER | FCF_ICON,
    WS_VISIBLE | FS_SIZEBORDER,
    {{FID_CLIENT, MAIN_CLIENT_CLASS, 0, 0, 142, 142, ""}},
    &main_menu,
    MAIN_TEMPLATE_ICON,
};

// AF_CHAR compares the character code, so 'r' and 'R' are two different keys. Letter commands have
// a row for both cases and so keep working with Caps Lock or Shift.
constexpr USHORT ALT_CHAR = AF_CHAR | AF_ALT;
constexpr USHORT CTRL_CHAR = AF_CHAR | AF_CONTROL;

// In table order: a key bound twice takes its first entry, so Alt+T is
// the daily view's Toggle Alarm and never Find Today.
const AccelTemplate accel_table = {
    {AF_VIRTUALKEY, VK_F3, CMD_EXIT},
    {ALT_CHAR, 'r', CMD_REFRESH},
    {ALT_CHAR, 'R', CMD_REFRESH},
    {ALT_CHAR, 'd', CMD_DAILY},
    {ALT_CHAR, 'w', CMD_WEEKLY},
    {ALT_CHAR, 'm', CMD_MONTHLY},
    {ALT_CHAR, 'D', CMD_DAILY},
    {ALT_CHAR, 'W', CMD_WEEKLY},
    {ALT_CHAR, 'M', CMD_MONTHLY},
    {CTRL_CHAR, 'F', CMD_FIND_NEXT},
    {CTRL_CHAR, 'f', CMD_FIND_NEXT},
    {ALT_CHAR, 'p', CMD_PASTE},
    {ALT_CHAR, 'P', CMD_PASTE},
    {ALT_CHAR, 'c', CMD_COPY},
    {ALT_CHAR, 'C', CMD_COPY},
    {ALT_CHAR, 'k', CMD_CONFIGURATION},
    {ALT_CHAR, 'K', CMD_CONFIGURATION},
    {ALT_CHAR, 't', CMD_TOGGLE_ALARM},
    {ALT_CHAR, 'T', CMD_TOGGLE_ALARM},
    {AF_VIRTUALKEY | AF_SHIFT, VK_INSERT, CMD_PASTE},
    {AF_VIRTUALKEY | AF_CONTROL, VK_INSERT, CMD_COPY},
    {ALT_CHAR, 'G', CMD_SET_SEARCH_TEXT},
    {ALT_CHAR, 'g', CMD_SET_SEARCH_TEXT},
    {ALT_CHAR, 'T', CMD_FIND_TODAY},
    {ALT_CHAR, 't', CMD_FIND_TODAY},
    {ALT_CHAR, 'U', CMD_FIND_CURRENT_MONTH},
    {ALT_CHAR, 'u', CMD_FIND_CURRENT_MONTH},
};

const char delete_icons_question[] = "This function will delete all the Monthly View icons. To proceed, press 'Ok'. "
                                     "To cancel, press 'Cancel'. ";
const char missing_file_text[] =
    "The selected file does not exist. Please ensure that you have typed the name correctly.";

// The first and last index keys that Delete All Icons removes.
constexpr int FIRST_DROPPED_ICON_KEY = 200;
constexpr int LAST_DROPPED_ICON_KEY = 565;

// An outside program that is not there is named in the utility check's
// message; it is never started into silence. The runner's result, or -1
// when nothing ran.
int run(const char *command)
{
    CommandLine line = kernel_parse_command(command);
    // The emptiness tests come first because the last one indexes the first word. For "trambel 200
    // 565" that word is trambel, which need_utility_exe must accept before anything starts.
    if (line.stages.empty() || line.stages[0].empty() || !need_utility_exe(line.stages[0][0].c_str()))
        return -1;
    return kernel_system(line);
}

void show_shown_month() { show_month(monthly_view, view_month, view_year); }

void open_day_of_shown_month(int day)
{
    if (day >= 1 && day <= 31 && view_date_valid(view_month, day, view_year))
        open_daily_view(view_month, static_cast<int16_t>(day), static_cast<int16_t>(year_1900_of(view_year)));
}

// The monthly view's own buttons, always acting on the monthly view.
MRESULT push_button(USHORT id)
{
    // An id that month_arrow does not take is read as a day cell: first_cell + 14 gives day 15.
    // Numbers outside 1 to 31 are dropped by open_day_of_shown_month before its cast to int16_t.
    if (!month_arrow(monthly_view, id))
        open_day_of_shown_month(id - first_cell + 1);
    return 0;
}

// The dialog may move the current directory: the calendar in use keeps
// its full name, so its record file and its index stay together. A file
// that is not a calendar pair is refused, so that no later open offers to
// create a calendar over it.
void open_calendar_file(HWND window)
{
    TOVIN_set_data_file(TOVIN_data_file_name);
    char name[FILE_DIALOG_NAME_SIZE];
    std::strcpy(name, CALENDAR_FILE_PATTERN);
    HWND client = WinWindowFromID(main_frame, FID_CLIENT);
    if (run_file_dialog(window, name)) {
        WinSetFocus(HWND_DESKTOP, client);
        if (!kernel_path_exists(name)) {
            WinMessageBox(HWND_DESKTOP, window, missing_file_text, "File list error!", 0,
                          MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
            return;
        }
        if (pair_problem problem = calendar_pair_problem(name); name[0] && problem != pair_problem::none) {
            WinMessageBox(HWND_DESKTOP, window, not_a_calendar_text(name, problem).c_str(), "File list error!", 0,
                          MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
            return;
        }
        if (name[0])
            TOVIN_set_data_file(name);
    }
    // Reached after a good choice and after a cancelled dialog alike, but not after a refused
    // file. The title comes after TOVIN_set_data_file because it is made from the name set there.
    WinShowWindow(monthly_view, TRUE);
    WinSetFocus(HWND_DESKTOP, client);
    WinSetFocus(HWND_DESKTOP, monthly_view);
    WinSetWindowPos(monthly_view, 0, 0, 0, 0, 0, SWP_RESTORE);
    set_main_title(main_frame);
    show_shown_month();
}

// The find-results file in the current directory, spelt as the viewer
// reads it.
void set_find_file_path()
{
    // With a null buffer getcwd allocates the string, so it is freed once copied. On failure it is
    // null: the path becomes "." and free does nothing.
    char *dir = getcwd(nullptr, 0);
    std::string path = dir ? dir : ".";
    free(dir);
    if (path.empty() || path.back() != '/')
        path += '/';
    snprintf(find_file_path, sizeof find_file_path, "%sTOVIN.FND", path.c_str());
}

// Searches the calendar on screen, not whatever "tovin.cal" the current
// directory holds; the typed text stays one argument of lindorat.
void find_all(HWND window)
{
    if (!find_prompt(window, SEARCH_PROMPT_TEMPLATE, main_search_text))
        return;
    CommandLine command = kernel_command({"lindorat", main_search_text, TOVIN_data_file_name});
    command.output_file = "tovin.fnd";
    if (need_utility_exe("lindorat"))
        kernel_system(command);
    set_find_file_path();
    view_text_file(window, find_file_path);
}

void delete_all_icons(HWND window)
{
    if (WinMessageBox(HWND_DESKTOP, window, delete_icons_question, "", 0, MB_OKCANCEL) != MBID_OK)
        return;
    // trambel works on the pair of the current directory, which the file
    // dialog may have moved, and would make an empty one where none is.
    if (!kernel_is_regular_file("tovin.cal") || !pair_index_exists("tovin.ind")) {
        WinMessageBox(HWND_DESKTOP, window,
                      ("There is no calendar (TOVIN.CAL and TOVIN.IND) in the folder '" + kernel_current_dir() +
                       "'. No icon has been deleted.")
                          .c_str(),
                      "Warning", 0, MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
        return;
    }
    // The early returns above leave the store open. From here trambel, a program of its own, needs
    // the pair, so this program lets go of it first.
    closefiles(TOVIN_readonly_status);
    char command[40];
    // Gives "trambel 200 565", 15 characters and a terminator in a buffer of 40. The same text is
    // quoted in the message below.
    snprintf(command, sizeof command, "trambel %d %d", FIRST_DROPPED_ICON_KEY, LAST_DROPPED_ICON_KEY);
    // trambel tells why it could not work (the pair in use or damaged) on
    // a console that the desktop has none of.
    int result = run(command);
    // A result of -1 stays silent here: nothing was started, and the utility check has already
    // shown its message.
    if (result > 0)
        WinMessageBox(HWND_DESKTOP, window,
                      (std::string("'") + command +
                       "' did not succeed: the calendar may be in use by another program. No icon has been deleted.")
                          .c_str(),
                      "Warning", 0, MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
    // Runs whatever trambel returned, or the views would go on with a closed store.
    TOVIN_readonly_status = openfiles();
}

void show_select_day_field()
{
    HWND field = WinWindowFromID(monthly_view, SELECT_DAY_FIELD);
    WinShowWindow(field, TRUE);
    WinShowWindow(WinWindowFromID(monthly_view, SELECT_DAY_BUTTON), TRUE);
    WinSetFocus(HWND_DESKTOP, field);
}

MRESULT menu_command(HWND window, USHORT id)
{
    switch (id) {
    case CMD_ABOUT_KEY:
    case CMD_ABOUT:
    case CMD_HELP_ITEM:
        open_about_dialog(window);
        break;
    case CMD_OPEN:
        open_calendar_file(window);
        break;
    case CMD_SAVE:
        // Saving is a close and a reopen: the old status goes to closefiles and the new one
        // replaces it for the next close. A beep of 10 milliseconds marks the end.
        closefiles(TOVIN_readonly_status);
        TOVIN_readonly_status = openfiles();
        DosBeep(10000, 10);
        break;
    case CMD_IMPORT:
        open_import_dialog(window);
        break;
    case CMD_DELETE_NOTES_ICONS:
    case CMD_BACKUP_DELETE:
        // The store is reopened as soon as open_backup_delete returns, so the dialog's work on the
        // pair has to be over by then.
        closefiles(TOVIN_readonly_status);
        open_backup_delete(window);
        TOVIN_readonly_status = openfiles();
        break;
    case CMD_FIND_ALL:
        find_all(window);
        break;
    case CMD_DAILY_VIEW_CONFIGURATION:
        open_daily_view_configuration(main_frame);
        break;
    case CMD_EXIT:
        // Posted, not sent, so this command returns before the message loop meets WM_QUIT. No
        // question is asked, unlike for the F3 handled in client_key.
        WinPostMsg(window, WM_QUIT, 0, 0);
        break;
    case CMD_CONTROL_CENTER:
        open_timer_control_center(window);
        break;
    case CMD_REWRITE_REMINDERS:
        // main_menu has no entry for this command. The midnight thread sends it to the main frame
        // marked as a menu command, and waits until this call has returned.
        write_reminder_file();
        break;
    case CMD_AUTHORIZE:
        run("start  /c \"Shared Calendar Administration\" kavrino");
        break;
    case CMD_YEAR_BROWSER:
        run("start /c \"Year Browser\" tessam");
        break;
    case CMD_REMOTE:
        run("start \"Remote Calendar\" calendar");
        break;
    case CMD_PREVIOUS_MONTH:
        show_step(monthly_view, previous_month(view_month));
        break;
    case CMD_NEXT_MONTH:
        show_step(monthly_view, next_month(view_month));
        break;
    case CMD_PRINT_DAILY:
        open_day_print_dialog(window);
        break;
    case CMD_REMOTE_CLIENT:
        run("start  /c \"Remote Calendar Client\" druvell");
        break;
    case CMD_START_SERVER:
        run("start  /c \"Remote Calendar Server\" yorbelt");
        break;
    case CMD_PRINT_MONTHLY:
        open_month_print_dialog(window);
        break;
    case CMD_DELETE_ALL_ICONS:
        delete_all_icons(window);
        break;
    case CMD_REFRESH:
        show_shown_month();
        WinInvalidateRect(monthly_view, nullptr, TRUE);
        break;
    case CMD_GO_TO_SELECT_DAY:
        show_select_day_field();
        break;
    case CMD_SELECT_FONTS:
        open_font_dialog(main_frame);
        break;
    default:
        if (view_command(window, id, main_search_text))
            break;
        // The twelve ids must stay consecutive: CMD_JANUARY + 4 gives month 5, May. The year on
        // show is kept, and an id outside the range is ignored.
        if (id >= CMD_JANUARY && id <= CMD_DECEMBER) {
            view_month = static_cast<int16_t>(id - CMD_JANUARY + 1);
            show_shown_month();
        }
    }
    return 0;
}

// F3 that no accelerator took asks before the program ends.
MRESULT client_key(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1);
    // Key releases are excluded, so letting go of F3 does not ask a second time. TRUE tells the
    // system that the key was used.
    if (!(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_F3) {
        ask_before_exit(client);
        return TRUE;
    }
    return WinDefWindowProc(client, msg, mp1, mp2);
}

void save_position()
{
    SWP swp{};
    WinQueryWindowPos(main_frame, &swp);
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "TOVIN_X", std::to_string(swp.x).c_str());
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "TOVIN_Y", std::to_string(swp.y).c_str());
    DosBeep(1000, 100);
}

void paint_client(HWND client)
{
    // WinBeginPaint and WinEndPaint also mark the area as drawn; without them WM_PAINT would keep
    // coming.
    RECTL update{};
    HPS hps = WinBeginPaint(client, 0, &update);
    WinFillRect(hps, &update, SYSCLR_WINDOW);
    WinEndPaint(hps);
}

SWP frame_size(HWND frame)
{
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return swp;
}

} // namespace

void register_main_window_resources()
{
    pm_register_dialog(MAIN_WINDOW_TEMPLATE, &main_window_template);
    pm_register_accel_table(MAIN_ACCEL_TABLE, &accel_table);
}

void set_main_title(HWND frame)
{
    // The fixed text takes 8 characters and the terminator one, so 10 extra are enough for a name
    // that fits its own buffer; snprintf would cut a longer one.
    char title[TOVIN_FILE_NAME_SIZE + 10];
    snprintf(title, sizeof title, "TOVIN:'%s'", TOVIN_data_file_name);
    WinSetWindowText(frame, title);
}

MRESULT main_command(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT id = SHORT1FROMMP(mp1);
    // The source decides what the id means: for a push button an arrow or a day cell, for a menu
    // or accelerator a command number. CMDSRC_OTHER is dropped, so code that sends a command here
    // has to mark it as another source.
    switch (SHORT1FROMMP(mp2)) {
    case CMDSRC_OTHER:
        return 0;
    case CMDSRC_PUSHBUTTON:
        return push_button(id);
    case CMDSRC_MENU:
    case CMDSRC_ACCELERATOR:
        return menu_command(window, id);
    }
    return WinDefWindowProc(window, msg, mp1, mp2);
}

MRESULT CLIENTWNDPROC(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: {
        // The frame is taken from the client's owner, not from main_frame, so this step does not
        // depend on main_frame being set while the window is still being created.
        HWND frame = WinQueryWindow(client, QW_OWNER);
        set_main_title(frame);
        load_todays_alarms(true);
        WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE), 0);
        return 0;
    }
    case WM_COMMAND:
        return main_command(client, msg, mp1, mp2);
    // The F1=Help item has the MIS_HELP style, which makes the menu send WM_HELP in place of
    // WM_COMMAND, so the dialog is opened here as well as in menu_command.
    case WM_HELP:
        open_about_dialog(client);
        return 0;
    case WM_PAINT:
        paint_client(client);
        return 0;
    case WM_SAVEAPPLICATION:
        save_position();
        return 0;
    case WM_CHAR:
        return client_key(client, msg, mp1, mp2);
    }
    if (is_control_message(msg))
        return control_message(client, msg, mp1, mp2);
    return WinDefWindowProc(client, msg, mp1, mp2);
}

void place_main_window(HWND frame, LONG dx, LONG dy)
{
    SWP swp = frame_size(frame);
    // The origin is the bottom left corner, so screen size less frame size gives the top right: a
    // screen 1024 wide and a frame of 400 give x = 624.
    LONG x = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx;
    LONG y = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy;
    char text[100];
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "TOVIN_X", "", text, sizeof text);
    // An empty default tells a missing entry from a stored "0", which is a real position. The axes
    // are tested separately, so one may come from the profile and the other from the corner.
    if (text[0])
        x = atoi(text);
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "TOVIN_Y", "", text, sizeof text);
    if (text[0])
        y = atoi(text);
    // Without SWP_SIZE the two zeros are ignored and the frame keeps its size. dx and dy are taken
    // off a saved place too.
    WinSetWindowPos(frame, HWND_TOP, x - dx, y - dy, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

void place_second_copy(HWND frame, LONG dx, LONG dy)
{
    SWP swp = frame_size(frame);
    // The profile is not consulted here. With a screen 768 high and a frame of 300, y is 468
    // before dy, which puts the top edge at the top of the screen.
    LONG y = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy;
    WinSetWindowPos(frame, HWND_TOP, -dx, y - dy, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}
