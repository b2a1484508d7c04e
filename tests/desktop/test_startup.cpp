// The command line, the settings read at start, and the order of start-up
// with its failures.
#include "desktop/daily_view.h"
#include "desktop/entry_input.h"
#include "desktop/icons.h"
#include "desktop/main_window.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/options.h"
#include "desktop/settings.h"
#include "desktop/startup.h"
#include "desktop/today.h"
#include "desktop/view_links.h"
#include "platform/pm/channel.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"
#include "tests/support/index_damage.h"

#include <fstream>
#include <unistd.h>

namespace {

// Checks how the command line and the stored profile turn into the program's global flags, and how
// start-up goes on from there. The Options tests call the parser in this process, then gather the
// globals into one value and compare it with the expected one, whose member defaults are the state
// before any option. The Startup tests either start the program inside the test, where start()
// gives -1 and the windows can be examined, or run a child process and read its exit code and
// output. Files, profile and environment have to be prepared before the start, which reads them.
struct Flags {
    bool twelve = true, draw = false, paint = true, coloring = false, one_day = false, roaming = false,
         no_month = false, minimize = false;
    int close_at_write = 1;
    bool operator==(const Flags &) const = default;
};

// Takes a snapshot of the globals that the option letters change. The braces fill Flags by
// position, so this order must stay that of its members: two bools swapped in one place would
// still compile, and the comparison would be between the wrong flags.
Flags current_flags()
{
    return {twelve_hour_times, draw_entry_text, monthly_paint,        daily_view_coloring,         one_day_mode,
            roaming_windows,   no_monthly_view, minimize_main_window, CALENDOB_close_file_at_write};
}

// GoogleTest finds this function through the argument type and uses it to print a failed
// comparison. The letters are those of the options: the defaults come out as "a1 d0 f1 n0 o0 r0 s0
// m0 w1", and after -d the second item reads d1.
void PrintTo(const Flags &f, std::ostream *os)
{
    *os << "a" << f.twelve << " d" << f.draw << " f" << f.paint << " n" << f.coloring << " o" << f.one_day << " r"
        << f.roaming << " s" << f.no_month << " m" << f.minimize << " w" << f.close_at_write;
}

class Options : public Tovin {
protected:
    // Parses the words; the result, the words left and what went to
    // standard error.
    int parse(std::vector<std::string> words, std::vector<std::string> &left, std::string &err)
    {
        words.insert(words.begin(), "tovin");
        std::vector<char *> argv;
        // The loop variable must be a reference, because the pointers have to lead into words
        // itself, which lives until the function returns. The program name is inserted before this
        // point, since inserting can move the strings and leave older pointers dangling.
        for (std::string &w : words)
            argv.push_back(w.data());
        testing::internal::CaptureStderr();
        int rc = parse_options(static_cast<int>(argv.size()), argv.data(), left);
        err = testing::internal::GetCapturedStderr();
        return rc;
    }
};

TEST_F(Options, EachLetterWithItsSigns)
{
    struct Case {
        std::vector<std::string> words;
        Flags want;
    };
    // Builds the expected flags from the defaults by naming what differs. An empty change, as for
    // {"-a-", "-a"}, says that the second word took back the first.
    auto with = [](auto change) {
        Flags f;
        change(f);
        return f;
    };
    // A sign does not mean the same for the different letters: -a- turns off a flag that starts
    // on, plain -f turns one off, and -n- turns one on. A slash serves like a dash and a capital
    // like a small letter. In "-fn" the n has no visible effect, since coloring is off already.
    const std::vector<Case> cases = {
        {{"-a-"}, with([](Flags &f) { f.twelve = false; })},
        {{"-a-", "-a"}, with([](Flags &) {})},
        {{"-a-", "-a+"}, with([](Flags &) {})},
        {{"-d"}, with([](Flags &f) { f.draw = true; })},
        {{"-f"}, with([](Flags &f) { f.paint = false; })},
        {{"-f+"}, with([](Flags &f) { f.paint = false; })},
        {{"-f", "-f-"}, with([](Flags &) {})},
        {{"-fn"}, with([](Flags &f) { f.paint = false; })},
        {{"-n-"}, with([](Flags &f) { f.coloring = true; })},
        {{"-n-", "-n+"}, with([](Flags &) {})},
        {{"-or"}, with([](Flags &f) { f.one_day = f.roaming = true; })},
        {{"-o+r+", "-o-r-"}, with([](Flags &) {})},
        {{"-m"}, with([](Flags &f) { f.minimize = true; })},
        {{"-s"}, with([](Flags &f) { f.no_month = true; })},
        {{"-s+", "-s-"}, with([](Flags &) {})},
        {{"/W"}, with([](Flags &f) { f.close_at_write = 0; })},
        {{"-A-", "/D", "/F", "-M"}, with([](Flags &f) {
             f.twelve = false;
             f.draw = f.minimize = true;
             f.paint = false;
         })},
    };
    for (const Case &c : cases) {
        // Without the reset a case would start from the flags of the one before it: draw, set by
        // {"-d"}, would still be on when {"-f"} expects a change in paint alone.
        reset_program_flags();
        std::vector<std::string> left;
        std::string err;
        EXPECT_EQ(parse(c.words, left, err), 0) << c.words[0];
        Flags got = current_flags();
        EXPECT_EQ(got, c.want) << testing::PrintToString(c.words);
        EXPECT_TRUE(left.empty());
        EXPECT_EQ(err, "");
    }
}

TEST_F(Options, CalendarFileTakesTheRestOfItsWord)
{
    std::vector<std::string> left;
    std::string err;
    // d uses up one character and c takes all that is left, so "-dcmy.cal" means -d plus the
    // calendar my.cal. The index name follows from it with the ending changed, and the next word
    // is read as options again.
    ASSERT_EQ(parse({"-dcmy.cal", "-w"}, left, err), 0);
    EXPECT_EQ(std::string(TOVIN_data_file_name), dir.file("my.cal"));
    EXPECT_EQ(std::string(TOVIN_index_file_name), dir.file("my.ind"));
    EXPECT_TRUE(draw_entry_text);
    EXPECT_EQ(CALENDOB_close_file_at_write, 0);

    // A name the store cannot hold, or none at all, is refused.
    EXPECT_EQ(parse({"-c"}, left, err), 1);
    EXPECT_EQ(err, "unrecognized option: '-c'\n");
    std::string long_name = "-c" + std::string(300, 'x') + ".cal";
    EXPECT_EQ(parse({long_name}, left, err), 1);
    EXPECT_EQ(err, "unrecognized option: '-" + long_name.substr(1) + "'\n");
}

// The message quotes the word from the first character that is not accepted, with a dash in front
// whatever the word began with: "/oqr" takes o and reports '-qr'. Neither d nor w takes a sign, so
// the plus of "-d+" is read as a letter of its own and gives '-+'.
TEST_F(Options, UnknownLetterEndsWithItsMessage)
{
    struct Case {
        std::string word, message;
    };
    for (const Case &c : std::vector<Case>{{"-ax", "unrecognized option: '-x'\n"},
                                           {"-d+", "unrecognized option: '-+'\n"},
                                           {"/oqr", "unrecognized option: '-qr'\n"},
                                           {"-w-", "unrecognized option: '--'\n"}}) {
        std::vector<std::string> left;
        std::string err;
        EXPECT_EQ(parse({c.word, "-d"}, left, err), 1) << c.word;
        EXPECT_EQ(err, c.message);
    }
}

TEST_F(Options, ParsingStopsAtTheFirstPlainWord)
{
    std::vector<std::string> left;
    std::string err;
    ASSERT_EQ(parse({"-d", "go", "-f", "x"}, left, err), 0);
    EXPECT_EQ(left, (std::vector<std::string>{"go", "-f", "x"}));
    EXPECT_TRUE(monthly_paint); // -f came after the first plain word
}

TEST_F(Options, OptionSWritesAKeyThatNothingReads)
{
    std::vector<std::string> left;
    std::string err;
    ASSERT_EQ(parse({"-s"}, left, err), 0);
    EXPECT_EQ(profile_text("MonthlyView"), "No");
    EXPECT_FALSE(monthly_view_switched_off());
    // The value need not be the exact word No: this one is in small letters and has more text
    // after it, and it still switches the view off.
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "Monthly_View", "no thanks");
    EXPECT_TRUE(monthly_view_switched_off());
}

TEST_F(Options, DateWordsChooseTheFirstShownDate)
{
    refresh_today(); // 15 January 1991
    struct Case {
        std::vector<std::string> words;
        int month, day, year;
    };
    // A date needs exactly four words, of which the first is skipped and the others are month, day
    // and year. From {"x", "7b", "4th", "2001"} the leading digits give 7, 4 and 2001. Three words
    // or five give today, as does February 30, while February 29 passes in the leap year 1992.
    for (const Case &c : std::vector<Case>{
             {{"x", "12", "25", "1992"}, 12, 25, 1992},
             {{"anything", "2", "29", "1992"}, 2, 29, 1992},
             {{"x", "7b", "4th", "2001"}, 7, 4, 2001},
             {{"12", "25", "1992"}, 1, 15, 1991},
             {{"x", "12", "25", "1992", "y"}, 1, 15, 1991},
             // Dates that name no day the programs can file show today.
             {{"x", "13", "1", "1992"}, 1, 15, 1991},
             {{"x", "2", "30", "1992"}, 1, 15, 1991},
             {{"x", "0", "10", "1992"}, 1, 15, 1991},
             {{"x", "5", "10", "1979"}, 1, 15, 1991},
             {{"x", "5", "10", "2038"}, 1, 15, 1991},
             {{"x", "May", "10", "1992"}, 1, 15, 1991},
             // Each word's leading digits: no blanks, no sign.
             {{"x", "03", "007", "01992"}, 3, 7, 1992},
             {{"x", " 3", "7", "1992"}, 1, 15, 1991},
             {{"x", "+3", "7", "1992"}, 1, 15, 1991},
             {{"x", "3", "7", "1992999999999"}, 1, 15, 1991},
         }) {
        // The cases share the same globals, so a refused date has to set today and not merely
        // leave things alone: {"12", "25", "1992"} comes right after 4 July 2001 and must still
        // give 15 January 1991.
        choose_start_date(c.words);
        EXPECT_EQ(view_month, c.month) << testing::PrintToString(c.words);
        EXPECT_EQ(start_month, c.month);
        EXPECT_EQ(view_day, c.day);
        EXPECT_EQ(view_year, c.year);
    }
}

TEST_F(Options, SettingsComeFromTheProfileAndTheOptionsOverrideThem)
{
    read_settings();
    EXPECT_TRUE(monthly_paint);
    EXPECT_FALSE(daily_view_coloring);
    EXPECT_STREQ(editor_name, "e");
    EXPECT_STREQ(daily_view_font, "");

    auto write = [](const char *key, const std::string &value) {
        PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", key, value.c_str());
    };
    write("PAINTDAY", "0");
    write("DAILYVIEWCOLORING", "1");
    write("FONT", "10.Courier-(9 X 16 )");
    write("EDITOR", std::string(150, 'v'));
    read_settings();
    EXPECT_FALSE(monthly_paint);
    EXPECT_TRUE(daily_view_coloring);
    EXPECT_STREQ(daily_view_font, "10.Courier-(9 X 16 )");
    EXPECT_EQ(std::string(editor_name), std::string(99, 'v'));

    std::vector<std::string> left;
    std::string err;
    // Options are parsed after the settings are read, and so they win: -f- brings back the
    // painting that PAINTDAY 0 turned off, and -n ends the coloring. In the other order the
    // profile would overwrite them.
    ASSERT_EQ(parse({"-f-", "-n"}, left, err), 0);
    EXPECT_TRUE(monthly_paint);
    EXPECT_FALSE(daily_view_coloring);
}

// -- Start-up as a whole ---------------------------------------------------

class Startup : public Tovin {};

TEST_F(Startup, AnUnknownOptionEndsTheProgramWithExitCodeOne)
{
    Child child = spawn({TOVIN_PROGRAM, "-dq"}, dir.path(), {{"HELP", help_dir()}});
    EXPECT_EQ(child.wait(), 1);
    EXPECT_EQ(child.err(), "unrecognized option: '-q'\n");
}

TEST_F(Startup, ARecordFileWithoutIndexIsTheFatalFileError)
{
    std::string lone = dir.make_dir("lone");
    std::ofstream(lone + "/tovin.cal") << std::string(259, 'x');
    // The test program starts itself with --tovin-child, and that child reports its message boxes
    // on standard output as "box|caption|text|style", one way to check a box from another process.
    // The same directory serves as working directory and as USER.DATA, so the record file without
    // an index is the one it meets.
    Child child = spawn({"/proc/self/exe", "--tovin-child"}, lone, {{"HELP", help_dir()}, {"USER.DATA", lone}});
    // /proc/self/exe of the child is this test program itself.
    EXPECT_EQ(child.wait(), 1);
    EXPECT_EQ(child.out(), "box|Error|A file error has occurred. We will return to the operating system. Please delete "
                           "TOVIN.CAL and TOVIN.IND and restart TOVIN.\nThe index file of tovin.cal is missing|" +
                               std::to_string(MB_CANCEL | MB_CRITICAL | MB_MOVEABLE) + "\n");
    // The program ended before it wrote any reminder.
    EXPECT_FALSE(file_exists(lone + "/VESPROT.RMD"));
}

TEST_F(Startup, ADamagedIndexIsTheFatalFileErrorAndSaysSo)
{
    std::string damaged = dir.make_dir("damaged");
    FILE *fp = nullptr;
    index_descriptor ix{};
    ASSERT_EQ(pair_create((damaged + "/tovin.cal").c_str(), (damaged + "/tovin.ind").c_str(), fp, ix, false),
              pair_problem::none);
    calendar_record entry{};
    // Puts 500 entries on 100 days, five to a day, which makes the index grow past the range that
    // is overwritten below.
    for (int i = 0; i < 500; ++i) {
        entry.date = 700000000 + 86400 * (i % 100);
        set_record_text(entry.address1, "Entry");
        pair_append(fp, ix, entry);
    }
    ASSERT_TRUE(pair_close(fp, ix));
    std::string index = read_text(damaged + "/tovin.ind");
    // The fill below covers bytes 4096 to 5119; on a shorter string it would write past the end.
    ASSERT_GT(index.size(), 5120u);
    std::string overwritten = index;
    std::fill(overwritten.begin() + 4096, overwritten.begin() + 5120, '\xA5');
    // The pair was made here, so known whole: the damage must change that.
    for (const std::string &broken : {overwritten, point_interior_at_sibling_leaf(index)}) {
        // The second kind of damage is made from the index as it was read, not from the
        // overwritten copy, so the two are tested apart. An empty string here would test an empty
        // index instead.
        ASSERT_FALSE(broken.empty());
        // The new index must get a later file time than the one it replaces. With an equal time
        // the change could pass unnoticed, and the index would still count as whole.
        wait_for_file_clock_past(damaged + "/tovin.ind");
        std::ofstream(damaged + "/tovin.ind", std::ios::binary) << broken;
        Child child =
            spawn({"/proc/self/exe", "--tovin-child"}, damaged, {{"HELP", help_dir()}, {"USER.DATA", damaged}});
        EXPECT_EQ(child.wait(), 1);
        EXPECT_NE(child.out().find("restart TOVIN.\nThe index of tovin.cal is damaged|"), std::string::npos)
            << child.out();
    }
}

TEST_F(Startup, NoCalendarYetAsksBeforeCreatingOne)
{
    std::string fresh = dir.make_dir("fresh");
    // The scripted answer 2 is Cancel. Declining to create the files leads to the same fatal file
    // error as a broken pair, with exit code 1 and no record file left behind.
    Child cancel = spawn({"/proc/self/exe", "--tovin-child"}, fresh,
                         {{"HELP", help_dir()}, {"USER.DATA", fresh}, {"TOVIN_CHILD_ANSWERS", "2"}});
    EXPECT_EQ(cancel.wait(), 1);
    std::string out = cancel.out();
    // rfind with position 0 can match at the very start alone, so this says that the question is
    // the first thing written. The line break in the next search puts the fatal box after it.
    ASSERT_EQ(out.rfind("box||The TOVIN database files will be created.", 0), 0u) << out;
    EXPECT_NE(out.find("\nbox|Error|A file error has occurred."), std::string::npos);
    EXPECT_FALSE(file_exists(fresh + "/tovin.cal"));
}

TEST_F(Startup, WithoutHelpFileTheMessageComesOnceAndTheProgramRuns)
{
    ASSERT_EQ(start(), -1);
    int help_boxes = 0;
    for (const MessageBoxRecord &box : pm_test_message_boxes()) {
        if (box.caption == "Help Creation Error") {
            ++help_boxes;
            EXPECT_EQ(box.text, "Help is not Available. Please ensure that TOVIN.HLP is in the current directory or "
                                "along the HELP path.");
            EXPECT_EQ(box.style, MB_OK | MB_MOVEABLE);
        }
    }
    EXPECT_EQ(help_boxes, 1);
    EXPECT_EQ(help_instance, 0u);
    EXPECT_TRUE(WinIsWindowVisible(main_frame));
    EXPECT_TRUE(WinIsWindowVisible(monthly_view));
}

TEST_F(Startup, StartedFromTheBuiltProgramsItFindsTheHelpLibraryBesideThem)
{
    // No HELP (the fixture removed it). A Help Creation Error box, which
    // no one answers here, would hold start-up before the main window is
    // published.
    Child tovin = spawn({TOVIN_PROGRAM}, dir.path(), {{"USER.DATA", dir.path()}, {"XDG_CONFIG_HOME", dir.path()}});
    // The child must be up before a command can reach it over the channel. Handling command 651
    // ends the program normally, so wait() gets 0; a start held up by an unanswered box would fail
    // here instead.
    ASSERT_TRUE(child_copy_is_up()) << tovin.err();
    ASSERT_EQ(pm_channel_post(MAIN_WINDOW_CHANNEL, WM_COMMAND, 651, CMDSRC_MENU), 0);
    EXPECT_EQ(tovin.wait(), 0) << tovin.err();
}

TEST_F(Startup, WithTheHelpLibraryF1ShowsTheMainWindowsPanel)
{
    // HELP can list several directories, parted by semicolons. The first one here does not exist,
    // and the search has to go on to the second.
    env.set("HELP", "/nowhere;" + help_dir());
    ASSERT_EQ(start(), -1);
    EXPECT_FALSE(saw_box("Help Creation Error", ""));
    ASSERT_NE(help_instance, 0u);
    pm_test_key(client(), 0, 0, VK_F1);
    settle();
    EXPECT_EQ(pm_test_help_panel_shown(), 1502);
    EXPECT_EQ(pm_test_help_title_shown(), "TOVIN");
}

TEST_F(Startup, AHelpFileThatIsNoLibraryIsReportedAndDropped)
{
    // This time a file of the right name is found, so the message differs from the one for a
    // missing file. The outcome is otherwise the same: the program runs and help_instance is 0.
    std::ofstream(dir.file("TOVIN.HLP")) << "not a help library\n";
    ASSERT_EQ(start(), -1);
    EXPECT_TRUE(saw_box("Help Creation Error", "Help Terminated Due to Error"));
    EXPECT_EQ(help_instance, 0u);
}

TEST_F(Startup, WithRoamingViewsSelectDayShowsWhole)
{
    auto at = [](HWND hwnd) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    };
    // The client the main window opens with is shorter than the dialog:
    // the dialog stands in front of the main window at its top-left
    // corner, still owned by it.
    ASSERT_EQ(start({"-r"}), -1);
    HWND main_client = client();
    SWP frame = at(main_frame), dialog = at(select_day_dialog);
    // The checks that follow depend on this: a client tall enough for the dialog would keep it as
    // a child window, as the end of this test shows.
    ASSERT_LT(at(main_client).cy, dialog.cy);
    EXPECT_EQ(WinQueryWindow(select_day_dialog, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(select_day_dialog, QW_OWNER), main_frame);
    EXPECT_TRUE(WinIsWindowVisible(select_day_dialog));
    EXPECT_EQ(dialog.x, frame.x);
    // Window coordinates start at the bottom left and grow upwards, so y + cy is the top edge.
    // Equal x and equal tops place the dialog at the frame's top-left corner.
    EXPECT_EQ(dialog.y + dialog.cy, frame.y + frame.cy);
    EXPECT_TRUE(pm_test_in_front_of(select_day_dialog, main_frame));
    // Its rows and buttons stand whole below its own title bar, each
    // label clear of its field.
    SWP title = at(WinWindowFromID(select_day_dialog, FID_TITLEBAR));
    // The system menu lies just inside the frame, so its x gives the border's width. The controls
    // must then stay between border and dialog.cx - border, and below the title bar's lower edge.
    LONG border = at(WinWindowFromID(select_day_dialog, FID_SYSMENU)).x;
    for (USHORT id : {SELECT_MONTH_LABEL, SELECT_DAY_LABEL, SELECT_YEAR_LABEL, SELECT_MONTH_FIELD,
                      SELECT_DAY_OF_MONTH_FIELD, SELECT_YEAR_FIELD, USHORT(DID_OK), USHORT(DID_CANCEL)}) {
        SWP c = at(WinWindowFromID(select_day_dialog, id));
        EXPECT_GE(c.x, border) << id;
        EXPECT_GE(c.y, border) << id;
        EXPECT_LE(c.x + c.cx, dialog.cx - border) << id;
        EXPECT_LE(c.y + c.cy, title.y) << id;
    }
    for (auto [label, field] :
         {std::pair{SELECT_MONTH_LABEL, SELECT_MONTH_FIELD}, std::pair{SELECT_DAY_LABEL, SELECT_DAY_OF_MONTH_FIELD},
          std::pair{SELECT_YEAR_LABEL, SELECT_YEAR_FIELD}}) {
        SWP l = at(WinWindowFromID(select_day_dialog, label));
        EXPECT_LE(l.x + l.cx, at(WinWindowFromID(select_day_dialog, field)).x) << label;
    }

    // Roaming ends: back into the client, under the views.
    set_roaming(false);
    EXPECT_EQ(WinQueryWindow(select_day_dialog, QW_PARENT), main_client);
    EXPECT_EQ(at(select_day_dialog).x, 0);
    EXPECT_EQ(at(select_day_dialog).y, 0);

    // In a client large enough it stands inside, its title bar just below
    // the menu rows.
    WinSetWindowPos(main_frame, 0, frame.x - 100, frame.y - 100, frame.cx + 100, frame.cy + 100, SWP_MOVE | SWP_SIZE);
    settle();
    set_roaming(true);
    settle();
    SWP inside = at(main_client), menu = at(WinWindowFromID(main_frame, FID_MENU));
    dialog = at(select_day_dialog);
    EXPECT_EQ(WinQueryWindow(select_day_dialog, QW_PARENT), main_client);
    EXPECT_TRUE(WinIsWindowVisible(select_day_dialog));
    EXPECT_EQ(dialog.x, 0);
    EXPECT_GE(dialog.y, 0);
    EXPECT_EQ(dialog.y + dialog.cy, inside.cy);
    // The client's position is relative to the frame and the dialog's to the client, so the two y
    // values are added before comparing with the menu, which is placed in the frame.
    EXPECT_LE(inside.y + dialog.y + dialog.cy, menu.y);
    EXPECT_LE(dialog.cx, inside.cx);
}

TEST_F(Startup, BuildsTheWindowsInTheirPlaces)
{
    calendar.add_dated(1991, 1, 15, 14, 30, 15, 0, "Dentist", 15, 1);
    // Has to come before start(), which hands over the alarms of the day; entries left from
    // earlier would spoil the comparison with the exact list below.
    clear_alarm_service();
    ASSERT_EQ(start({"-r"}), -1);
    HWND main_client = client();
    EXPECT_EQ(WinQueryWindow(weekly_view, QW_OWNER), main_frame);
    EXPECT_EQ(WinQueryWindow(select_day_dialog, QW_OWNER), main_frame);
    EXPECT_EQ(WinQueryWindow(monthly_view, QW_OWNER), main_client);
    // Roaming: both views are the desktop's until switched back.
    EXPECT_EQ(WinQueryWindow(monthly_view, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(weekly_view, QW_PARENT), HWND_DESKTOP);
    // Parent and owner are separate relations. Roaming changes the parent, which a window is
    // placed in, while the owners checked above are the main window or its client even though the
    // views roam.
    set_roaming(false);
    EXPECT_EQ(WinQueryWindow(monthly_view, QW_PARENT), main_client);
    EXPECT_EQ(WinQueryWindow(weekly_view, QW_PARENT), main_client);
    EXPECT_EQ(WinQueryWindow(main_frame, QW_PARENT), HWND_DESKTOP);
    EXPECT_NE(WinQueryAccelTable(0, main_frame), 0u);
    EXPECT_NE(WinQueryAccelTable(0, monthly_view), 0u);
    EXPECT_NE(WinQueryAccelTable(0, weekly_view), 0u);
    EXPECT_TRUE(wide_screen);
    EXPECT_EQ(screen_width, 1280);
    for (HPOINTER pointer : icon_pointers)
        EXPECT_NE(pointer, 0u);

    // Today's reminders were written, and today's alarm handed over.
    EXPECT_NE(read_text(dir.file("VESPROT.RMD")).find("Dentist"), std::string::npos);
    // The entry at 14:30 rings fifteen minutes early, at 14:15, and the service gets that as
    // seconds since midnight: 14 * 3600 + 15 * 60 = 51300.
    EXPECT_EQ(alarm_service_entries(),
              (std::vector<std::pair<int32_t, std::string>>{{14 * 3600 + 15 * 60, "noctarby \"Dentist\""}}));
    EXPECT_EQ(view_month, 1);
    EXPECT_EQ(view_year, 1991);
}

TEST_F(Startup, TheMainWindowShowsItsNineMenusInRows)
{
    ASSERT_EQ(start(), -1);
    auto rows = pm_test_menu_rows(main_frame);
    std::vector<std::string> shown;
    for (auto &row : rows)
        shown.insert(shown.end(), row.begin(), row.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"File", "Search", "Views", "Window", "Options", "Alarm", "Month", "Exit",
                                               "F1=Help"}));
    EXPECT_EQ(rows.size(), 2u) << "at the template's width of 142 dialog units";
}

TEST_F(Startup, OptionSLeavesTheMonthlyViewOutAndMMinimizes)
{
    ASSERT_EQ(start({"-sm"}), -1);
    EXPECT_EQ(monthly_view, 0u);
    EXPECT_NE(weekly_view, 0u);
    EXPECT_FALSE(WinIsWindowVisible(main_frame));
    EXPECT_TRUE(pm_test_icon_shown(main_frame)); // as its minimize button leaves it
    SWP placed;
    WinQueryWindowPos(main_frame, &placed);
    // With SWP_RESTORE as the sole flag the zeros for place and size are not applied. The window
    // has to come back with the place and size that were noted while it was minimized.
    WinSetWindowPos(main_frame, 0, 0, 0, 0, 0, SWP_RESTORE);
    SWP restored;
    WinQueryWindowPos(main_frame, &restored);
    EXPECT_TRUE(WinIsWindowVisible(main_frame));
    EXPECT_EQ(std::vector<LONG>({restored.x, restored.y, restored.cx, restored.cy}),
              std::vector<LONG>({placed.x, placed.y, placed.cx, placed.cy}));
    // Commands that act on the monthly view do nothing then.
    WinPostMsg(client(), WM_COMMAND, MPFROMSHORT(731), MPFROM2SHORT(CMDSRC_MENU, 0));
    settle();
    EXPECT_EQ(view_month, 2);
}

} // namespace
