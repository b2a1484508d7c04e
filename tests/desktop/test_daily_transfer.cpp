// The daily view's Copy, Paste, Export, Print, Notes and day timer list as
// a user reaches them in the running program: the clipboard shared with
// other programs, the files and the printer queue, and the commands the
// runner is given.
#include "desktop/daily_transfer.h"
#include "desktop/daily_view.h"
#include "desktop/holiday_list.h"
#include "desktop/settings.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/kernel/paths.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;

// Works on daily views inside the test's own process: open() makes a view, menu() and button()
// give it commands, and field() and fields() read the outcome. External programs are small scripts
// written to `bin`, which are found once only_stand_ins() has set PATH.
class DailyTransfer : public Tovin {
protected:
    void SetUp() override
    {
        // Must come first, since the lines below use the environment and the directory of the base
        // fixture.
        Tovin::SetUp();
        // Notes accepts either spelling as its directory, so both are cleared; a value inherited
        // from the user's shell would spoil the test of the missing directory.
        env.unset("TOVIN.DIR");
        env.unset("TOVIN_DIR");
        bin = dir.make_dir("bin");
        // A fresh process has no holidays until it reads its list.
        std::memset(holiday_list, 0, sizeof holiday_list);
    }

    HWND open(int month, int day, int year)
    {
        // The view counts years from 1900: 1991 is passed as 91 and 2026 as 126.
        open_daily_view((int16_t)month, (int16_t)day, (int16_t)(year - 1900));
        settle();
        return latest_daily_view;
    }
    void menu(HWND view, USHORT id)
    {
        // WinSendMsg returns only when the handler is done, so a modal prompt runs and closes
        // inside this call. A test that expects one has to register its when_dialog_runs hook
        // beforehand.
        WinSendMsg(view, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        settle();
    }
    void button(HWND view, USHORT id)
    {
        WinSendMsg(view, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        settle();
    }
    static std::string field(HWND view, USHORT id) { return window_text(WinWindowFromID(view, id)); }
    static Lines fields(HWND view)
    {
        Lines out;
        // The same order as the lines that Copy writes and as the ids in type(), so one list of
        // six strings can be typed, read back and compared.
        for (USHORT id : {BEGIN_FIELD, END_FIELD, LINE1_FIELD, LINE2_FIELD, LINE3_FIELD, LEAD_FIELD})
            out.push_back(field(view, id));
        return out;
    }
    static void type(HWND view, const Lines &texts)
    {
        USHORT ids[] = {BEGIN_FIELD, END_FIELD, LINE1_FIELD, LINE2_FIELD, LINE3_FIELD, LEAD_FIELD};
        // A shorter list leaves the remaining fields as they were; a list may not hold more than
        // the six texts that `ids` has room for.
        for (size_t i = 0; i < texts.size(); ++i)
            WinSetDlgItemText(view, ids[i], texts[i].c_str());
    }
    static std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
    static void other_program_copies(const std::string &text)
    {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
    void program(const std::string &name, const std::string &script)
    {
        // Written into `bin` under the bare command name and then made executable, without which a
        // search of PATH could not run it.
        write_text(bin + "/" + name, "#!/bin/sh\n" + script);
        chmod((bin + "/" + name).c_str(), 0755);
    }
    // PATH holds only the test's stand-ins and the system's tools.
    void only_stand_ins(const std::string &extra = "") { env.set("PATH", bin + extra + ":/usr/bin:/bin"); }

    std::string bin;
};

TEST_F(DailyTransfer, CopyPutsTheSixFieldsOnTheClipboard)
{
    ASSERT_EQ(start(), -1);
    HWND view = open(3, 14, 1991);
    type(view, {"9:30a", "10:00a", "Meeting", "with Ann", "", "10"});
    sounds.clear();
    menu(view, CMD_COPY);
    // The empty third line still gets its line end. There are six lines whatever the fields hold,
    // and the position alone tells which field a line belongs to.
    EXPECT_EQ(clipboard(), "9:30a\n10:00a\nMeeting\nwith Ann\n\n10\n");
    EXPECT_EQ(count_beeps(10000, 10), 1);
    // Fields at their limits: all of every field, no cut and no overrun.
    std::string line(70, 'w'), time(32, '7');
    // Three texts of 32 and three of 70 characters, each with a line end, make 3 * 33 + 3 * 71 =
    // 312 characters on the clipboard.
    type(view, {time, time, line, line, line, time});
    menu(view, CMD_COPY);
    EXPECT_EQ(clipboard(), time + "\n" + time + "\n" + line + "\n" + line + "\n" + line + "\n" + time + "\n");
}

TEST_F(DailyTransfer, PasteTable)
{
    ASSERT_EQ(start(), -1);
    HWND view = open(3, 14, 1991);
    struct Case {
        const char *name;
        std::string clip;
        Lines before, after;
    };
    const Lines blank = {"", "", "", "", "", "10"};
    // Text in Copy's six-line form fills the six fields in order, and its empty lines empty their
    // fields. The two plain lines go to LINE1 and LINE2 and leave the rest alone. A text without
    // any line end changes nothing.
    const std::vector<Case> cases = {
        {"Copy's text", "9:30a\n10:00a\nMeeting\n\n\n10\n", blank, {"9:30a", "10:00a", "Meeting", "", "", "10"}},
        {"CR LF lines",
         "Buy milk\r\nand bread\r\n",
         {"1:00p", "", "", "", "keep", "5"},
         {"1:00p", "", "Buy milk", "and bread", "keep", "5"}},
        {"a single line without a line end", "just this", {"", "", "old", "", "", "10"}, {"", "", "old", "", "", "10"}},
        {"Copy's text with an empty Begin",
         "\n11:00a\nTea\n\n\n0\n",
         {"9:00a", "", "x", "y", "z", "10"},
         {"", "11:00a", "Tea", "", "", "0"}},
    };
    for (const Case &c : cases) {
        // Sets the six fields anew, so nothing carries over from the case before, and fields that
        // Paste must not touch have a known content.
        type(view, c.before);
        other_program_copies(c.clip);
        menu(view, CMD_PASTE);
        EXPECT_EQ(fields(view), c.after) << c.name;
        EXPECT_EQ(clipboard(), c.clip) << c.name << ": the clipboard keeps the text";
    }
    // Shift+Ins and the control message of another process paste as well.
    other_program_copies("Ring the plumber\n");
    // The last case left "Tea" in LINE1_FIELD, so the new text can only have come from this key.
    pm_test_key(view, KC_SHIFT, 0, VK_INSERT);
    settle();
    EXPECT_EQ(field(view, LINE1_FIELD), "Ring the plumber");
}

TEST_F(DailyTransfer, ARoundTripWithAnEmptyBeginIntoAnotherView)
{
    ASSERT_EQ(start(), -1);
    HWND first = open(3, 14, 1991), second = open(3, 15, 1991);
    // Without two separate windows the paste would land in the view that was copied from, and the
    // comparison would hold even if nothing was pasted.
    ASSERT_NE(first, second);
    type(first, {"", "", "Call Bob", "about the car", "", "25"});
    menu(first, CMD_COPY);
    menu(second, CMD_PASTE);
    // The clipboard holds "\n\nCall Bob\nabout the car\n\n25\n" in between. The two leading line
    // ends must count as empty Begin and End fields, or the text would slide up into them.
    EXPECT_EQ(fields(second), (Lines{"", "", "Call Bob", "about the car", "", "25"}));
}

// Opens a day with two holidays and two entries and keeps the expected text once, in `shown` and
// exported(), so that the list, the file and the printer's input are measured against the same
// lines.
class DayListOut : public DailyTransfer {
protected:
    void SetUp() override
    {
        DailyTransfer::SetUp();
        // The first line holds for any year, the second for 1991 only. The list shows them the
        // other way round, the dated one on top. The file and the entries are in place before
        // start().
        write_text(dir.file("holiday.lst"), "3/14/* Pi Day\n3/14/1991 Staff party\n");
        calendar.add_dated(1991, 3, 14, 9, 0, 10, 30, "Dentist", 15, 1, "bring the card", "");
        calendar.add_dated(1991, 3, 14, 10, 0, 11, 0, "Call Bob", 0, 0);
        ASSERT_EQ(start(), -1);
        view = open(3, 14, 1991);
        title = "Thursday, March 14 , 1991 '" + calendar.path() + "'";
    }
    // Holidays come before the timed entries, and an entry's second text line is indented to stand
    // below its first. Call Bob, added with zeros at the end, shows N where Dentist has a space.
    const Lines shown = {"Staff party", "Pi Day", " 9:00a- 10:30a-15 Dentist", "                  bring the card",
                         "10:00a-N11:00a-0  Call Bob\xFB"};
    // The export's text: the title and the lines as shown.
    std::string exported() const
    {
        // The last line has a line end too, so the comparison also catches one that is missing or
        // doubled at the end of the output.
        std::string text = title + "\n";
        for (const std::string &line : shown)
            text += line + "\n";
        return text;
    }
    HWND view = 0;
    std::string title;
};

TEST_F(DayListOut, ExportWritesTheTitleAndTheListAsShown)
{
    // Checked first, so that a difference found in the file below belongs to the export and not to
    // the list.
    ASSERT_EQ(list_lines(view, ENTRY_LIST), shown);
    pm_test_clear_message_boxes();
    save_day_list("Day.Txt", view);
    // The typed name keeps its case.
    EXPECT_EQ(read_text(dir.file("Day.Txt")), exported());
    EXPECT_FALSE(file_exists(dir.file("DAY.TXT")));
    EXPECT_TRUE(pm_test_message_boxes().empty());
}

TEST_F(DayListOut, TheExportAndPrinterPromptsOfTheMenu)
{
    // This lp stores its standard input, which makes the text sent to the printer readable as a
    // file.
    program("lp", "cat > " + dir.file("printed") + "\n");
    program("lpstat", "exit 0\n");
    only_stand_ins();
    std::string prompt_title, preset;
    // The title is copied inside the hook because the prompt is gone by the time menu() returns.
    when_dialog_runs([&](HWND prompt) {
        prompt_title = window_text(prompt);
        WinSetDlgItemText(prompt, PROMPT_FIELD, "Export.Lst");
        press(prompt, DID_OK);
    });
    menu(view, CMD_EXPORT_ASCII);
    EXPECT_EQ(prompt_title, "Calendar Facility");
    EXPECT_EQ(read_text(dir.file("Export.Lst")), exported());
    // Print offers LPT1.
    when_dialog_runs([&](HWND prompt) {
        // The preset is read and left unchanged, so OK prints under the name that the prompt
        // itself offered.
        preset = window_text(WinWindowFromID(prompt, PROMPT_FIELD));
        press(prompt, DID_OK);
    });
    menu(view, CMD_PRINT);
    EXPECT_EQ(preset, "LPT1");
    EXPECT_EQ(read_text(dir.file("printed")), exported());
    // Cancel writes nothing.
    when_dialog_runs([&](HWND prompt) {
        WinSetDlgItemText(prompt, PROMPT_FIELD, "never.txt");
        press(prompt, DID_CANCEL);
    });
    menu(view, CMD_EXPORT_ASCII);
    // A name had been typed before Cancel, so a prompt that ignored the button would have left
    // this file behind.
    EXPECT_FALSE(file_exists(dir.file("never.txt")));
}

TEST_F(DayListOut, AFileThatCannotBeWrittenSaysWhy)
{
    pm_test_clear_message_boxes();
    sounds.clear();
    save_day_list("no such dir/day.txt", view);
    // Failure sounds for 100, where a successful Copy sounds for 10, so the length tells the two
    // apart.
    EXPECT_EQ(count_beeps(10000, 100), 1);
    EXPECT_TRUE(saw_box("Warning", "The list could not be written to the file 'no such dir/day.txt': No such file"));
}

TEST_F(DayListOut, PrintSendsTheSameTextToThePrinterQueue)
{
    program("lp", "echo \"$@\" > " + dir.file("lp.args") + "\ncat > " + dir.file("printed") + "\n");
    program("lpstat", "exit 0\n");
    only_stand_ins();
    save_day_list("lpt1", view);
    EXPECT_EQ(read_text(dir.file("printed")), exported());
    // The name typed as "lpt1" reaches lp in capitals as the queue. It is taken for a device, so
    // no file of that name may appear either.
    EXPECT_EQ(read_text(dir.file("lp.args")), "-d LPT1\n");
    EXPECT_FALSE(file_exists(dir.file("lpt1")));

    // Without lp the box says that printing is not set up.
    std::filesystem::remove(bin + "/lp");
    pm_test_clear_message_boxes();
    sounds.clear();
    save_day_list("PRN", view);
    EXPECT_EQ(count_beeps(10000, 100), 1);
    EXPECT_TRUE(saw_box("Warning", "The list could not be printed on PRN: printing is not set up"));
}

TEST_F(DailyTransfer, NotesOpenTheDaysFileInTheEditor)
{
    std::string cal = dir.make_dir("cal");
    program("e", "exit 0\n");
    only_stand_ins();
    kernel_set_drive('D', dir.path());
    // The drive letter is mapped to the test directory, and "CAL" has to find the directory that
    // was made as "cal".
    env.set("TOVIN.DIR", "D:\\CAL");
    ASSERT_EQ(start(), -1);
    button(open(3, 4, 1991), NOTES_BUTTON);
    button(open(2, 9, 2026), NOTES_BUTTON);
    // The mapping is undone before the assertions, because a failing ASSERT leaves the test at
    // once and would keep drive D set for later tests.
    kernel_set_drive('D', "");
    ASSERT_EQ(run_commands.size(), 2u);
    EXPECT_EQ(run_commands[0].stages, (std::vector<Lines>{{"e", cal + "/030491"}}));
    EXPECT_TRUE(run_commands[0].detached);
    EXPECT_EQ(run_commands[0].title, "Notes for 03/04/91");
    // The file name is month, day and year less 1900. Month and day have two digits, but the year
    // is not cut: 2026 gives 126 and so a name of seven digits.
    EXPECT_EQ(run_commands[1].stages, (std::vector<Lines>{{"e", cal + "/0209126"}}));
    EXPECT_EQ(run_commands[1].title, "Notes for 02/09/126");
}

TEST_F(DailyTransfer, NotesWithoutTheDirectoryOrTheEditorSaySo)
{
    only_stand_ins();
    ASSERT_EQ(start(), -1);
    HWND view = open(3, 4, 1991);
    pm_test_clear_message_boxes();
    sounds.clear();
    button(view, NOTES_BUTTON);
    EXPECT_TRUE(saw_box("Help Creation Error", "Notes facility is not Available. Please set the environment "
                                               "variable TOVIN.DIR in your C:\\CONFIG.SYS file to tell TOVINwhere"));
    EXPECT_TRUE(sounds.empty());
    // With the directory set, the search for the editor is the next step that can fail; no script
    // named epm was written to `bin`.
    env.set("TOVIN_DIR", dir.path());
    snprintf(editor_name, sizeof editor_name, "%s", "epm");
    button(view, NOTES_BUTTON);
    EXPECT_TRUE(saw_box("", "The utility program 'epm.EXE' cannot be found."));
    EXPECT_TRUE(run_commands.empty());
}

// Lets the real GASTOMIR run on a small schedule, with the hook noting each command line before it
// passes it on.
class DayTimer : public DailyTransfer {
protected:
    void SetUp() override
    {
        DailyTransfer::SetUp();
        // Three of the four lines apply to Thursday, March 14, 1991: the daily one, the one for
        // thu and the one dated mar 14. The % splits its text in two, so they yield four list
        // lines.
        write_text(dir.file("vesprot.adm"), "* * * * * * * daily backup\n"
                                            "9 0 * thu * * * thursday meeting%bring slides\n"
                                            "0 0 * * mar 14 1991 pi party\n"
                                            "0 0 * * mar 15 1991 another day\n");
        std::string tools = std::filesystem::path(GASTOMIR_PROGRAM).parent_path().string();
        // The leading colon is needed because the text is joined directly behind `bin`, so scripts
        // there are found before the real tools.
        only_stand_ins(":" + tools);
        env.unset("DPATH");
        calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Dentist", 15, 1);
        // GASTOMIR itself runs; every command is still recorded.
        kernel_set_command_hook([this](const CommandLine &c) -> std::optional<int> {
            run_commands.push_back(c);
            return std::nullopt;
        });
        ASSERT_EQ(start(), -1);
        view = open(3, 14, 1991);
    }
    HWND view = 0;
};

TEST_F(DayTimer, AppendsGastomirsLinesBelowTheEntries)
{
    menu(view, CMD_DAY_TIMER_LIST);
    ASSERT_EQ(run_commands.size(), 1u);
    // The date opened by the fixture in the program's terms: year 91, and weekday 4 for Thursday
    // when Sunday counts as 0.
    EXPECT_EQ(run_commands[0].text(), "gastomir -m3 -d14 -y91 -w4");
    const Lines once = {" 9:00a- 10:00a-15 Dentist", "daily backup", "thursday meeting", "bring slides", "pi party"};
    EXPECT_EQ(list_lines(view, ENTRY_LIST), once);
    // Twice lists them twice.
    menu(view, CMD_DAY_TIMER_LIST);
    // One entry and four timer lines make five; the second run adds its four below them, nine in
    // all.
    EXPECT_EQ(list_lines(view, ENTRY_LIST).size(), once.size() + 4);
    // The list goes out with the export.
    save_day_list("out.txt", view);
    // The end of the first run directly followed by the start of the second can occur only if the
    // second was appended.
    EXPECT_NE(read_text(dir.file("out.txt")).find("\npi party\ndaily backup\n"), std::string::npos);
}

TEST_F(DayTimer, NothingFromAFailedOrMissingGastomir)
{
    // An old day's list is never shown under this day.
    write_text(dir.file("$tovin$.$$$"), "an old day's line\n");
    // Called without the tools directory this time, so the PATH set up by the fixture is replaced
    // and GASTOMIR is no longer on it.
    only_stand_ins();
    sounds.clear();
    menu(view, CMD_DAY_TIMER_LIST);
    EXPECT_EQ(list_lines(view, ENTRY_LIST), (Lines{" 9:00a- 10:00a-15 Dentist"}));
    EXPECT_EQ(count_beeps(10000, 100), 1);
    EXPECT_FALSE(file_exists(dir.file("$tovin$.$$$")));
    // A GASTOMIR that fails lists nothing either.
    program("gastomir", "echo 'half a list' > '$tovin$.$$$'\nexit 1\n");
    // The script leaves a readable partial file and then exits with 1, so only the exit code tells
    // that its line must not be listed.
    menu(view, CMD_DAY_TIMER_LIST);
    EXPECT_EQ(list_lines(view, ENTRY_LIST), (Lines{" 9:00a- 10:00a-15 Dentist"}));
    // `sounds` was not cleared in between, so two means one beep for each of the failures.
    EXPECT_EQ(count_beeps(10000, 100), 2);
}

} // namespace
