#include "desktop/main_window.h"

#include "desktop/about_dialog.h"
#include "desktop/alarm_loader.h"
#include "desktop/control_messages.h"
#include "desktop/daily_view.h"
#include "desktop/file_dialog.h"
#include "desktop/import_dialog.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/month_view.h"
#include "desktop/reminder_writer.h"
#include "desktop/settings.h"
#include "desktop/settings_dialogs.h"
#include "desktop/today.h"
#include "desktop/tovin.h"
#include "desktop/utility_check.h"
#include "desktop/view_links.h"
#include "desktop/week_view.h"
#include "platform/kernel/command.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"
#include "platform/pm/resources.h"
#include "store/calendob.h"
#include "store/dates.h"
#include "store/pair_check.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

char main_search_text[256] = "";
char find_file_path[256] = "";
main_window_calls main_links;

namespace {

constexpr USHORT SEPARATOR = 9999;

const MenuTemplate main_menu = {
    {600, "~File", MIS_SUBMENU, 0,
     {
         {602, "~Open..."},
         {603, "~Save"},
         {699, "R~emote", MIS_SUBMENU, 0,
          {{798, "Start Calendar ~Server"}, {797, "~Access/Authorize Remote Calendar"}}},
         {697, "~Authorize"},
         {698, "Start Year Browser"},
         {SEPARATOR, "", MIS_SEPARATOR},
         {810, "~Delete", MIS_SUBMENU, 0, {{609, "Delete ~Notes,Icons..."}, {811, "Delete All ~Icons"}}},
         {789, "~Postscript Print", MIS_SUBMENU, 0, {{799, "~Monthly..."}, {788, "~Daily..."}}},
         {SEPARATOR, "", MIS_SEPARATOR},
         {SEPARATOR, "", MIS_SEPARATOR},
         {606, "~About"},
     }},
    {620, "~Search", MIS_SUBMENU, 0,
     {{624, "Find ~Today\tAlt+T"}, {625, "Find ~All..."}, {626, "Find C~urrent Month\tAlt+U"}}},
    {630, "~Views", MIS_SUBMENU, 0, {{631, "~Daily\tAlt+D"}, {632, "~Weekly\tAlt+W"}, {633, "~Monthly\tAlt+M"}}},
    {800, "~Window", MIS_SUBMENU, 0, {{2101, "~Refresh\tAlt+R"}, {2102, "~Go to Select Day \tHome"}}},
    {640, "~Options", MIS_SUBMENU, 0,
     {{641, "~Configuration...\tAlt+K"}, {642, "~Daily View..."}, {3334, "~Select fonts..."}}},
    {670, "~Alarm", MIS_SUBMENU, 0, {{671, "~Control Center..."}}},
    {729, "~Month", MIS_SUBMENU, 0,
     {
         {730, "Previous Month\tPgUp"},
         {731, "Next Month\tPgDn"},
         {732, "January"},
         {733, "February"},
         {734, "March"},
         {735, "April"},
         {736, "May"},
         {737, "June"},
         {738, "July"},
         {739, "August"},
         {740, "September"},
         {741, "October"},
         {742, "November"},
         {743, "December"},
     }},
    {650, "E~xit", MIS_SUBMENU, 0, {{651, "E~xit\tF3"}, {652, "~Resume"}}},
    {2020, "F1=Help", MIS_HELP | MIS_BUTTONSEPARATOR},
};

const DlgTemplate main_window_template{
    MAIN_FRAME_ID,
    "TOVIN",
    110, 40, 142, 182,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINMAX | FCF_SIZEBORDER | FCF_ICON,
    WS_VISIBLE | FS_SIZEBORDER,
    {{FID_CLIENT, MAIN_CLIENT_CLASS, 0, 0, 142, 142, ""}},
    &main_menu,
    800,
};

constexpr USHORT ALT_CHAR = AF_CHAR | AF_ALT;
constexpr USHORT CTRL_CHAR = AF_CHAR | AF_CONTROL;

// In table order: a key bound twice takes its first entry, so Alt+T is
// the daily view's Toggle Alarm and never Find Today.
const AccelTemplate accel_table = {
    {AF_VIRTUALKEY, VK_F3, 651},
    {ALT_CHAR, 'r', 2101},
    {ALT_CHAR, 'R', 2101},
    {ALT_CHAR, 'd', 631},
    {ALT_CHAR, 'w', 632},
    {ALT_CHAR, 'm', 633},
    {ALT_CHAR, 'D', 631},
    {ALT_CHAR, 'W', 632},
    {ALT_CHAR, 'M', 633},
    {CTRL_CHAR, 'F', 622},
    {CTRL_CHAR, 'f', 622},
    {ALT_CHAR, 'p', 614},
    {ALT_CHAR, 'P', 614},
    {ALT_CHAR, 'c', 613},
    {ALT_CHAR, 'C', 613},
    {ALT_CHAR, 'k', 641},
    {ALT_CHAR, 'K', 641},
    {ALT_CHAR, 't', 665},
    {ALT_CHAR, 'T', 665},
    {AF_VIRTUALKEY | AF_SHIFT, VK_INSERT, 614},
    {AF_VIRTUALKEY | AF_CONTROL, VK_INSERT, 613},
    {ALT_CHAR, 'G', 623},
    {ALT_CHAR, 'g', 623},
    {ALT_CHAR, 'T', 624},
    {ALT_CHAR, 't', 624},
    {ALT_CHAR, 'U', 626},
    {ALT_CHAR, 'u', 626},
};

const char exit_question[] = "This function will exit TOVIN.To proceed, press 'Ok'. To cancel, press 'Cancel'. ";
const char delete_icons_question[] = "This function will delete all the Monthly View icons. To proceed, press 'Ok'. "
                                     "To cancel, press 'Cancel'. ";
const char missing_file_text[] =
    "The selected file does not exist. Please ensure that you have typed the name correctly.";
const char not_calendar_text[] =
    "The selected file is not a TOVIN calendar: it has no header record, or its index file does not open.";

// The first and last index keys that Delete All Icons removes.
constexpr int FIRST_DROPPED_ICON_KEY = 200;
constexpr int LAST_DROPPED_ICON_KEY = 565;

void call(const std::function<void(HWND)> &dialog, HWND owner)
{
    if (dialog)
        dialog(owner);
}

void run(const char *command) { kernel_system(kernel_parse_command(command)); }

void show_shown_month() { show_month(monthly_view, view_month, view_year); }

// A step the shown month could not take (past the years the programs
// file) sounds the alarm, as the monthly view's own arrows do.
void after_step(bool stepped)
{
    if (stepped)
        show_shown_month();
    else
        WinAlarm(HWND_DESKTOP, WA_ERROR);
}

void open_day_of_shown_month(int day)
{
    if (day >= 1 && day <= 31 && view_date_valid(view_month, day, view_year))
        open_daily_view(view_month, static_cast<int16_t>(day), static_cast<int16_t>(view_year - 1900));
}

MRESULT push_button(USHORT id)
{
    switch (id) {
    case PREVIOUS_MONTH_BUTTON:
        after_step(previous_month(view_month));
        break;
    case NEXT_MONTH_BUTTON:
        after_step(next_month(view_month));
        break;
    case PREVIOUS_YEAR_BUTTON:
        after_step(step_view_year(-1));
        break;
    case NEXT_YEAR_BUTTON:
        after_step(step_view_year(1));
        break;
    default:
        open_day_of_shown_month(id - first_cell + 1);
    }
    return 0;
}

// The dialog may move the current directory: the calendar in use keeps
// its full name, so its record file and its index stay together. A file
// that is not a calendar pair is refused, so that no later open offers to
// create a calendar over it.
void open_calendar_file(HWND window)
{
    TOVIN_set_data_file(TOVIN_data_file_name);
    char name[FILE_DIALOG_NAME_SIZE] = "*.CAL";
    HWND client = WinWindowFromID(main_frame, FID_CLIENT);
    if (run_file_dialog(window, name)) {
        WinSetFocus(HWND_DESKTOP, client);
        if (!kernel_path_exists(name)) {
            WinMessageBox(HWND_DESKTOP, window, missing_file_text, "File list error!", 0,
                          MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
            return;
        }
        if (name[0] && !is_calendar_pair(name)) {
            WinMessageBox(HWND_DESKTOP, window, not_calendar_text, "File list error!", 0,
                          MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
            return;
        }
        if (name[0])
            TOVIN_set_data_file(name);
    }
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
    if (!view_links.search_prompt || !view_links.search_prompt(window, main_search_text))
        return;
    CommandLine command = kernel_command({"lindorat", main_search_text, TOVIN_data_file_name});
    command.output_file = "tovin.fnd";
    if (need_utility_exe("lindorat"))
        kernel_system(command);
    set_find_file_path();
    if (main_links.viewer)
        main_links.viewer(window, find_file_path);
}

void delete_all_icons(HWND window)
{
    if (WinMessageBox(HWND_DESKTOP, window, delete_icons_question, "", 0, MB_OKCANCEL) != MBID_OK)
        return;
    closefiles(TOVIN_readonly_status);
    char command[40];
    snprintf(command, sizeof command, "trambel %d %d", FIRST_DROPPED_ICON_KEY, LAST_DROPPED_ICON_KEY);
    if (need_utility_exe(command))
        run(command);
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
    case 34:
    case 606:
    case 2020:
        open_about_dialog(window);
        break;
    case IDM_OPEN:
        open_calendar_file(window);
        break;
    case 603:
        closefiles(TOVIN_readonly_status);
        TOVIN_readonly_status = openfiles();
        DosBeep(10000, 10);
        break;
    case IDM_IMPORT:
        open_import_dialog(window);
        break;
    case 609:
    case 812:
        if (main_links.backup_delete_dialog) {
            closefiles(TOVIN_readonly_status);
            main_links.backup_delete_dialog(window);
            TOVIN_readonly_status = openfiles();
        }
        break;
    case 621:
    case 622:
    case 623:
        search_command(window, id, main_search_text);
        break;
    case 624: {
        calendar_date now = local_date_now();
        if (view_date_valid(now.month, now.day, now.year))
            open_daily_view(static_cast<int16_t>(now.month), static_cast<int16_t>(now.day),
                            static_cast<int16_t>(now.year - 1900));
        break;
    }
    case 625:
        find_all(window);
        break;
    case 632:
        WinSendMsg(weekly_view, WM_REFILL, 0, 0);
        bring_view_forward(weekly_view, WinWindowFromID(weekly_view, FID_CLIENT));
        break;
    case 633:
        bring_view_forward(monthly_view, monthly_view);
        break;
    case IDM_PREFERENCES:
        open_preferences_dialog(main_frame);
        break;
    case IDM_DAILY_VIEW_SIZE:
        open_daily_view_configuration(main_frame);
        break;
    case 651:
        WinPostMsg(window, WM_QUIT, 0, 0);
        break;
    case 661:
        load_todays_alarms(false);
        break;
    case 662:
        call(view_links.alarm_view, window);
        break;
    case 664:
        call(view_links.recurring_item_dialog, window);
        break;
    case 671:
        call(main_links.timer_control_center, window);
        break;
    case 672:
        write_reminder_file();
        break;
    case 697:
        run("start  /c \"Shared Calendar Administration\" kavrino");
        break;
    case 698:
        run("start /c \"Year Browser\" tessam");
        break;
    case 699:
        run("start \"Remote Calendar\" calendar");
        break;
    case 730:
        after_step(previous_month(view_month));
        break;
    case 731:
        after_step(next_month(view_month));
        break;
    case 788:
        call(main_links.daily_print_dialog, window);
        break;
    case 797:
        run("start  /c \"Remote Calendar Client\" druvell");
        break;
    case 798:
        run("start  /c \"Remote Calendar Server\" yorbelt");
        break;
    case 799:
        call(main_links.monthly_print_dialog, window);
        break;
    case 811:
        delete_all_icons(window);
        break;
    case 2101:
        show_shown_month();
        WinInvalidateRect(monthly_view, nullptr, TRUE);
        break;
    case 2102:
        show_select_day_field();
        break;
    case IDM_FONTS:
        open_font_dialog(main_frame);
        break;
    default:
        if (id >= 732 && id <= 743) {
            view_month = static_cast<int16_t>(id - 731);
            show_shown_month();
        }
    }
    return 0;
}

// F3 that no accelerator took asks before the program ends.
MRESULT client_key(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1);
    if (!(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_F3) {
        if (WinMessageBox(HWND_DESKTOP, client, exit_question, "", 0, MB_OKCANCEL) == MBID_OK)
            WinPostMsg(client, WM_QUIT, 0, 0);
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
    char title[TOVIN_FILE_NAME_SIZE + 10];
    snprintf(title, sizeof title, "TOVIN:'%s'", TOVIN_data_file_name);
    WinSetWindowText(frame, title);
}

MRESULT main_command(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT id = SHORT1FROMMP(mp1);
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
        HWND frame = WinQueryWindow(client, QW_OWNER);
        set_main_title(frame);
        load_todays_alarms(true);
        WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE), 0);
        return 0;
    }
    case WM_COMMAND:
        return main_command(client, msg, mp1, mp2);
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
    LONG x = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx;
    LONG y = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy;
    char text[100];
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "TOVIN_X", "", text, sizeof text);
    if (text[0])
        x = atoi(text);
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "TOVIN_Y", "", text, sizeof text);
    if (text[0])
        y = atoi(text);
    WinSetWindowPos(frame, HWND_TOP, x - dx, y - dy, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

void place_second_copy(HWND frame, LONG dx, LONG dy)
{
    SWP swp = frame_size(frame);
    LONG y = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy;
    WinSetWindowPos(frame, HWND_TOP, -dx, y - dy, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}
