/*
 * Brings the desktop program up, runs its message loop and takes it down again. start_tovin either
 * ends early with an exit code, having released what it took, or returns -1, and only then does
 * tovin_main go on to run_message_loop and shut_down_tovin. The order inside start-up counts:
 * templates are registered before any dialog is loaded, the calendar pair is opened before any
 * window exists, and the frame is placed before the views are fitted into its client. The anchor,
 * the queue, the window handles and the open status are globals that shutdown uses to release
 * them.
 */
#include "desktop/startup.h"

#include "desktop/about_dialog.h"
#include "desktop/alarm_loader.h"
#include "desktop/alarm_view.h"
#include "desktop/art_gallery.h"
#include "desktop/backup_delete.h"
#include "desktop/daily_view.h"
#include "desktop/file_dialog.h"
#include "desktop/find_prompt.h"
#include "desktop/help_tables.h"
#include "desktop/holiday_list.h"
#include "desktop/icons.h"
#include "desktop/import_dialog.h"
#include "desktop/main_window.h"
#include "desktop/midnight_start.h"
#include "desktop/month_view.h"
#include "desktop/note_window.h"
#include "desktop/options.h"
#include "desktop/print_dialogs.h"
#include "desktop/recurring_item.h"
#include "desktop/reminder_writer.h"
#include "desktop/select_day.h"
#include "desktop/settings.h"
#include "desktop/settings_dialogs.h"
#include "desktop/timer_center.h"
#include "desktop/today.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "desktop/viewer.h"
#include "desktop/week_view.h"
#include "platform/kernel/semaphore.h"
#include "platform/kernel/sound.h"
#include "platform/murgatis/murgatis.h"
#include "platform/pm/channel.h"
#include "store/calendob.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

HAB hab = 0;
HMQ hmq = 0;
LONG screen_width = 0;
// Stays 0 when help could not be set up, and both later uses in this file test for that.
HWND help_instance = 0;
midnight_hooks startup_midnight_hooks;

namespace {

const char fatal_file_error_text[] = "A file error has occurred. We will return to the operating system. Please "
                                     "delete TOVIN.CAL and TOVIN.IND and restart TOVIN.";
const char no_help_text[] =
    "Help is not Available. Please ensure that TOVIN.HLP is in the current directory or along the HELP path.";
const char help_error_text[] = "Help Terminated Due to Error";
const char switch_title[] = "TOVIN Calendar";

// Ends with the process on the platform; kept here so that it ends with
// shut_down_tovin as well.
std::unique_ptr<PublicSemaphore> running_semaphore;
// Whether this process put its client window on the channel, so that shutdown withdraws it only
// then.
bool published = false;

// Sounds the alarm and nothing more: start-up goes on, so code that cannot work without the window
// has to test the handle itself, as load_monthly_view does.
void alarm_unless(HWND window)
{
    if (!window)
        WinAlarm(HWND_DESKTOP, WA_ERROR);
}

// Dialogs are later loaded by template number, so this has to run before the first WinLoadDlg.
void register_resources()
{
    register_main_window_resources();
    register_about_dialog();
    register_timer_center();
    register_print_dialogs();
    register_help_tables();
    register_icon_images();
    register_month_view_resources();
    register_select_day_resources();
    register_week_view_resources();
    register_daily_view_resources();
    register_note_window_resources();
    register_alarm_view();
    register_recurring_item_dialog();
    register_settings_dialogs();
    register_file_dialog();
    register_import_dialog();
    register_find_prompts();
    register_viewer();
    register_art_gallery();
    register_backup_delete();
}

void register_classes()
{
    // The last argument is the number of bytes reserved for window words: none for the client and
    // 46 for each of the other classes. A window procedure that keeps more there needs a larger
    // number here.
    WinRegisterClass(hab, MAIN_CLIENT_CLASS, CLIENTWNDPROC, 0, 0);
    WinRegisterClass(hab, "DayProcedure", DAYWNDPROC, 0, 46);
    WinRegisterClass(hab, "WeekProcedure", WEEKWNDPROC, 0, 46);
    WinRegisterClass(hab, "SelectProcedure", SELECTWNDPROC, 0, 46);
    WinRegisterClass(hab, "MonthProcedure", MONTHWNDPROC, 0, 46);
    WinRegisterClass(hab, NOTE_CLASS, POSTWNDPROC, 0, 46);
}

void create_help_instance()
{
    HELPINIT init{};
    init.cb = 32;
    // A high word of 0xFFFF tells the help manager that the low word is a resource number and not
    // part of a pointer.
    init.phtHelpTable = 0xFFFF0000u | HELP_TABLE;
    init.pszHelpWindowTitle = HELP_WINDOW_TITLE;
    init.pszHelpLibraryName = HELP_LIBRARY;
    help_instance = WinCreateHelpInstance(hab, &init);
    // Help can fail in two ways: without any instance, or with an instance and an error code. In
    // the second case the instance is destroyed and the handle set to 0, so that later code treats
    // both alike.
    if (!help_instance) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, no_help_text, "Help Creation Error", 0, MB_OK | MB_MOVEABLE);
    } else if (init.ulReturnCode) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, help_error_text, "Help Creation Error", 0, MB_OK | MB_MOVEABLE);
        WinDestroyHelpInstance(help_instance);
        help_instance = 0;
    }
}

void fill_client(HWND view, HWND client)
{
    // The rectangle is in the client's own coordinates and starts at 0, 0, so xRight and yTop are
    // its width and height.
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    WinSetWindowPos(view, HWND_TOP, 0, 0, rect.xRight, rect.yTop, SWP_SIZE | SWP_MOVE | SWP_ACTIVATE | SWP_SHOW);
    WinShowWindow(view, TRUE);
}

// The menu bar takes more rows here than on the original screens (its
// font is wider), and each row shrinks the client; the frame grows by the
// extra rows so the client keeps the room the views were drawn for.
void grow_by_extra_menu_rows(HWND frame)
{
    SWP menu{};
    WinQueryWindowPos(WinWindowFromID(frame, FID_MENU), &menu);
    // With a menu 60 pixels high and a system menu height of 20, extra is 40. PM counts y from the
    // bottom of the screen, so the frame moves down by 40 and grows by 40, which leaves its top
    // edge where it was.
    LONG extra = menu.cy - WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    if (extra <= 0)
        return;
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    WinSetWindowPos(frame, 0, swp.x, swp.y - extra, swp.cx, swp.cy + extra, SWP_SIZE | SWP_MOVE);
}

void load_monthly_view(HWND client)
{
    monthly_view = WinLoadDlg(client, client, MONTHWNDPROC, 0, MONTHLY_VIEW_TEMPLATE, nullptr);
    alarm_unless(monthly_view);
    // After a failed load monthly_view stays 0, which set_roaming takes to mean that there is no
    // monthly view.
    if (!monthly_view)
        return;
    subclass_monthly_view(monthly_view);
    fill_client(monthly_view, client);
    WinSetFocus(HWND_DESKTOP, monthly_view);
    WinSendMsg(monthly_view, WM_SETACCELTABLE, MPFROMLONG(WinLoadAccelTable(hab, 0, MAIN_ACCEL_TABLE)), 0);
    WinSendMsg(monthly_view, WM_SETICON, MPFROMLONG(WinLoadPointer(HWND_DESKTOP, 0, MONTHLY_POINTER)), 0);
}

void add_switch_entry()
{
    SWCNTRL entry{};
    entry.hwnd = main_frame;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    snprintf(entry.szSwtitle, sizeof entry.szSwtitle, "%s", switch_title);
    if (!WinAddSwitchEntry(&entry))
        DosBeep(10000, 10);
}

// Gives the store a message box for its create question. It is installed before openfiles so that
// a question asked during opening reaches the user; any answer except OK counts as cancel.
void answer_create_prompt()
{
    store_set_create_prompt([](const char *text) {
        return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "", 0, MB_OKCANCEL) == MBID_OK ? CREATE_PROMPT_OK
                                                                                              : CREATE_PROMPT_CANCEL;
    });
}

// Ends a start-up that has a message queue but no windows yet. The queue goes before the anchor
// block it belongs to, and the code is passed through as the exit code.
int end_before_windows(int code)
{
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    hmq = 0;
    return code;
}

} // namespace

void init_today() { refresh_today(); }

void check_screen_width()
{
    screen_width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    // A narrower screen leaves wide_screen as it was.
    if (screen_width >= 1024)
        wide_screen = true;
}

namespace {

// With the views roaming, the Select Day dialog shows whole: at the top
// of the client, below the menu rows, or, when the client is shorter (or
// narrower) than the dialog, in front of the main window at its top-left
// corner (the frame still owns it). Without roaming it goes back to the
// client's corner, where the views that come home cover it.
void place_select_day(bool roaming)
{
    if (!select_day_dialog)
        return;
    HWND client = WinWindowFromID(main_frame, FID_CLIENT);
    RECTL inside{};
    WinQueryWindowRect(client, &inside);
    SWP dialog{};
    WinQueryWindowPos(select_day_dialog, &dialog);
    // Without SWP_SIZE the zeros given for width and height are ignored, here and in the two other
    // branches, so the dialog keeps its size.
    if (!roaming) {
        WinSetParent(select_day_dialog, client, TRUE);
        WinSetWindowPos(select_day_dialog, 0, 0, 0, 0, 0, SWP_MOVE);
    } else if (dialog.cy <= inside.yTop && dialog.cx <= inside.xRight) {
        WinSetParent(select_day_dialog, client, TRUE);
        // Lines up the top edges: a dialog 300 high in a client 400 high goes to y 100.
        WinSetWindowPos(select_day_dialog, HWND_TOP, 0, inside.yTop - dialog.cy, 0, 0, SWP_MOVE | SWP_ZORDER);
    } else {
        SWP frame{};
        WinQueryWindowPos(main_frame, &frame);
        WinSetParent(select_day_dialog, HWND_DESKTOP, TRUE);
        // The same in desktop coordinates: with the frame at y 50 and 480 high, a dialog 300 high
        // goes to y 230, its top level with the frame's top at 530.
        WinSetWindowPos(select_day_dialog, HWND_TOP, frame.x, frame.y + frame.cy - dialog.cy, 0, 0,
                        SWP_MOVE | SWP_ZORDER);
    }
}

} // namespace

void set_roaming(bool flag)
{
    place_select_day(flag);
    HWND parent = flag ? HWND_DESKTOP : WinWindowFromID(main_frame, FID_CLIENT);
    // The monthly view is missing when it was switched off or could not be loaded.
    if (monthly_view)
        WinSetParent(monthly_view, parent, TRUE);
    WinSetParent(weekly_view, parent, TRUE);
}

int start_tovin(int argc, char **argv)
{
    hab = WinInitialize(0);
    register_resources();
    if (monthly_view_switched_off())
        no_monthly_view = true;
    hmq = WinCreateMsgQueue(hab, 0);
    read_settings();
    read_holiday_list();
    std::vector<std::string> remaining;
    // What parse_options leaves in remaining goes to choose_start_date further down, after today
    // has been set.
    if (parse_options(argc, argv, remaining))
        return end_before_windows(1);

    answer_create_prompt();
    // Only status 2 ends the program here. The status is kept because closefiles needs it at
    // shutdown.
    TOVIN_readonly_status = openfiles();
    if (TOVIN_readonly_status == 2) {
        // A second line says what the store found.
        std::string text = fatal_file_error_text;
        std::string found = pair_problem_line(TOVIN_data_file_name, store_last_problem);
        // Drops the last character of the line; the test for empty keeps size() - 1 from wrapping
        // around.
        if (!found.empty())
            text += "\n" + found.substr(0, found.size() - 1);
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Error", 0, MB_CANCEL | MB_CRITICAL | MB_MOVEABLE);
        return end_before_windows(1);
    }
    // The calendar file dialog moves the current directory: from here on
    // the pair in use is named in full, in titles too.
    TOVIN_set_data_file(TOVIN_data_file_name);
    init_today();
    check_screen_width();
    MURGDLL_global_initialize();
    MURGDLL_string_initialize();
    MURGDLL_relative_initialize();
    MURGDLL_initialize();
    write_reminder_file();
    choose_start_date(remaining);
    register_classes();
    create_help_instance();

    // Loaded under the object window, so nothing shows before it is placed.
    main_frame = WinLoadDlg(HWND_OBJECT, HWND_OBJECT, nullptr, 0, MAIN_WINDOW_TEMPLATE, nullptr);
    alarm_unless(main_frame);
    HWND client = WinWindowFromID(main_frame, FID_CLIENT);
    grow_by_extra_menu_rows(main_frame);
    // Hidden before it moves from the object window to the desktop, so that it first appears at
    // its final place, when it is shown after the semaphore test.
    WinShowWindow(main_frame, FALSE);
    WinSetOwner(client, main_frame);
    published = pm_publish_window(MAIN_WINDOW_CHANNEL, client);
    WinSetFocus(HWND_DESKTOP, client);
    WinSetParent(main_frame, HWND_DESKTOP, TRUE);
    WinSetOwner(main_frame, HWND_DESKTOP);

    running_semaphore = std::make_unique<PublicSemaphore>(RUNNING_SEMAPHORE);
    // Acquiring the semaphore marks this as the first running copy; a further copy finds it taken
    // and is placed by place_second_copy instead. It is held until shutdown.
    if (running_semaphore->acquire())
        place_main_window(main_frame, 0, 0);
    else
        place_second_copy(main_frame, 0, 0);
    WinShowWindow(main_frame, TRUE);

    // The client is the parent, so the view is clipped to it and positioned inside it, while the
    // frame is the owner.
    weekly_view = WinLoadDlg(client, main_frame, nullptr, 0, WEEKLY_VIEW_TEMPLATE, nullptr);
    alarm_unless(weekly_view);
    fill_client(weekly_view, client);
    select_day_dialog = WinLoadDlg(client, main_frame, SELECTWNDPROC, 0, SELECT_DAY_TEMPLATE, nullptr);
    alarm_unless(select_day_dialog);
    std::string file = TOVIN_data_file_name;
    TOVIN_set_data_file(file.c_str());
    if (!no_monthly_view)
        load_monthly_view(client);

    // One loaded table serves the weekly view and the frame; load_monthly_view has already given
    // the monthly view its own.
    HACCEL accelerators = WinLoadAccelTable(hab, 0, MAIN_ACCEL_TABLE);
    WinSendMsg(weekly_view, WM_SETICON, MPFROMLONG(WinLoadPointer(HWND_DESKTOP, 0, WEEKLY_POINTER)), 0);
    WinSendMsg(main_frame, WM_SETICON, MPFROMLONG(WinLoadPointer(HWND_DESKTOP, 0, MAIN_POINTER)), 0);
    WinSendMsg(weekly_view, WM_SETACCELTABLE, MPFROMLONG(accelerators), 0);
    WinSendMsg(main_frame, WM_SETACCELTABLE, MPFROMLONG(accelerators), 0);
    add_switch_entry();
    // Nothing joins this thread at shutdown. Its hooks are a global and so outlive this function.
    start_midnight_thread(startup_midnight_hooks).detach();
    // Changes the parent of windows loaded above, so it cannot come before them.
    set_roaming(roaming_windows);
    load_icon_pointers();
    // Comes after the views and the Select Day dialog are placed, because their places are worked
    // out from the size of the client and the frame.
    if (minimize_main_window)
        WinSetWindowPos(main_frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    if (help_instance)
        WinAssociateHelpInstance(help_instance, main_frame);
    return -1;
}

void run_message_loop()
{
    QMSG qmsg;
    // A window argument of 0 takes the messages of every window on this queue, the views and
    // modeless dialogs included.
    while (WinGetMsg(hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(hab, &qmsg);
}

int shut_down_tovin()
{
    if (help_instance)
        WinDestroyHelpInstance(help_instance);
    help_instance = 0;
    destroy_icon_pointers();
    // Takes the frame's children and owned windows with it, also views that roam on the desktop,
    // so the other handles only need clearing.
    WinDestroyWindow(main_frame);
    main_frame = monthly_view = weekly_view = select_day_dialog = 0;
    WinDestroyMsgQueue(hmq);
    hmq = 0;
    WinTerminate(hab);
    // Closed after the windows are gone, because window procedures still run while
    // WinDestroyWindow does its work.
    closefiles(TOVIN_readonly_status);
    // What the platform drops with the process.
    if (published)
        pm_unpublish_window(MAIN_WINDOW_CHANNEL);
    published = false;
    running_semaphore.reset();
    return 0;
}

int tovin_main(int argc, char **argv)
{
    int code = start_tovin(argc, argv);
    // start_tovin has already released the queue and the anchor here, so shutdown must not run as
    // well.
    if (code >= 0)
        return code;
    run_message_loop();
    return shut_down_tovin();
}
