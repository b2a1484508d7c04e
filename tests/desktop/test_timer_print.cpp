// The Timer Control Center and the two PostScript printing dialogs,
// driven through the window system layer with the runner, profile,
// clock and sound seams.
#include "desktop/month_layout.h"
#include "desktop/print_dialogs.h"
#include "desktop/startup.h"
#include "desktop/timer_center.h"
#include "desktop/view_links.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Works the Timer Control Center and the two print dialogs through window messages and checks the
// lists, files, profile entries and commands that result. Except in the menu test at the end, a
// dialog is loaded without a modal loop, so a test can fill fields, pick rows, push buttons and
// look at the state in between. Environment, clock and profile must be set before opening, since
// the dialog takes its defaults and its schedule from them. The timer tests compare the schedule
// file on disk; the print tests compare recorded commands, and some run shell scripts through the
// real runner.
std::string field(HWND dialog, USHORT id)
{
    char text[400] = "";
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
}

std::vector<std::string> list_items(HWND dialog, USHORT id)
{
    std::vector<std::string> items;
    SHORT n = SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, 0, 0));
    for (SHORT i = 0; i < n; ++i) {
        char text[400] = "";
        WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        items.push_back(text);
    }
    return items;
}

// Selecting by message makes the list box notify its dialog just as a click would, and that is
// what fills the fields. settle() lets messages that are still queued run before the caller looks.
void select_item(HWND dialog, USHORT list, SHORT index)
{
    WinSendDlgItemMsg(dialog, list, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
    settle();
}

// Sends the command that a pushed button would give. WinSendMsg returns after the dialog procedure
// has handled it, so message boxes must be scripted before the call; settle() then takes care of
// what the handler posted.
void push(HWND dialog, USHORT id)
{
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    settle();
}

class TimerCenter : public Tovin {
protected:
    void SetUp() override
    {
        Tovin::SetUp();
        env.set("HOME", dir.make_dir("home"));
        env.unset("DPATH");
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on the
        // main window being there.
        ASSERT_EQ(start(), -1);
    }
    void TearDown() override
    {
        // The dialog has to go before the base class takes down the environment it was opened in.
        if (dialog)
            WinDestroyWindow(dialog);
        Tovin::TearDown();
    }
    HWND open()
    {
        dialog = WinLoadDlg(HWND_DESKTOP, client(), POLLINGWNDPROC, 0, TIMER_CONTROL_CENTER_TEMPLATE, nullptr);
        settle();
        return dialog;
    }
    void set_fields(const timer_fields &values)
    {
        // The order is that of the words in a schedule line: hour, minute, week of month, weekday,
        // month, day, year, command. It must match timer_fields, because values are assigned by
        // index; {"9", "30", ...} means half past nine.
        const USHORT ids[8] = {HOUR_FIELD,  MINUTE_FIELD, WEEK_OF_MONTH_FIELD, WEEKDAY_FIELD,
                               MONTH_FIELD, DAY_FIELD,    YEAR_FIELD,          COMMAND_FIELD};
        for (size_t i = 0; i < 8; ++i)
            WinSetDlgItemText(dialog, ids[i], values[i].c_str());
    }
    bool visible(USHORT id) { return WinIsWindowVisible(WinWindowFromID(dialog, id)); }
    HWND dialog = 0;
};

TEST(TimerLines, BuildAndSplit)
{
    timer_fields lunch{"9", "30", "*", "*", "*", "*", "*", "Lunch"};
    EXPECT_EQ(build_timer_line(lunch, false), "9 30 * * * * * Lunch ");
    EXPECT_EQ(build_timer_line(lunch, true), "9 30 * * * * * REMINDER \"Lunch\" ");

    struct Case {
        const char *line;
        timer_fields fields;
    };
    // The first seven words fill the first seven fields, and whatever follows is the command. Runs
    // of blanks and tabs count as one separator, also inside the command: "backup\tnow" becomes
    // "backup now", and the blank that the builder puts at the end is dropped. The quotes around
    // Lunch stay.
    for (const Case &c : std::vector<Case>{
             {"0 12 * * * * * REMINDER \"Lunch\" ", {"0", "12", "*", "*", "*", "*", "*", "REMINDER \"Lunch\""}},
             {"5\t6 first monday may 3 1991  backup\tnow",
              {"5", "6", "first", "monday", "may", "3", "1991", "backup now"}},
             {"  7 8 * * * * * x", {"7", "8", "*", "*", "*", "*", "*", "x"}},
             // Short lines give the words they have, nothing past their end.
             {"0 12 *", {"0", "12", "*", "", "", "", "", ""}},
             {"", {"", "", "", "", "", "", "", ""}},
         })
        EXPECT_EQ(split_timer_line(c.line), c.fields) << c.line;
}

TEST_F(TimerCenter, OpensWithItsPickListsAndAnEmptyHourField)
{
    open();
    EXPECT_EQ(window_text(dialog), "Timer Control Center");
    EXPECT_EQ(list_items(dialog, MODE_PICK),
              (std::vector<std::string>{"one-time", "minutely", "hourly", "daily", "weekly", "monthly/day",
                                        "monthly/week", "yearly/day", "yearly/week"}));
    // Row 0 is the star, and the values follow it: 13 rows are the star plus 0 to 55 in steps of
    // five, and 25 hour rows are the star plus 24 hours. That is why may is row 5, sunday row 7
    // when the week starts with monday, and row 10 of the years is view_year + 9.
    auto minutes = list_items(dialog, MINUTE_PICK);
    ASSERT_EQ(minutes.size(), 13u);
    EXPECT_EQ(minutes[0], "*");
    EXPECT_EQ(minutes[12], "55");
    EXPECT_EQ(list_items(dialog, HOUR_PICK).size(), 25u);
    EXPECT_EQ(list_items(dialog, DAY_PICK).back(), "31");
    EXPECT_EQ(list_items(dialog, MONTH_PICK)[5], "may");
    EXPECT_EQ(list_items(dialog, WEEKDAY_PICK)[7], "sunday");
    EXPECT_EQ(list_items(dialog, WEEK_OF_MONTH_PICK)[5], "fifth");
    auto years = list_items(dialog, YEAR_PICK);
    ASSERT_EQ(years.size(), 11u);
    EXPECT_EQ(years[1], std::to_string(view_year));
    EXPECT_EQ(years[10], std::to_string(view_year + 9));
    // Initialisation picked "9" from the hour list, then emptied the field.
    EXPECT_EQ(field(dialog, HOUR_FIELD), "");
    // Picking copies into the field ten ids higher.
    select_item(dialog, WEEKDAY_PICK, 1);
    EXPECT_EQ(field(dialog, WEEKDAY_FIELD), "monday");
    select_item(dialog, MINUTE_PICK, 3);
    EXPECT_EQ(field(dialog, MINUTE_FIELD), "10");
}

TEST_F(TimerCenter, ModesHideTheirListsAndFixThemToAStar)
{
    open();
    // Minute, hour, day, month, weekday, week of month, year.
    const USHORT lists[7] = {MINUTE_PICK, HOUR_PICK, DAY_PICK, MONTH_PICK, WEEKDAY_PICK, WEEK_OF_MONTH_PICK, YEAR_PICK};
    // A row stands for a mode, in the order of the mode list, and a column for one of the lists
    // above; H means hidden. Row 4, "..HH.HH", is weekly: minute, hour and weekday stay, while
    // day, month, week of month and year go. Row 0 is left out of the loop, because one-time fills
    // its fields from the clock.
    const char *hidden[9] = {".......", "HHHHHHH", ".HHHHHH", "..HHHHH", "..HH.HH",
                             "...HHHH", "..HH..H", "....HHH", "..H...H"};
    // After the star in row 0, row n holds (n - 1) * 5, so row 7 is 30. The picks are made before
    // the modes change so that the checks can see them return.
    select_item(dialog, MINUTE_PICK, 7);  // 30
    select_item(dialog, WEEKDAY_PICK, 2); // tuesday
    for (int mode = 1; mode < 9; ++mode) {
        select_item(dialog, MODE_PICK, SHORT(mode));
        for (int column = 0; column < 7; ++column) {
            bool hides = hidden[mode][column] == 'H';
            EXPECT_EQ(visible(lists[column]), !hides) << "mode " << mode << " column " << column;
            std::string value = field(dialog, lists[column] + 10);
            if (hides)
                EXPECT_EQ(value, "*") << "mode " << mode << " column " << column;
            else
                EXPECT_NE(value, "*") << "mode " << mode << " column " << column;
        }
    }
    // Weekly: the visible lists give their selections or nothing.
    select_item(dialog, MODE_PICK, 4);
    // Mode 1 hid both of these lists and put stars in their fields, yet 30 and tuesday are back. A
    // list keeps its selection while hidden, and a mode that shows it copies the selection into
    // the field again.
    EXPECT_EQ(field(dialog, MINUTE_FIELD), "30");
    EXPECT_EQ(field(dialog, WEEKDAY_FIELD), "tuesday");
    EXPECT_EQ(field(dialog, DAY_FIELD), "*");
}

TEST_F(TimerCenter, OneTimeTakesTheClock)
{
    // The clock must be held before mode 0 is picked, because that is when it is read. 14:07 on 3
    // May 1991 gives minute "7" without a leading zero and the month as a word; weekday and week
    // of month are stars, since the date already fixes the day.
    hold_clock(local_moment(1991, 5, 3, 14, 7));
    open();
    select_item(dialog, MODE_PICK, 0);
    timer_fields shown;
    const USHORT ids[7] = {HOUR_FIELD,  MINUTE_FIELD, WEEK_OF_MONTH_FIELD, WEEKDAY_FIELD,
                           MONTH_FIELD, DAY_FIELD,    YEAR_FIELD};
    std::vector<std::string> values;
    for (USHORT id : ids)
        values.push_back(field(dialog, id));
    EXPECT_EQ(values, (std::vector<std::string>{"14", "7", "*", "*", "may", "3", "1991"}));
    for (USHORT list : {MINUTE_PICK, HOUR_PICK, DAY_PICK, MONTH_PICK, WEEKDAY_PICK, WEEK_OF_MONTH_PICK, YEAR_PICK})
        EXPECT_TRUE(visible(list));
}

TEST_F(TimerCenter, ProgramAndRemindBuildLinesAndAMissingFieldSoundsTheAlarm)
{
    open();
    set_fields({"9", "30", "*", "*", "*", "*", "*", "Lunch"});
    push(dialog, PROGRAM_BUTTON);
    push(dialog, REMIND_BUTTON);
    EXPECT_EQ(list_items(dialog, SCHEDULE_LIST),
              (std::vector<std::string>{"9 30 * * * * * Lunch ", "9 30 * * * * * REMINDER \"Lunch\" "}));
    // The line added last becomes the selected one, here row 1.
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dialog, SCHEDULE_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), 1);

    WinSetDlgItemText(dialog, COMMAND_FIELD, "");
    int alarms = count_alarms();
    push(dialog, PROGRAM_BUTTON);
    EXPECT_EQ(count_alarms(), alarms + 1);
    EXPECT_EQ(list_items(dialog, SCHEDULE_LIST).size(), 2u);

    // Picking a line apart, then Delete.
    select_item(dialog, SCHEDULE_LIST, 0);
    // Row 1 was selected when it was added, so row 0 is picked first to make this a real change of
    // selection. Both lines have hour 9; it is the command that shows which line was taken apart.
    select_item(dialog, SCHEDULE_LIST, 1);
    EXPECT_EQ(field(dialog, HOUR_FIELD), "9");
    EXPECT_EQ(field(dialog, COMMAND_FIELD), "REMINDER \"Lunch\"");
    push(dialog, SCHEDULE_DELETE_BUTTON);
    EXPECT_EQ(list_items(dialog, SCHEDULE_LIST), (std::vector<std::string>{"9 30 * * * * * Lunch "}));
}

TEST_F(TimerCenter, WritesBackToTheFileItLoadedAndCancelWritesNothing)
{
    std::string schedules = dir.make_dir("schedules");
    env.set("DPATH", schedules);
    write_text(schedules + "/VESPROT.ADM", "0 12 * * * * * REMINDER \"Lunch\" \n30 8 * monday * * * backup\n");
    open();
    // Loaded lines keep their exact text, including the blank at the end of the first and its
    // absence from the second. Writing back must not change lines that were left alone.
    EXPECT_EQ(list_items(dialog, SCHEDULE_LIST),
              (std::vector<std::string>{"0 12 * * * * * REMINDER \"Lunch\" ", "30 8 * monday * * * backup"}));
    select_item(dialog, SCHEDULE_LIST, 0);
    EXPECT_EQ(field(dialog, MINUTE_FIELD), "12");
    push(dialog, SCHEDULE_DELETE_BUTTON);
    set_fields({"5", "0", "*", "friday", "*", "*", "*", "report"});
    push(dialog, PROGRAM_BUTTON);
    push(dialog, DID_CANCEL);
    EXPECT_EQ(read_text(schedules + "/VESPROT.ADM"),
              "0 12 * * * * * REMINDER \"Lunch\" \n30 8 * monday * * * backup\n");
    WinDestroyWindow(dialog);

    // Opening again reads the file anew, so the changes made before Cancel are gone and both lines
    // are back.
    open();
    push(dialog, SCHEDULE_DELETE_BUTTON); // nothing selected: nothing deleted
    select_item(dialog, SCHEDULE_LIST, 0);
    push(dialog, SCHEDULE_DELETE_BUTTON);
    set_fields({"5", "0", "*", "friday", "*", "*", "*", "report"});
    push(dialog, PROGRAM_BUTTON);
    push(dialog, DID_OK);
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    // The untouched line comes out as it was loaded, while the new one has the blank that building
    // a line adds. The next check makes sure that no second schedule file appeared elsewhere.
    EXPECT_EQ(read_text(schedules + "/VESPROT.ADM"), "30 8 * monday * * * backup\n5 0 * friday * * * report \n");
    EXPECT_FALSE(file_exists(dir.file("VESPROT.ADM")));
}

// Where the file is read and written: one search for both.
TEST_F(TimerCenter, FilePlaces)
{
    std::string home = dir.path() + "/home", schedules = dir.make_dir("schedules");
    std::string user_data = dir.make_dir("data");
    env.set("USER.DATA", user_data);

    // No file anywhere: a new one in the USER.DATA directory; an append
    // goes to C:\ instead.
    EXPECT_EQ(find_timer_file(false).path, user_data + "\\VESPROT.ADM");
    EXPECT_FALSE(find_timer_file(false).exists);
    EXPECT_EQ(find_timer_file(true).path, "C:\\VESPROT.ADM");
    env.unset("USER.DATA");
    EXPECT_EQ(find_timer_file(false).path, "C:\\VESPROT.ADM");

    // A file in C:\ is read and written there.
    write_text(home + "/VESPROT.ADM", "1 2 * * * * * home\n");
    // USER.DATA is set again to show that it is the place for a new file and does not win over one
    // that exists in C:\. After OK it must still hold no schedule file.
    env.set("USER.DATA", user_data);
    open();
    EXPECT_EQ(list_items(dialog, SCHEDULE_LIST), (std::vector<std::string>{"1 2 * * * * * home"}));
    set_fields({"3", "4", "*", "*", "*", "*", "*", "more"});
    push(dialog, PROGRAM_BUTTON);
    push(dialog, DID_OK);
    EXPECT_EQ(read_text(home + "/VESPROT.ADM"), "1 2 * * * * * home\n3 4 * * * * * more \n");
    EXPECT_FALSE(file_exists(user_data + "/VESPROT.ADM"));
    WinDestroyWindow(dialog);

    // A DPATH file comes first; append adds the list after its lines.
    write_text(schedules + "/vesprot.adm", "9 9 * * * * * dpath\n");
    env.set("DPATH", schedules);
    open();
    EXPECT_EQ(list_items(dialog, SCHEDULE_LIST), (std::vector<std::string>{"9 9 * * * * * dpath"}));
    push(dialog, SCHEDULE_APPEND);
    // The list was loaded from this same file, so appending its one line gives that line twice.
    // The file's name in small letters is matched and kept.
    EXPECT_EQ(read_text(schedules + "/vesprot.adm"), "9 9 * * * * * dpath\n9 9 * * * * * dpath\n");
    push(dialog, SCHEDULE_CLEAR);
    EXPECT_TRUE(list_items(dialog, SCHEDULE_LIST).empty());
    push(dialog, SCHEDULE_SAVE);
    EXPECT_EQ(read_text(schedules + "/vesprot.adm"), "");
    EXPECT_TRUE(WinIsWindowVisible(dialog));
}

TEST_F(TimerCenter, AFileThatCannotBeWrittenKeepsTheDialog)
{
    env.unset("USER.DATA");
    env.set("HOME", dir.path() + "/no/such/home");
    open();
    EXPECT_EQ(count_beeps(10000, 100), 1); // nothing to load
    set_fields({"9", "30", "*", "*", "*", "*", "*", "Lunch"});
    push(dialog, PROGRAM_BUTTON);
    pm_test_clear_message_boxes();
    push(dialog, DID_OK);
    EXPECT_EQ(count_beeps(10000, 100), 2);
    EXPECT_TRUE(saw_box("Error", "The schedule file C:\\VESPROT.ADM could not be written"));
    EXPECT_TRUE(WinIsWindowVisible(dialog));
    EXPECT_EQ(list_items(dialog, SCHEDULE_LIST).size(), 1u);
}

TEST_F(TimerCenter, AFileThatCouldNotBeReadIsNotReplacedUnasked)
{
    // Something of the name in C:\ that cannot be read as a file.
    std::string there = dir.path() + "/home/VESPROT.ADM";
    // A directory of that name can be found but not read as a file. The file inside it is a
    // witness: if it is still there at the end, nothing was removed or replaced.
    fs::create_directory(there);
    write_text(there + "/keep", "x");
    open();
    EXPECT_EQ(count_beeps(10000, 100), 1);
    EXPECT_TRUE(list_items(dialog, SCHEDULE_LIST).empty());
    pm_test_clear_message_boxes();
    // The answer has to be queued before OK is pushed, because the warning comes up while that
    // push is still being handled. No keeps the dialog open.
    pm_test_script_message_boxes({MBID_NO});
    push(dialog, DID_OK);
    EXPECT_TRUE(saw_box("Warning", "The schedule file C:\\VESPROT.ADM could not be read"));
    EXPECT_TRUE(WinIsWindowVisible(dialog));
    EXPECT_TRUE(file_exists(there + "/keep"));
}

TEST_F(TimerCenter, GastomirReadsTheWrittenFile)
{
    std::string schedules = dir.make_dir("schedules");
    env.set("DPATH", schedules);
    open();
    set_fields({"9", "30", "*", "friday", "may", "*", "*", "Lunch"});
    push(dialog, REMIND_BUTTON);
    set_fields({"10", "0", "*", "monday", "*", "*", "*", "Other day"});
    push(dialog, PROGRAM_BUTTON);
    push(dialog, DID_OK);
    // Friday, 3 May 1991.
    Child gastomir =
        spawn({GASTOMIR_PROGRAM, "-m5", "-d3", "-y91", "-w5"}, dir.path(), {{"DPATH", schedules}, {"TZ", "UTC"}});
    ASSERT_EQ(gastomir.wait(), 0) << gastomir.err();
    // The reader runs as a program of its own in dir, where it leaves its list. The given date is
    // a Friday in May, which fits the first line; the second asks for monday and has to be
    // missing.
    std::string listed = read_text(dir.file("$tovin$.$$$"));
    EXPECT_NE(listed.find("Lunch"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Other day"), std::string::npos) << listed;
}

TEST_F(TimerCenter, SavesAPicture)
{
    std::string schedules = dir.make_dir("schedules");
    env.set("DPATH", schedules);
    write_text(schedules + "/VESPROT.ADM", "0 12 * * * * * REMINDER \"Lunch\" \n30 8 * monday * * * backup\n");
    open();
    select_item(dialog, MODE_PICK, 4);
    fs::create_directories(TOVIN_SCREENSHOT_DIR);
    EXPECT_TRUE(pm_test_grab_png(dialog, std::string(TOVIN_SCREENSHOT_DIR) + "/timer-control-center.png"));
}

class PrintDialogs : public Tovin {
protected:
    void SetUp() override
    {
        Tovin::SetUp();
        // Wednesday, 15 May 1991.
        hold_clock(local_moment(1991, 5, 15, 10, 0));
        // These variables can supply the default print options. Whatever the machine has set must
        // go, or the texts expected below would depend on it.
        for (const char *name : {"PRINTER", "USER", "BRENKHOST"})
            env.unset(name);
        ASSERT_EQ(start(), -1);
        for (const char *program : {"wimsel.cmd", "quenotdy.exe"})
            provide_program(program);
    }
    void TearDown() override
    {
        if (dialog)
            WinDestroyWindow(dialog);
        Tovin::TearDown();
    }
    HWND open(bool day)
    {
        dialog = WinLoadDlg(HWND_DESKTOP, client(), day ? WIMSELDAYWNDPROC : WIMSELWNDPROC, 0,
                            day ? DAILY_PRINT_TEMPLATE : MONTHLY_PRINT_TEMPLATE, nullptr);
        settle();
        return dialog;
    }
    // Gives the words of each pipeline stage of the latest command. back() needs at least one
    // recorded command, so callers first assert the size of run_commands.
    std::vector<std::vector<std::string>> last_stages() { return run_commands.back().stages; }
    HWND dialog = 0;
};

TEST_F(PrintDialogs, MonthsOkRunsTheScriptDetachedWithThePort)
{
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "PRINTER_PORT", "LPT2");
    open(false);
    EXPECT_EQ(window_text(dialog), "Postscript Printing Facility");
    EXPECT_EQ(field(dialog, BEGIN_MONTH_FIELD), "5");
    EXPECT_EQ(field(dialog, END_MONTH_FIELD), "5");
    EXPECT_EQ(field(dialog, PRINT_YEAR_FIELD), "1991");
    EXPECT_EQ(field(dialog, PRINTER_FIELD), "LPT2");
    EXPECT_EQ(field(dialog, BRODEX_OPTIONS_FIELD), "PS ON lp for user host localhost");
    WinSetDlgItemText(dialog, END_MONTH_FIELD, " 007 "); // blanks around, at most four characters
    push(dialog, DID_OK);
    ASSERT_EQ(run_commands.size(), 1u);
    EXPECT_TRUE(run_commands[0].detached);
    EXPECT_EQ(last_stages(), (std::vector<std::vector<std::string>>{{"wimsel.cmd", "5", "7", "1991", "LPT2"}}));
    EXPECT_TRUE(saw_box("detach wimsel.cmd 5 7 1991 LPT2",
                        "The process to create the Postscript calendar has been initiated. "));
    EXPECT_EQ(profile_text("BEGIN_MONTH"), "5");
    EXPECT_EQ(profile_text("END_MONTH"), "7");
    EXPECT_EQ(profile_text("PRINT_YEAR"), "1991");
    EXPECT_EQ(profile_text("PRINTER_PORT"), "LPT2");
    EXPECT_FALSE(WinIsWindowVisible(dialog));
}

TEST_F(PrintDialogs, DayOkSendsTheOneDayToThePort)
{
    hold_clock(local_moment(1991, 3, 14, 10, 0));
    open(true);
    EXPECT_EQ(field(dialog, BEGIN_DAY_FIELD), "14");
    EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(dialog, END_DAY_FIELD)));
    push(dialog, DID_OK);
    ASSERT_EQ(run_commands.size(), 1u);
    // The day print is waited for, unlike the months' script, which runs detached. That is how its
    // exit status can be reported in the box, as the tests for failed prints expect.
    EXPECT_FALSE(run_commands[0].detached);
    // The words are the year, then the first month and day, then the last ones. A day print
    // repeats the same date, so 14 March gives 3 14 3 14; the hidden end field plays no part.
    EXPECT_EQ(last_stages(), (std::vector<std::vector<std::string>>{{"quenotdy.exe", "1991", "3", "14", "3", "14"}}));
    EXPECT_EQ(run_commands[0].output_file, "LPT1");
    EXPECT_TRUE(saw_box("quenotdy.exe 1991 3 14 3 14 > LPT1", "The process to create the Postscript calendar"));
}

TEST_F(PrintDialogs, BrodexPassesEachOptionWordAsOneArgument)
{
    open(false);
    WinSetDlgItemText(dialog, BRODEX_OPTIONS_FIELD, "PS ON laser for ann host big; rm -rf ~ > x");
    push(dialog, BRODEX_BUTTON);
    ASSERT_EQ(run_commands.size(), 1u);
    // The options are split at blanks and passed on as plain words. The semicolon stays part of
    // "big;", and > is an argument and no redirection, which the empty output_file confirms.
    // brodex.ps stands where OK would put the port.
    EXPECT_EQ(last_stages(),
              (std::vector<std::vector<std::string>>{{"wimsel.cmd", "5", "5", "1991", "brodex.ps", "PS", "ON", "laser",
                                                      "for", "ann", "host", "big;", "rm", "-rf", "~", ">", "x"}}));
    EXPECT_TRUE(run_commands[0].output_file.empty());
    EXPECT_EQ(profile_text("TOVIN_BRODEX_OPTIONS"), "PS ON laser for ann host big; rm -rf ~ > x");
    EXPECT_EQ(profile_text("BEGIN_MONTH"), "");
    WinDestroyWindow(dialog);

    open(true);
    EXPECT_EQ(field(dialog, BRODEX_OPTIONS_FIELD), "PS ON laser for ann host big; rm -rf ~ > x");
    WinSetDlgItemText(dialog, BRODEX_OPTIONS_FIELD, "PS ON laser");
    WinSetDlgItemText(dialog, BEGIN_DAY_FIELD, "9");
    push(dialog, BRODEX_BUTTON);
    ASSERT_EQ(run_commands.size(), 2u);
    // For a day the calendar goes through a pipe to a second program. The opening parenthesis is
    // joined to the first option word, giving "(PS" as one argument.
    EXPECT_EQ(last_stages(), (std::vector<std::vector<std::string>>{{"quenotdy.exe", "1991", "5", "9", "5", "9"},
                                                                    {"brenk", "(PS", "ON", "laser"}}));
}

TEST_F(PrintDialogs, RefusedValuesStoreAndRunNothing)
{
    struct Case {
        const char *begin, *end, *year, *day, *port;
    };
    // A case has one thing wrong among values that otherwise pass, so a refusal can be traced to
    // it. April 31 and 29 February 1991 are days that do not exist, "00005" is a fine number but
    // five characters long, and 1979 and 2038 lie just outside the accepted years. The port must
    // be a port name, so a path or a second word is refused.
    for (const Case &c : std::vector<Case>{{"", "5", "1991", "1", "LPT1"},
                                           {"13", "5", "1991", "1", "LPT1"},
                                           {"0", "5", "1991", "1", "LPT1"},
                                           {"5x", "5", "1991", "1", "LPT1"},
                                           {"+5", "5", "1991", "1", "LPT1"},
                                           {"-5", "5", "1991", "1", "LPT1"},
                                           {"\t5", "5", "1991", "1", "LPT1"},
                                           {"00005", "5", "1991", "1", "LPT1"},
                                           {"5 5", "5", "1991", "1", "LPT1"},
                                           {"5", "", "1991", "1", "LPT1"},
                                           {"5", "5", "91", "1", "LPT1"},
                                           {"5", "5", "1979", "1", "LPT1"},
                                           {"5", "5", "2038", "1", "LPT1"},
                                           {"4", "5", "1991", "31", "LPT1"},
                                           {"2", "5", "1991", "29", "LPT1"},
                                           {"5", "5", "1991", "", "LPT1"},
                                           {"5", "5", "1991", "1", ""},
                                           {"5", "5", "1991", "1", "/home/ann/.profile"},
                                           {"5", "5", "1991", "1", "LPT1 extra"}}) {
        open(true);
        WinSetDlgItemText(dialog, BEGIN_MONTH_FIELD, c.begin);
        WinSetDlgItemText(dialog, END_MONTH_FIELD, c.end);
        WinSetDlgItemText(dialog, PRINT_YEAR_FIELD, c.year);
        WinSetDlgItemText(dialog, BEGIN_DAY_FIELD, c.day);
        WinSetDlgItemText(dialog, PRINTER_FIELD, c.port);
        int alarms = count_alarms();
        push(dialog, DID_OK);
        EXPECT_EQ(count_alarms(), alarms + 1) << c.begin << " " << c.year << " " << c.day << " " << c.port;
        EXPECT_TRUE(run_commands.empty());
        EXPECT_TRUE(WinIsWindowVisible(dialog));
        EXPECT_EQ(profile_text("PRINTER_PORT"), "");
        WinDestroyWindow(dialog);
        // Clearing the handle keeps TearDown from destroying the same window again after the last
        // case.
        dialog = 0;
    }
    // Brodex checks the same dates; it does not use the port.
    open(false);
    WinSetDlgItemText(dialog, BEGIN_MONTH_FIELD, "");
    push(dialog, BRODEX_BUTTON);
    EXPECT_TRUE(run_commands.empty());
    EXPECT_EQ(profile_text("TOVIN_BRODEX_OPTIONS"), "");
    WinSetDlgItemText(dialog, BEGIN_MONTH_FIELD, "5");
    WinSetDlgItemText(dialog, PRINTER_FIELD, "");
    push(dialog, BRODEX_BUTTON);
    EXPECT_EQ(run_commands.size(), 1u);
}

TEST_F(PrintDialogs, OptionsDefaultFromThePrintProgramsSettingsOrTheEnvironment)
{
    EXPECT_EQ(brodex_options_default(), "PS ON lp for user host localhost");
    env.set("PRINTER", "laser");
    env.set("USER", "ann");
    env.set("BRENKHOST", "bighost");
    EXPECT_EQ(brodex_options_default(), "PS ON laser for ann host bighost");
    // The KUMTE settings are asked first: PRINTER, USER and BRENKHOST are still set here, and P7,
    // u7 and h7 replace them all the same.
    PrfWriteProfileString(HINI_USERPROFILE, "KUMTE", "Pid", "P7");
    PrfWriteProfileString(HINI_USERPROFILE, "KUMTE", "Huid", "u7");
    PrfWriteProfileString(HINI_USERPROFILE, "KUMTE", "Hid", "h7");
    EXPECT_EQ(brodex_options_default(), "PS ON P7 for u7 host h7");
    PrfWriteProfileString(HINI_USERPROFILE, "KUMTE", "Pid", "");
    PrfWriteProfileString(HINI_USERPROFILE, "KUMTE", "Huid", "");
    PrfWriteProfileString(HINI_USERPROFILE, "KUMTE", "Hid", "");
    EXPECT_EQ(brodex_options_default(), "PS ON PRINTERNAME for USERNAME host BRENKHOST");
}

TEST_F(PrintDialogs, AMissingProgramIsNamedAndNothingRuns)
{
    fs::remove(stand_in("wimsel.cmd"));
    open(false);
    push(dialog, DID_OK);
    EXPECT_TRUE(run_commands.empty());
    EXPECT_TRUE(saw_box("", "The utility program 'wimsel.cmd' cannot be found."));
    // The values are stored although the program is missing, and the dialog closes: checking and
    // storing do not depend on the program being there.
    EXPECT_EQ(profile_text("PRINTER_PORT"), "LPT1");
    EXPECT_FALSE(WinIsWindowVisible(dialog));
}

TEST_F(PrintDialogs, AFailedDayPrintSaysSo)
{
    // Replaces the recording hook with one that still records but returns 3 as the command's exit
    // status. The message must name that status, and its caption is the command line with the
    // redirection to the port.
    kernel_set_command_hook([this](const CommandLine &c) -> std::optional<int> {
        run_commands.push_back(c);
        return 3;
    });
    open(true);
    push(dialog, DID_OK);
    EXPECT_TRUE(saw_box("quenotdy.exe 1991 5 15 5 15 > LPT1",
                        "The Postscript calendar could not be created: the command ended with status 3."));
}

// The real runner: the day calendar's output reaches the printer queue.
TEST_F(PrintDialogs, TheDayCalendarGoesToThePrinterQueue)
{
    // An empty hook lets the commands really run, so scripts have to take the place of the
    // programs and the outcome is read from the files they write.
    kernel_set_command_hook({});
    provide_program("quenotdy.exe", "#!/bin/sh\necho \"%!PS day $*\"\n");
    // This lp notes its arguments in one file and its standard input in another, so the test can
    // tell which queue was chosen and what was printed.
    provide_program("lp", "#!/bin/sh\necho \"$@\" > " + dir.file("lp.args") + "\ncat > " + dir.file("printed") + "\n");
    provide_program("lpstat", "#!/bin/sh\nexit 0\n");
    env.set("PATH", dir.file("stand-ins") + ":/usr/bin:/bin");
    open(true);
    // The queue gets the port in capitals, "-d LPT3", while the message box shows the command with
    // the port as it was typed.
    WinSetDlgItemText(dialog, PRINTER_FIELD, "lpt3");
    push(dialog, DID_OK);
    EXPECT_EQ(read_text(dir.file("printed")), "%!PS day 1991 5 15 5 15\n");
    EXPECT_EQ(read_text(dir.file("lp.args")), "-d LPT3\n");
    EXPECT_TRUE(saw_box("quenotdy.exe 1991 5 15 5 15 > lpt3", "The process to create the Postscript calendar"));
}

// The real runner: a day calendar whose writer fails is no print, though
// the printer queue or the print transfer took what it wrote.
TEST_F(PrintDialogs, AFailingDayCalendarWriterIsReportedAsFailed)
{
    kernel_set_command_hook({});
    // The writer puts out some text and then fails with 4, while the program that receives the
    // text succeeds. The status of the pipeline's last stage alone would be 0, so the writer's own
    // status has to be the one that counts.
    provide_program("quenotdy.exe", "#!/bin/sh\necho partial\nexit 4\n");
    provide_program("lp", "#!/bin/sh\ncat > " + dir.file("printed") + "\n");
    provide_program("lpstat", "#!/bin/sh\nexit 1\n");
    provide_program("brenk", "#!/bin/sh\ncat > " + dir.file("printed") + "\n");
    env.set("PATH", dir.file("stand-ins") + ":/usr/bin:/bin");
    for (const auto &[button, shown] : std::vector<std::pair<USHORT, std::string>>{
             {DID_OK, "quenotdy.exe 1991 5 15 5 15 > LPT1"},
             {BRODEX_BUTTON, "quenotdy.exe 1991 5 15 5 15 | brenk (PS ON lp for user host localhost"}}) {
        SCOPED_TRACE(shown);
        // Without this the file from the first round could satisfy the check in the second.
        // Removing a file that is not there yet is no error.
        fs::remove(dir.file("printed"));
        pm_test_clear_message_boxes();
        open(true);
        push(dialog, button);
        EXPECT_EQ(read_text(dir.file("printed")), "partial\n");
        EXPECT_TRUE(saw_box(shown, "The Postscript calendar could not be created: the command ended with status 4."));
        WinDestroyWindow(dialog);
        dialog = 0;
    }
}

TEST_F(PrintDialogs, SavesAPicture)
{
    open(true);
    fs::create_directories(TOVIN_SCREENSHOT_DIR);
    EXPECT_TRUE(pm_test_grab_png(dialog, std::string(TOVIN_SCREENSHOT_DIR) + "/day-print-dialog.png"));
}

// A window that, dispatched inside a modal loop, notes the title of the
// dialog in front and cancels it.
std::string seen_title;
MRESULT cancel_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_USER)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // By the time this message is dispatched from the dialog's own modal loop, the dialog is the
    // active window, so no handle needs to be passed in.
    HWND front = WinQueryActiveWindow(HWND_DESKTOP);
    seen_title = window_text(front);
    // Posted and not sent, so this procedure returns first and the modal loop then handles the
    // cancel as an ordinary command.
    WinPostMsg(front, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    return 0;
}

TEST_F(TimerCenter, TheMenusOpenTheDialogs)
{
    WinRegisterClass(hab, "DialogCanceller", cancel_proc, 0, 0);
    HWND canceller =
        WinCreateWindow(HWND_OBJECT, "DialogCanceller", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    for (auto [id, title] :
         std::vector<std::pair<USHORT, std::string>>{{CMD_CONTROL_CENTER, "Timer Control Center"},
                                                     {CMD_PRINT_MONTHLY, "Postscript Printing Facility"},
                                                     {CMD_PRINT_DAILY, "Postscript Printing Facility"}}) {
        // Both print dialogs have the same title, so one left over from the monthly dialog would
        // let the daily one pass without opening.
        seen_title.clear();
        ASSERT_TRUE(pm_test_pick_menu(main_frame, id));
        // The message must be in the queue before settle() is called. Picking the menu item leads
        // to a modal loop that does not return until the dialog is closed, and it is that loop
        // which dispatches WM_USER to the canceller. Posted after settle(), it would come too
        // late, with nothing to end the dialog.
        WinPostMsg(canceller, WM_USER, 0, 0);
        settle();
        EXPECT_EQ(seen_title, title) << id;
    }
    WinDestroyWindow(canceller);
}

} // namespace
