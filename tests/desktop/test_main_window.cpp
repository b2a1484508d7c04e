// The main window driven through the window system layer: its title,
// menu and keys, the commands, the companion programs, the messages of
// other processes, a second copy, the midnight thread's send, and the
// shutdown.
#include "desktop/about_dialog.h"
#include "desktop/control_messages.h"
#include "desktop/daily_view.h"
#include "desktop/data_file_rule.h"
#include "desktop/day_line.h"
#include "desktop/dlgdir.h"
#include "desktop/main_window.h"
#include "desktop/midnight_start.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/month_view.h"
#include "desktop/startup.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/files.h"
#include "platform/kernel/semaphore.h"
#include "platform/pm/channel.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

// Helpers for working the main window from outside. Those that post a command or pick a menu item
// call settle() before they return, so a test can check the result in its next line; a command
// that opens a modal dialog needs its answer arranged first.
class MainWindow : public Tovin {
protected:
    std::string month_title() { return window_text(monthly_view); }
    std::string shown(const char *month, int year)
    {
        // The title has three blanks between month and year, as in "January   1991", followed by
        // the calendar's path in single quotes.
        return std::string(month) + "   " + std::to_string(year) + " '" + calendar.path() + "'";
    }
    void pick(USHORT id)
    {
        ASSERT_TRUE(pm_test_pick_menu(main_frame, id)) << id;
        settle();
    }
    // Posts the command directly instead of picking it from the menu. That reaches ids that no
    // menu item sends and lets a test choose the source that the window sees.
    void command(USHORT id, USHORT source)
    {
        WinPostMsg(client(), WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, 0));
        settle();
    }
    std::string menu_text(USHORT id)
    {
        // The buffer starts empty, so an id that the menu does not have gives "" and fails the
        // comparison with its text.
        char text[100] = "";
        WinSendMsg(WinWindowFromID(main_frame, FID_MENU), MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text),
                   MPFROMP(text));
        return text;
    }
    // Window positions count upwards from the bottom of the screen: y is the lower edge, and y +
    // cy the upper one that the placement tests compare.
    SWP position(HWND hwnd)
    {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    }
};

TEST_F(MainWindow, TitleMenuAndTheKeysFirstEntryWins)
{
    ASSERT_EQ(start(), -1);
    EXPECT_EQ(window_text(main_frame), "TOVIN:'" + calendar.path() + "'");
    EXPECT_EQ(month_title(), shown("January", 1991));
    for (auto [id, text] : std::vector<std::pair<USHORT, std::string>>{{600, "~File"},
                                                                       {699, "R~emote"},
                                                                       {797, "~Access/Authorize Remote Calendar"},
                                                                       {624, "Find ~Today\tAlt+T"},
                                                                       {2102, "~Go to Select Day \tHome"},
                                                                       {743, "December"},
                                                                       {2020, "F1=Help"}})
        EXPECT_EQ(menu_text(id), text);

    // Recording must be on before the first key; the loop empties the list before each key.
    record_commands();
    struct Key {
        USHORT kc, ch, vk;
        USHORT command;
    };
    // The first matching entry of the key table wins: Alt+T gives 665, although the menu shows
    // that key beside item 624. Letters are tried in both cases where the table has to know both.
    for (const Key &k : std::vector<Key>{
             {KC_ALT, 'T', 0, 665},
             {KC_ALT, 't', 0, 665},
             {KC_ALT, 'U', 0, 626},
             {KC_ALT, 'u', 0, 626},
             {KC_ALT, 'G', 0, 623},
             {KC_ALT, 'd', 0, 631},
             {KC_ALT, 'P', 0, 614},
             {KC_ALT, 'c', 0, 613},
             {KC_CTRL, 'f', 0, 622},
             {KC_SHIFT, 0, VK_INSERT, 614},
             {KC_CTRL, 0, VK_INSERT, 613},
             {KC_ALT, 'K', 0, 641},
             {KC_ALT, 'r', 0, 2101},
             {KC_ALT, 'W', 0, 632},
             {KC_ALT, 'm', 0, 633},
         }) {
        commands.clear();
        pm_test_key(client(), k.kc, k.ch, k.vk);
        // Commands 641 and 623 open modal dialogs. The step that ends each one is registered
        // before settle(), which would otherwise wait in the dialog's loop.
        if (k.command == 641) // Preferences: closed again at once
            when_dialog_runs([](HWND dialog) {
                WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(966), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
            });
        if (k.command == 623) // the search prompt: cancelled at once
            when_dialog_runs([](HWND dialog) { press(dialog, DID_CANCEL); });
        settle();
        // Exactly one command for a key: none would mean a lost key, two that a second table entry
        // was used as well.
        ASSERT_EQ(commands.size(), 1u) << k.ch << " " << k.vk;
        EXPECT_EQ(commands[0].first, k.command) << static_cast<char>(k.ch) << " " << k.vk;
        EXPECT_EQ(commands[0].second, CMDSRC_ACCELERATOR);
    }
    // Of those only Ctrl+F is heard in the main window: its beep.
    EXPECT_EQ(count_beeps(20000, 10), 1);
    for (const MessageBoxRecord &box : pm_test_message_boxes())
        EXPECT_EQ(box.caption, "Help Creation Error");
    EXPECT_EQ(latest_daily_view, 0u); // Alt+T is no Find Today

    // This F3 goes through the key table and becomes command 651, which quits at once. An F3 that
    // reaches the window as a plain character message asks first.
    commands.clear();
    pm_test_key(client(), 0, 0, VK_F3);
    settle();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, 651);
    EXPECT_TRUE(pm_test_quit_pending()); // no question
}

TEST_F(MainWindow, MaximizeThenRestoreGivesEachWindowItsNormalSizeAndPlace)
{
    ASSERT_EQ(start(), -1);
    open_daily_view(1, 15, 91);
    settle();
    // Only place and size are compared; the flags of the SWP change between the states.
    auto where = [&](HWND h) {
        SWP s = position(h);
        return std::vector<LONG>{s.x, s.y, s.cx, s.cy};
    };
    // The Weekly View fills the main client; made smaller first, as a user
    // would, its full size is the client's.
    WinSetWindowPos(weekly_view, 0, 10, 20, 200, 150, SWP_MOVE | SWP_SIZE);
    for (HWND frame : {main_frame, weekly_view, latest_daily_view}) {
        WinShowWindow(frame, TRUE);
        // Taken after the window is shown and before the first maximize; both ways of restoring
        // must come back to exactly these four numbers.
        std::vector<LONG> normal = where(frame);
        ASSERT_TRUE(pm_test_click_minmax(frame, SC_MAXIMIZE));
        settle();
        EXPECT_NE(where(frame), normal);
        EXPECT_TRUE(position(frame).fl & SWP_MAXIMIZE);
        ASSERT_TRUE(pm_test_click_minmax(frame, SC_MAXIMIZE)); // the same button restores
        settle();
        EXPECT_EQ(where(frame), normal) << window_text(frame);
        // The second round maximizes from the system menu. The weekly view has none, so a failed
        // pick is accepted for it and the next lines maximize it directly.
        ASSERT_TRUE(pm_test_pick_menu(frame, SC_MAXIMIZE) || frame == weekly_view); // no system menu there
        if (frame == weekly_view)
            WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
        settle();
        // The key goes to the frame's client window if there is one, and to the frame itself
        // otherwise.
        pm_test_key(WinWindowFromID(frame, FID_CLIENT) ? WinWindowFromID(frame, FID_CLIENT) : frame, KC_ALT, 0, VK_F5);
        settle();
        EXPECT_EQ(where(frame), normal) << "Alt+F5: " << window_text(frame);
    }
}

TEST_F(MainWindow, TheWeeklyViewAtItsOpeningSizeShowsTheTimesOfEachLine)
{
    calendar.add_dated(1991, 1, 16, 10, 0, 11, 0, "Meeting about the budget", 10, 1);
    ASSERT_EQ(start(), -1);
    WinSendMsg(client(), WM_COMMAND, MPFROMSHORT(632), MPFROM2SHORT(CMDSRC_MENU, 0)); // Views, Weekly
    settle();
    // 16 January 1991 is a Wednesday, and its list is the third, so the lists start with Monday.
    HWND wednesday = WinWindowFromID(WinWindowFromID(weekly_view, FID_CLIENT), FIRST_WEEK_LIST + 2);
    char line[120] = "";
    WinSendMsg(wednesday, LM_QUERYITEMTEXT, MPFROM2SHORT(1, sizeof line), MPFROMP(line));
    // The width is measured on this very text, so the test stops if the line is another one.
    ASSERT_STREQ(line, "10:00a- 11:00a-10 Meeting about the budget");
    SWP list;
    WinQueryWindowPos(wednesday, &list);
    // The times and the lead time, with the list's frame and margins
    // around them.
    QFontMetrics fm(QApplication::font());
    // Only the columns before the entry's text have to fit, with 8 pixels for frame and margins;
    // the text itself may run past the edge.
    EXPECT_LT(fm.horizontalAdvance(QString::fromLatin1(line, DAY_LINE_TEXT_COLUMN)) + 8, list.cx);
}

TEST_F(MainWindow, TheMonthlyViewsTitleShowsTheMonthAndYear)
{
    ASSERT_EQ(start(), -1);
    std::string title = pm_test_shown_title(monthly_view);
    // rfind() with position 0 tests the beginning only, so it does not matter how much of the path
    // after the quote is shown.
    EXPECT_EQ(title.rfind("January   1991 '", 0), 0u) << title;
}

TEST_F(MainWindow, F3ThatNoTableTookAsksFirst)
{
    ASSERT_EQ(start(), -1);
    pm_test_clear_message_boxes();
    // The answers are used up in order: the first F3 is cancelled, the second confirmed.
    pm_test_script_message_boxes({MBID_CANCEL, MBID_OK});
    MPARAM f3 = MPFROM2SHORT(0, VK_F3);
    // Sent straight to the client window, so no key table can turn it into a command first.
    WinSendMsg(client(), WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), f3);
    EXPECT_FALSE(pm_test_quit_pending());
    WinSendMsg(client(), WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY | KC_KEYUP), f3);
    WinSendMsg(client(), WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), f3);
    EXPECT_TRUE(pm_test_quit_pending());
    // Three messages but two questions: releasing the key asks nothing.
    ASSERT_EQ(pm_test_message_boxes().size(), 2u);
    EXPECT_EQ(pm_test_message_boxes()[0].text,
              "This function will exit TOVIN.To proceed, press 'Ok'. To cancel, press 'Cancel'. ");
    EXPECT_EQ(pm_test_message_boxes()[0].caption, "");
    EXPECT_EQ(pm_test_message_boxes()[0].style, MB_OKCANCEL);
}

TEST_F(MainWindow, MonthMenuAndButtonsStepTheShownMonth)
{
    ASSERT_EQ(start({"go", "1", "20", "1991"}), -1);
    EXPECT_EQ(month_title(), shown("January", 1991));
    // 730 steps one month back and 731 one forward, and both carry the year: January 1991 goes to
    // December 1990 and returns. 743 and 734 name a month and keep the shown year.
    pick(730);
    EXPECT_EQ(month_title(), shown("December", 1990));
    pick(731);
    EXPECT_EQ(month_title(), shown("January", 1991));
    pick(743);
    EXPECT_EQ(month_title(), shown("December", 1991));
    pick(731);
    EXPECT_EQ(month_title(), shown("January", 1992));
    pick(734);
    EXPECT_EQ(month_title(), shown("March", 1992));
    // view_month counts from 1 and view_year is the full year, unlike the date words of a daily
    // view, which count years from 1900.
    EXPECT_EQ(view_month, 3);
    EXPECT_EQ(view_year, 1992);

    // The monthly view's buttons, as another program may send them.
    command(NEXT_MONTH_BUTTON, CMDSRC_PUSHBUTTON);
    EXPECT_EQ(month_title(), shown("April", 1992));
    command(PREVIOUS_YEAR_BUTTON, CMDSRC_PUSHBUTTON);
    EXPECT_EQ(month_title(), shown("April", 1991));
    // The cells' ids start at first_cell for day 1, so day 30 is first_cell + 29.
    command(first_cell + 30 - 1, CMDSRC_PUSHBUTTON);
    ASSERT_NE(latest_daily_view, 0u);
    EXPECT_EQ(date_words(latest_daily_view), (std::vector<int>{4, 30, 91}));
    HWND opened = latest_daily_view;
    // A cell beyond the month's end must open nothing, which shows in the latest view still being
    // the one from before.
    command(first_cell + 31 - 1, CMDSRC_PUSHBUTTON); // April has no 31st
    EXPECT_EQ(latest_daily_view, opened);
    // Source "other" is ignored; a source beyond the four is left to the
    // default procedure.
    command(NEXT_MONTH_BUTTON, CMDSRC_OTHER);
    command(731, 7);
    EXPECT_EQ(month_title(), shown("April", 1991));

    // Nothing beyond the last year the programs file.
    view_month = 12;
    view_year = LAST_VIEW_YEAR;
    pick(731);
    EXPECT_EQ(view_year, LAST_VIEW_YEAR);
    EXPECT_EQ(count_alarms(), 1);
}

TEST_F(MainWindow, CompanionProgramsStartThroughTheRunnerAsGiven)
{
    ASSERT_EQ(start(), -1);
    struct Case {
        USHORT id;
        std::string title, program;
    };
    for (const char *program : {"kavrino", "tessam", "yorbelt", "druvell", "calendar"})
        provide_program(program);
    for (const Case &c : std::vector<Case>{{697, "Shared Calendar Administration", "kavrino"},
                                           {698, "Year Browser", "tessam"},
                                           {798, "Remote Calendar Server", "yorbelt"},
                                           {797, "Remote Calendar Client", "druvell"}}) {
        // Emptied for each program, so that element 0 is the command of this row.
        run_commands.clear();
        pick(c.id);
        ASSERT_EQ(run_commands.size(), 1u) << c.id;
        const CommandLine &line = run_commands[0];
        EXPECT_TRUE(line.detached);
        EXPECT_EQ(line.title, c.title);
        // One stage with one word: the companion programs get no arguments.
        EXPECT_EQ(line.stages, (std::vector<std::vector<std::string>>{{c.program}}));
        EXPECT_EQ(line.output_file, "");
    }
    // The Remote submenu's own command, which only other programs send.
    run_commands.clear();
    // Picking the submenu's own entry starts nothing; the same id posted as a command does.
    pm_test_pick_menu(main_frame, 699);
    settle();
    EXPECT_TRUE(run_commands.empty());
    command(699, CMDSRC_MENU);
    ASSERT_EQ(run_commands.size(), 1u);
    EXPECT_EQ(run_commands[0].title, "Remote Calendar");
    EXPECT_EQ(run_commands[0].stages, (std::vector<std::vector<std::string>>{{"calendar"}}));
}

// The monthly view paints a damaged index's days as days without
// entries and says so once, not again with every paint that follows.
TEST_F(MainWindow, TheMonthlyViewReportsADamagedIndexOnce)
{
    calendar.fill_day(1991, 1, 20, 1000, "Entry");
    ASSERT_EQ(start(), -1);
    std::string index = std::filesystem::path(calendar.path()).replace_extension(".ind").string();
    // The undamaged index is kept in memory, so that it can be put back further down.
    const std::string whole = read_text(index);
    // Counts by caption, so boxes about other things do not disturb the numbers.
    auto boxes = [] {
        int n = 0;
        for (const MessageBoxRecord &box : pm_test_message_boxes())
            n += box.caption == "Data File Error";
        return n;
    };
    auto repaint = [] {
        // Asks for a paint of the whole view, the kind that can end a report of damage.
        WinSendMsg(monthly_view, WM_REPAINT_CELL, MPFROMLONG(-1), 0);
        settle();
    };
    auto face_of_20 = [] {
        // Reads the cell as the view does: open the pair, read with the status that gave, and
        // close with the same status.
        int16_t status = openfiles1();
        cell_face face = read_cell_face(20, true, status, local_date_now());
        closefiles(status);
        return face;
    };
    // Shows that the index is in order and all 1000 entries are found before it is damaged; the
    // same read gives 0 afterwards.
    EXPECT_EQ(face_of_20().entry_count, 1000);
    pm_test_clear_message_boxes();
    calendar.damage_index(ScratchCalendar::damage::page_overwritten);
    for (int i = 0; i < 3; ++i)
        repaint();
    // Three paints failed on the index, and one box told of it.
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(pm_test_message_boxes().back().text,
              std::string(data_file_error_text) + "\nThe index of " + calendar.path() + " is damaged");
    // The day of the entries shows none.
    cell_face face = face_of_20();
    EXPECT_EQ(face.entry_count, 0);
    EXPECT_FALSE(face.has_entries);

    // A whole paint that goes well ends the report; a new damage is told
    // again.
    write_text(index + ".new", whole);
    // The restored index is written under another name and then renamed into place, so no reader
    // can meet a half-written one.
    std::filesystem::rename(index + ".new", index);
    repaint();
    EXPECT_EQ(boxes(), 1);
    calendar.damage_index(ScratchCalendar::damage::cut_short);
    repaint();
    repaint();
    // The good paint in between ended the first report, so the second damage is told again, and
    // again only once for two paints.
    EXPECT_EQ(boxes(), 2);
}

TEST_F(MainWindow, AMissingCompanionProgramIsNamedAndNotRun)
{
    ASSERT_EQ(start(), -1);
    // With a PATH that names no existing directory, none of the programs can be found, whatever is
    // installed on the machine.
    env.set("PATH", "/nonexistent");
    for (const auto &[id, program] : std::vector<std::pair<USHORT, std::string>>{
             {697, "kavrino"}, {698, "tessam"}, {798, "yorbelt"}, {797, "druvell"}, {699, "calendar"}}) {
        SCOPED_TRACE(program);
        run_commands.clear();
        pm_test_clear_message_boxes();
        // Posted rather than picked, because 699 starts nothing when it is picked from the menu.
        command(id, CMDSRC_MENU);
        EXPECT_TRUE(run_commands.empty());
        ASSERT_EQ(pm_test_message_boxes().size(), 1u);
        EXPECT_EQ(pm_test_message_boxes()[0].text,
                  "The utility program '" + program +
                      ".EXE' cannot be found. This program is required for the "
                      "proper execution of this program. Please place '" +
                      program + ".EXE' in a subdirectory referenced by the PATH environment variable.");
    }
}

TEST_F(MainWindow, FindAllSearchesTheShownCalendarWithTheTextAsOneArgument)
{
    ASSERT_EQ(start(), -1);
    // Holds quotes, a redirection, a semicolon and a pipe. A shell would act on them; here the
    // whole text has to arrive as one word.
    const std::string typed = "lunch\" > x; rm -rf ~ | \"mail";
    std::vector<std::string> viewed;
    // The prompt takes the text; then the viewer opens and is closed.
    auto close_viewer = [&](HWND viewer) {
        viewed.push_back(window_text(viewer));
        press(viewer, DID_CANCEL);
    };
    // The steps for the viewer are registered only when the prompt is answered, since the viewer
    // is the next dialog to open after it.
    auto answer_prompt = [&](HWND prompt) {
        WinSetDlgItemText(prompt, PROMPT_FIELD, typed.c_str());
        press(prompt, DID_OK);
        when_dialog_runs(close_viewer);
    };
    provide_program("lindorat");
    // pick() cannot be used here: it would settle, and so run the prompt, before the answer is
    // registered.
    ASSERT_TRUE(pm_test_pick_menu(main_frame, 625));
    when_dialog_runs(answer_prompt);
    settle();
    ASSERT_EQ(run_commands.size(), 1u);
    EXPECT_EQ(run_commands[0].stages, (std::vector<std::vector<std::string>>{{"lindorat", typed, calendar.path()}}));
    // What the tool finds goes to a file; the command itself is not detached, and the viewer opens
    // after it.
    EXPECT_EQ(run_commands[0].output_file, "tovin.fnd");
    EXPECT_FALSE(run_commands[0].detached);
    EXPECT_EQ(viewed, (std::vector<std::string>{"Viewer"}));

    // Without the tool: its message, no command, and the viewer still.
    std::filesystem::remove(stand_in("lindorat"));
    env.set("PATH", "/nonexistent");
    run_commands.clear();
    pm_test_clear_message_boxes();
    ASSERT_TRUE(pm_test_pick_menu(main_frame, 625));
    when_dialog_runs(answer_prompt);
    settle();
    EXPECT_TRUE(run_commands.empty());
    EXPECT_EQ(viewed.size(), 2u);
    EXPECT_TRUE(saw_box("", "The utility program 'lindorat.EXE' cannot be found. This program is required for the "
                            "proper execution of this program. Please place 'lindorat.EXE' in a subdirectory "
                            "referenced by the PATH environment variable."));
    EXPECT_EQ(viewed.size(), 2u);

    // A prompt that ends with Cancel runs nothing.
    ASSERT_TRUE(pm_test_pick_menu(main_frame, 625));
    when_dialog_runs([](HWND prompt) { press(prompt, DID_CANCEL); });
    settle();
    // Still two: a cancelled prompt opens no viewer either.
    EXPECT_EQ(viewed.size(), 2u);
}

TEST_F(MainWindow, DeleteAllIconsAsksThenRunsTrambelOnTheOldKeys)
{
    ASSERT_EQ(start(), -1);
    provide_program("trambel");
    pm_test_clear_message_boxes();
    // The first pick is answered with Cancel and must run nothing, the second with Ok.
    pm_test_script_message_boxes({MBID_CANCEL, MBID_OK});
    pick(811);
    EXPECT_TRUE(run_commands.empty());
    pick(811);
    ASSERT_EQ(run_commands.size(), 1u);
    EXPECT_EQ(run_commands[0].stages, (std::vector<std::vector<std::string>>{{"trambel", "200", "565"}}));
    ASSERT_EQ(pm_test_message_boxes().size(), 2u);
    EXPECT_EQ(pm_test_message_boxes()[0].text, "This function will delete all the Monthly View icons. To proceed, "
                                               "press 'Ok'. To cancel, press 'Cancel'. ");

    // A trambel that cannot work on the pair is not passed over.
    kernel_set_command_hook([](const CommandLine &) -> std::optional<int> { return 1; });
    pm_test_clear_message_boxes();
    // Two answers for one pick: the question, then the message that it did not succeed.
    pm_test_script_message_boxes({MBID_OK, MBID_OK});
    pick(811);
    ASSERT_EQ(pm_test_message_boxes().size(), 2u);
    EXPECT_EQ(pm_test_message_boxes()[1].text, "'trambel 200 565' did not succeed: the calendar may be in use by "
                                               "another program. No icon has been deleted.");
}

// The file dialog leaves the current directory where it was walked to:
// trambel, which works on the pair there, is not run where none is, and
// so makes no empty pair there.
TEST_F(MainWindow, DeleteAllIconsInAFolderWithoutACalendarRunsNothing)
{
    // Without the hook, commands are really run. The rest of the test needs that, because it looks
    // at the files trambel leaves or does not make.
    kernel_set_command_hook({});
    env.set("PATH", std::string(TOVIN_TOOLS_DIR) + ":/usr/bin:/bin");
    // The key 300 lies between the 200 and the 565 that trambel is given, so this record
    // disappears once trambel really runs.
    calendar.add_raw(200 + 100, 0, 0, "ICONICONICON", 0, 3);
    std::string empty = dir.make_dir("Empty");
    ASSERT_EQ(start(), -1);
    in_dialog(CMD_OPEN, [](HWND dialog) {
        WinSetDlgItemText(dialog, FILE_NAME_FIELD, "Empty");
        // Sent, so the dialog has entered Empty before Cancel closes it. The directory stays
        // changed after that.
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        press(dialog, DID_CANCEL);
    });
    ASSERT_EQ(kernel_current_dir(), empty);
    pm_test_clear_message_boxes();
    pm_test_script_message_boxes({MBID_OK});
    pick(811);
    ASSERT_EQ(pm_test_message_boxes().size(), 2u);
    EXPECT_EQ(pm_test_message_boxes()[1].text, "There is no calendar (TOVIN.CAL and TOVIN.IND) in the folder '" +
                                                   empty + "'. No icon has been deleted.");
    EXPECT_EQ(pm_test_message_boxes()[1].caption, "Warning");
    // The refusal must come before anything is opened, since opening a pair that is not there
    // could create it.
    EXPECT_TRUE(std::filesystem::is_empty(empty));

    // A record file without its index is no calendar either.
    write_text(empty + "/TOVIN.CAL", "");
    pm_test_clear_message_boxes();
    pick(811);
    ASSERT_EQ(pm_test_message_boxes().size(), 2u);
    // The index is looked for in both spellings, because the file system tells the cases apart.
    EXPECT_FALSE(file_exists(empty + "/tovin.ind") || file_exists(empty + "/TOVIN.IND"));

    // Back beside the calendar trambel runs and the icon goes.
    std::filesystem::current_path(dir.path());
    pm_test_clear_message_boxes();
    pick(811);
    // One box this time: the question alone, with no refusal after it.
    EXPECT_EQ(pm_test_message_boxes().size(), 1u);
    EXPECT_TRUE(stored_records(200 + 100).empty());
}

// tovin.cal and TOVIN.CAL are two calendars: after File Open of one, a
// daily view of the other still adds to its own.
TEST_F(MainWindow, AddAfterOpeningTheOtherCaseOfTheNameStaysInTheViewsFile)
{
    // The twin lies in the same directory and differs only in the case of its name, which needs a
    // file system that distinguishes case.
    std::string upper = make_case_twin(dir.path(), "TOVIN.CAL");
    ASSERT_EQ(start(), -1);
    WinPostMsg(client(), WM_USER + 4, MPFROM2SHORT(3, 14), 1991);
    settle();
    // The view is opened while tovin.cal is in use and kept here, as it has to go on working for
    // that file after the other one is opened.
    HWND view = latest_daily_view;
    ASSERT_NE(view, 0u);
    in_dialog(CMD_OPEN, [](HWND dialog) {
        WinSetDlgItemText(dialog, FILE_NAME_FIELD, "TOVIN.CAL");
        press(dialog, DID_OK);
    });
    ASSERT_EQ(std::string(TOVIN_data_file_name), upper);
    WinSetDlgItemText(view, BEGIN_FIELD, "9:00a");
    WinSetDlgItemText(view, END_FIELD, "10:00a");
    WinSetDlgItemText(view, LEAD_FIELD, "10");
    WinSetDlgItemText(view, LINE1_FIELD, "Into the view's file");
    press(view, ADD_BUTTON);
    settle();
    // Adding through the view must leave the calendar in use as it was chosen.
    EXPECT_EQ(std::string(TOVIN_data_file_name), upper);
    int32_t day = sundry_dates_to_time_t(3, 14, 91, 0, 0);
    // stored_records() reads the calendar in use. The day is therefore checked twice: empty in
    // TOVIN.CAL, and one record after switching back to tovin.cal.
    EXPECT_TRUE(stored_records(day).empty());
    TOVIN_set_data_file(calendar.path().c_str());
    ASSERT_EQ(stored_records(day).size(), 1u);
    EXPECT_STREQ(stored_records(day)[0].address1, "Into the view's file");
}

TEST_F(MainWindow, CommandsWhoseDialogsAreMissingDoNothingVisible)
{
    ASSERT_EQ(start(), -1);
    pm_test_clear_message_boxes();
    for (USHORT id : {626, 631, 652, 665})
        command(id, CMDSRC_MENU);
    EXPECT_TRUE(pm_test_message_boxes().empty());
    EXPECT_TRUE(run_commands.empty());
    EXPECT_FALSE(pm_test_quit_pending());
    EXPECT_EQ(latest_daily_view, 0u);
    // Save closes and reopens the pair with its beep.
    pick(603);
    // The beep is the only outward sign of Save; the status 0 shows that the pair was opened again
    // for writing.
    EXPECT_EQ(count_beeps(10000, 10), 1);
    EXPECT_EQ(TOVIN_readonly_status, 0);
    // Find Today opens today's daily view.
    pick(624);
    ASSERT_NE(latest_daily_view, 0u);
    // The program's clock stands on 15 January 1991 in these tests, and the year is given as 91.
    EXPECT_EQ(date_words(latest_daily_view), (std::vector<int>{1, 15, 91}));
}

TEST_F(MainWindow, TheAboutDialogShowsTheLogo)
{
    ASSERT_EQ(start(), -1);
    // Loaded without a modal loop, so the test can send the buttons itself. It also has to destroy
    // the window, since Ok only hides it.
    HWND about = WinLoadDlg(HWND_DESKTOP, client(), ABOUTWNDPROC, 0, ABOUT_TEMPLATE, nullptr);
    ASSERT_NE(about, 0u);
    WinShowWindow(about, TRUE);
    settle();
    std::string path = dir.file("about.png");
    ASSERT_TRUE(pm_test_grab_png(WinWindowFromID(about, LOGO_BUTTON), path));
    QImage logo(QString::fromStdString(path));
    // The logo's blue ground at the button's lower left corner.
    EXPECT_EQ(logo.pixelColor(3, logo.height() - 4), QColor(0x20, 0x50, 0xb0));
    HPS hps = WinGetPS(about);
    EXPECT_EQ(draw_logo_bitmap(hps, 0), WIDE_LOGO_BITMAP);
    wide_screen = false;
    EXPECT_EQ(draw_logo_bitmap(hps, 1), LOGO_BITMAP);
    // wide_screen is shared by the whole program, so it is set back before the test goes on.
    wide_screen = true;
    WinReleasePS(hps);

    // The logo button and Esc leave it open; Ok closes it.
    EXPECT_EQ(WinSendMsg(about, WM_COMMAND, MPFROMSHORT(LOGO_BUTTON), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0)), FALSE);
    EXPECT_TRUE(WinIsWindowVisible(about));
    EXPECT_EQ(WinSendMsg(about, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0)), TRUE);
    EXPECT_FALSE(WinIsWindowVisible(about));
    WinDestroyWindow(about);
}

// -- Other processes -------------------------------------------------------

TEST_F(MainWindow, ControlMessagesOpenDaysMonthsAndWeeks)
{
    ASSERT_EQ(start(), -1);
    // Posts as another program would and waits until the window has handled the message.
    // Parameters that are left out are 0.
    auto post = [&](ULONG msg, ULONG mp1 = 0, ULONG mp2 = 0) {
        WinPostMsg(client(), msg, mp1, mp2);
        settle();
    };
    // Before any daily view the field messages do nothing.
    post(WM_CLEAR_BEGIN);
    post(WM_FOCUS_BEGIN);
    // Month and day are packed into the first parameter, and the second is the full year; the view
    // holds 1992 as 92.
    post(WM_OPEN_DAY, MPFROM2SHORT(12, 25), 1992);
    ASSERT_NE(latest_daily_view, 0u);
    EXPECT_EQ(date_words(latest_daily_view), (std::vector<int>{12, 25, 92}));

    HWND view = latest_daily_view;
    WinSetDlgItemText(view, BEGIN_FIELD, "9:00a");
    WinSetDlgItemText(view, END_FIELD, "10:00a");
    post(WM_CLEAR_BEGIN);
    EXPECT_EQ(window_text(WinWindowFromID(view, BEGIN_FIELD)), "");
    EXPECT_EQ(window_text(WinWindowFromID(view, END_FIELD)), "10:00a");
    post(WM_USER + 25);
    post(WM_USER + 17); // the Notes button
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(view, NOTES_BUTTON));
    post(WM_USER + 10);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(view, LEAD_FIELD));
    post(WM_COPY_FIELDS);
    // Each field gives a line, the empty ones included: the first is the begin time just cleared,
    // the second the end time.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "\n10:00a\n\n\n\n10\n");

    // Dates no program can file are ignored.
    for (ULONG month_day : {MPFROM2SHORT(13, 1), MPFROM2SHORT(2, 30), MPFROM2SHORT(0, 0)})
        post(WM_OPEN_DAY, month_day, 1992);
    post(WM_OPEN_DAY, MPFROM2SHORT(1, 1), 2038);
    post(WM_SHOW_MONTH, 13, 1992);
    post(WM_SHOW_WEEK, MPFROM2SHORT(4, 31), 1992);
    // None of the refused dates may replace the latest view or move the shown month.
    EXPECT_EQ(latest_daily_view, view);
    EXPECT_EQ(month_title(), shown("January", 1991));

    post(WM_SHOW_MONTH, 2, 1992);
    EXPECT_EQ(month_title(), shown("February", 1992));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), monthly_view);
    post(WM_SHOW_WEEK, MPFROM2SHORT(3, 18), 1992);
    EXPECT_EQ(month_title(), shown("March", 1992));
    EXPECT_EQ(view_day, 18);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(weekly_view, FID_CLIENT));

    // One-day mode: the next day replaces the view.
    post(WM_ONE_DAY_ON);
    EXPECT_TRUE(one_day_mode);
    // The view that is open when the mode is switched on is replaced too, not only those opened
    // later.
    post(WM_OPEN_DAY, MPFROM2SHORT(3, 19), 1992);
    EXPECT_FALSE(WinIsWindow(0, view));
    HWND second = latest_daily_view;
    post(WM_OPEN_DAY, MPFROM2SHORT(3, 20), 1992);
    EXPECT_FALSE(WinIsWindow(0, second));
    post(WM_ONE_DAY_OFF);
    EXPECT_FALSE(one_day_mode);

    // A closed view takes no more messages.
    WinDestroyWindow(latest_daily_view);
    settle();
    // A marker on the clipboard: a copy from the closed view would overwrite it.
    QGuiApplication::clipboard()->setText("untouched");
    post(WM_CLEAR_BEGIN);
    post(WM_COPY_FIELDS);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "untouched");
}

TEST_F(MainWindow, ReloadingTodaysAlarmsNeedsAMenuSource)
{
    calendar.add_dated(1991, 1, 15, 14, 30, 15, 0, "Dentist", 15, 1);
    // 15 January 1991 is a Tuesday, so day number 3 means that days count from Sunday as 1. The
    // time is given in seconds after midnight.
    calendar.add_weekly_seconds(3, 9 * 3600, "backup run", 0); // Tuesday
    ASSERT_EQ(start(), -1);
    // Emptied first, so that whatever is found below was put there by the command.
    clear_alarm_service();
    command(661, CMDSRC_OTHER);
    EXPECT_TRUE(alarm_service_entries().empty());
    command(661, CMDSRC_MENU);
    using Entries = std::vector<std::pair<int32_t, std::string>>;
    // The alarm is set ahead by the lead time: 14:30 less 15 minutes is 14:15, or 51300 seconds
    // after midnight. The weekly entry has no lead and stays at 9:00.
    EXPECT_EQ(alarm_service_entries(),
              (Entries{{14 * 3600 + 15 * 60, "noctarby \"Dentist\""}, {9 * 3600, "backup run"}}));
}

TEST_F(MainWindow, AMessageFromAnotherProcessArrives)
{
    ASSERT_EQ(start(), -1);
    Child month = spawn({TOVIN_POST, "WM_USER+5", "2", "1992"}, dir.path());
    EXPECT_EQ(month.wait(), 0) << month.err();
    // The child has ended when its message is on the way, not when it has been handled, so the
    // test keeps settling until the month changes.
    ASSERT_TRUE(pm_test_run_until([&] {
        settle();
        return view_month == 2;
    }));
    EXPECT_EQ(month_title(), shown("February", 1992));
    // The monthly view's arrow, pressed from outside.
    Child arrow = spawn({TOVIN_POST, "WM_COMMAND", "2001", "1"}, dir.path());
    EXPECT_EQ(arrow.wait(), 0);
    ASSERT_TRUE(pm_test_run_until([&] {
        settle();
        return view_month == 3;
    }));
    EXPECT_EQ(month_title(), shown("March", 1992));
}

TEST_F(MainWindow, ASecondCopySitsTopLeftAndTheFirstKeepsTheMessages)
{
    Child first = spawn({TOVIN_PROGRAM}, dir.path(),
                        {{"HELP", help_dir()}, {"USER.DATA", dir.path()}, {"XDG_CONFIG_HOME", dir.path()}});
    // The child must be running before start(), or this process would become the first copy and
    // own the channel.
    ASSERT_TRUE(child_copy_is_up()) << first.err();
    // Goes into this process's profile only. Had the place been read from there, x would be 17 and
    // not 0.
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "TOVIN_X", "17");
    ASSERT_EQ(start(), -1);
    SWP at = position(main_frame);
    EXPECT_EQ(at.x, 0); // the saved place is not read
    EXPECT_EQ(at.y + at.cy, 1024);

    // Messages still reach the first copy: it saves its place when asked
    // (in its own profile) and ends on Exit.
    ULONG result = 1;
    ASSERT_EQ(pm_channel_send(MAIN_WINDOW_CHANNEL, WM_SAVEAPPLICATION, 0, 0, &result), 0);
    EXPECT_EQ(result, 0u);
    std::string first_profile = read_text(dir.path() + "/tovin/user.ini");
    EXPECT_NE(first_profile.find("TOVIN_X="), std::string::npos) << first_profile;
    // This process's profile got no place, so the message was handled by the first copy alone.
    EXPECT_EQ(profile_text("TOVIN_Y"), "");
    ASSERT_EQ(pm_channel_post(MAIN_WINDOW_CHANNEL, WM_COMMAND, 651, CMDSRC_MENU), 0);
    EXPECT_EQ(first.wait(), 0) << first.err();
    settle();
    EXPECT_TRUE(WinIsWindow(0, main_frame));
}

TEST_F(MainWindow, PlacedTopRightOrWhereTheProfileSaysAndSavedWhenClosedFromOutside)
{
    ASSERT_EQ(start(), -1);
    SWP at = position(main_frame);
    // The screen is 1280 by 1024: the right edge and the upper edge of the window touch its
    // limits.
    EXPECT_EQ(at.x + at.cx, 1280);
    EXPECT_EQ(at.y + at.cy, 1024);
    EXPECT_TRUE(WinIsWindowVisible(main_frame));

    // The digits are read up to the first other character, so "100px" counts as 100; less the
    // border of 10 that gives x = 90. Without a TOVIN_Y the window still stays at the top.
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "TOVIN_X", "100px");
    place_main_window(main_frame, 10, 0);
    at = position(main_frame);
    EXPECT_EQ(at.x, 90);
    EXPECT_EQ(at.y + at.cy, 1024);
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "TOVIN_Y", "250");
    place_main_window(main_frame, 0, 0);
    EXPECT_EQ(position(main_frame).y, 250);
    place_second_copy(main_frame, 5, 5);
    at = position(main_frame);
    // With a border of 5 the left edge goes to -5 and the upper one to 1024 - 5 = 1019.
    EXPECT_EQ(at.x, -5);
    EXPECT_EQ(at.y + at.cy, 1019);

    // Only SWP_MOVE is given, so the two zeros for the size are ignored.
    WinSetWindowPos(main_frame, 0, 321, 123, 0, 0, SWP_MOVE);
    WinSendMsg(main_frame, WM_SAVEAPPLICATION, 0, 0);
    EXPECT_EQ(profile_text("TOVIN_X"), "321");
    EXPECT_EQ(profile_text("TOVIN_Y"), "123");
    EXPECT_EQ(count_beeps(1000, 100), 1);
}

TEST_F(MainWindow, TheMidnightThreadsSendRunsOnTheMainThreadWhileItWaits)
{
    calendar.add_dated(1991, 1, 16, 7, 0, 8, 0, "Early train", 10, 1);
    ASSERT_EQ(start(), -1);
    // The file written at the start is for the 15th and must not name the entry yet, or the check
    // at the end would prove nothing.
    EXPECT_EQ(read_text(dir.file("VESPROT.RMD")).find("Early train"), std::string::npos);
    // The clock of the program itself stands in the new day, so the lists made for the thread's
    // message are those of the 16th.
    hold_clock(local_moment(1991, 1, 16, 1, 30));
    // Atomic, because the midnight thread writes these while the main thread reads them.
    std::atomic<bool> done{false};
    std::atomic<bool> written_before_return{false};
    // The thread's own clock runs from just before midnight as it sleeps.
    std::atomic<int64_t> moment{local_moment(1991, 1, 15, 23, 59)};
    int rounds = 0;
    midnight_hooks hooks;
    hooks.now = [&] { return moment.load(); };
    // Does not wait, only moves the thread's clock on: a sleep of 60000 ms is 60 seconds, which
    // carries 23:59 over midnight.
    hooks.sleep = [&](uint32_t ms) { moment += ms / 1000; };
    // Two rounds are let through; the third call looks at the file and ends the thread. As it runs
    // on the thread itself, it can see the new text only if the send waited for the main thread to
    // write it.
    hooks.keep_running = [&] {
        if (rounds++ < 2)
            return true;
        written_before_return = read_text(dir.file("VESPROT.RMD")).find("Early train") != std::string::npos;
        done = true;
        return false;
    };
    std::thread thread = start_midnight_thread(hooks);
    // The main thread has to keep handling messages here. Joining at once would leave both threads
    // waiting, this one for the end of the other and that one for the answer to its send.
    EXPECT_TRUE(pm_test_run_until([&] { return done.load(); }));
    thread.join();
    EXPECT_TRUE(written_before_return);
}

TEST_F(MainWindow, ShutdownLeavesTheFilesClosedAndTheNamesFree)
{
    ASSERT_EQ(start(), -1);
    // Kept in a local, since the check after the shutdown needs the old handle.
    HWND frame = main_frame;
    // Closing from the system menu ends the loop through the normal way.
    ASSERT_TRUE(pm_test_pick_menu(frame, SC_CLOSE));
    settle();
    ASSERT_TRUE(pm_test_quit_pending());
    run_message_loop();
    started = false;
    EXPECT_EQ(shut_down_tovin(), 0);
    EXPECT_FALSE(WinIsWindow(0, frame));
    EXPECT_EQ(namefile, nullptr);
    // Opening for writing while denying it to others works only if the program no longer holds the
    // file.
    FILE *f = kernel_fopen_deny_write(calendar.path(), "rb+", true);
    EXPECT_NE(f, nullptr);
    if (f)
        fclose(f);
    // 1 means that nobody listens on the channel any more; a delivered message gives 0.
    EXPECT_EQ(pm_channel_post(MAIN_WINDOW_CHANNEL, WM_NULL, 0, 0), 1);
    PublicSemaphore semaphore(RUNNING_SEMAPHORE);
    EXPECT_TRUE(semaphore.acquire());
}

// -- Pictures ----------------------------------------------------------------

// A small window that, dispatched inside a modal loop, grabs the About
// dialog and presses its Ok.
std::string about_png;
// Must be reached by a posted WM_USER: the dialog's own loop then dispatches it, while the test
// itself is still waiting inside settle().
MRESULT closer_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_USER)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HWND about = WinQueryActiveWindow(HWND_DESKTOP);
    if (window_text(about) == "About") {
        settle();
        pm_test_grab_png(about, about_png);
    }
    // Ok, also when something else came to the front, so the test ends.
    WinPostMsg(about, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    // The Ok is only posted, so this procedure returns before the dialog it was called from begins
    // to close.
    return 0;
}

TEST_F(MainWindow, SavesPicturesOfTheMainWindowAndTheAboutDialog)
{
    std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
    calendar.add_dated(1991, 1, 15, 9, 0, 10, 0, "Dentist", 15, 1);
    calendar.add_dated(1991, 1, 15, 12, 30, 13, 30, "Lunch with Anna", 0, 0);
    calendar.add_dated(1991, 1, 22, 14, 0, 16, 0, "Budget review", 10, 1);
    calendar.add_dated(1991, 1, 29, 19, 0, 22, 0, "Concert", 30, 1);
    calendar.add_weekly_local(1991, 1, 4, 17, 0, 18, 0, "Swimming", 0, 0);
    calendar.add_raw(icon_key(1, 8, 1991), 0, 0, "ICONICONICON", 0, 0);   // a plane
    calendar.add_raw(icon_key(1, 25, 1991), 0, 0, "ICONICONICON", 0, 11); // a candle
    ASSERT_EQ(start(), -1);
    std::string main_png = std::string(TOVIN_SCREENSHOT_DIR) + "/tovin-main.png";
    ASSERT_TRUE(pm_test_grab_png(main_frame, main_png));
    QImage shot(QString::fromStdString(main_png));
    SWP at = position(main_frame);
    EXPECT_EQ(shot.width(), at.cx);
    EXPECT_EQ(shot.height(), at.cy);

    // The About dialog as the menu opens it, modal.
    about_png = std::string(TOVIN_SCREENSHOT_DIR) + "/tovin-about.png";
    // A picture left from an earlier run would otherwise satisfy the check at the end.
    std::filesystem::remove(about_png);
    WinRegisterClass(hab, "AboutCloser", closer_proc, 0, 0);
    // An object window is never shown and takes no focus, so the About dialog stays the active
    // window.
    HWND closer = WinCreateWindow(HWND_OBJECT, "AboutCloser", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    // The menu command goes first and the message for the closer second, so the modal loop is
    // already running when the closer gets its turn.
    ASSERT_TRUE(pm_test_pick_menu(main_frame, 606));
    WinPostMsg(closer, WM_USER, 0, 0);
    settle();
    EXPECT_FALSE(QImage(QString::fromStdString(about_png)).isNull());
    WinDestroyWindow(closer);
}

} // namespace
