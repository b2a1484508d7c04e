// The Backup and Delete dialog from the main window: its fields, the
// commands it runs through the runner (recorded, and with the real
// skelborn and trambel), and what stops it.
#include "desktop/backup_delete.h"
#include "desktop/month_cells.h"
#include "desktop/tovin.h"
#include "desktop/utility_check.h"
#include "desktop/view_links.h"
#include "platform/kernel/command.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Stages = std::vector<std::vector<std::string>>;

// The dialog copies the calendar pair itself and then starts two tools through the command runner.
// By default a hook records those commands and answers for them, so tests can check the exact
// words and make a tool fail; use_real_tools switches to the built programs.
class BackupDelete : public Tovin {
protected:
    void SetUp() override
    {
        Tovin::SetUp();
        // The backup is copied in-process; the tools are answered.
        kernel_set_command_hook([this](const CommandLine &c) -> std::optional<int> {
            // Recorded before it is answered, so a tool that is made to fail still appears in
            // stages(). failing_tool is read at each call and can be set at any time before the
            // dialog runs.
            run_commands.push_back(c);
            return c.stages[0][0] == failing_tool ? 1 : 0;
        });
        // The hook alone is not enough: the dialog looks each tool up on PATH first and skips one
        // that it cannot find.
        provide_program("skelborn");
        provide_program("trambel");
    }
    // Opens the dialog with command `id` and runs `script` in it.
    void open_dialog(std::function<void(HWND)> script, USHORT id = CMD_DELETE_NOTES_ICONS)
    {
        // 812 is on no menu of its own; other programs send it.
        if (id == CMD_DELETE_NOTES_ICONS)
            ASSERT_TRUE(pm_test_pick_menu(main_frame, id));
        else
            WinPostMsg(client(), WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, 0));
        // The command is already in the queue, so the script runs after it, inside the dialog that
        // it opens. Set up in the other order, it could run on whatever window was in front.
        when_dialog_runs(std::move(script));
        settle();
    }
    static std::string field(HWND dialog, USHORT id) { return window_text(WinWindowFromID(dialog, id)); }
    // Ok with the fields as given (empty: as the dialog opened).
    void ok_with(const std::string &begin = "", const std::string &end = "", const std::string &name = "")
    {
        // The strings are copied into the script, because it runs later from the message loop.
        open_dialog([=](HWND dialog) {
            if (!begin.empty())
                WinSetDlgItemText(dialog, BEGIN_DATE_FIELD, begin.c_str());
            if (!end.empty())
                WinSetDlgItemText(dialog, END_DATE_FIELD, end.c_str());
            if (!name.empty())
                WinSetDlgItemText(dialog, BACKUP_NAME_FIELD, name.c_str());
            press(dialog, DID_OK);
        });
    }
    // The first stage of each recorded command as its separate words, so an argument with a blank
    // in it can be told from two arguments.
    Stages stages() const
    {
        Stages out;
        for (const CommandLine &c : run_commands)
            out.push_back(c.stages.at(0));
        return out;
    }
    // The built skelborn and trambel run in place of the answered ones.
    void use_real_tools()
    {
        // Without the hook nothing is added to run_commands any more, so tests that use the real
        // tools look at the calendar instead.
        kernel_set_command_hook({});
        std::filesystem::remove(stand_in("skelborn"));
        std::filesystem::remove(stand_in("trambel"));
        env.set("PATH", std::string(TOVIN_TOOLS_DIR) + ":/usr/bin:/bin");
    }
    // The backup pair of a base name holds what the calendar held.
    void expect_backup_of_calendar(const std::string &name)
    {
        // Compares with the calendar as it is now. That holds only while the tools are answered by
        // the hook; a real run prunes the calendar after the copy.
        EXPECT_EQ(read_text(dir.file(name + ".cal")), read_text(dir.file("tovin.cal"))) << name;
        EXPECT_EQ(read_text(dir.file(name + ".ind")), read_text(dir.file("tovin.ind"))) << name;
    }
    // The first word of the command that the hook answers with exit code 1.
    std::string failing_tool;
};

TEST_F(BackupDelete, TheFieldsOpenOnLastYear)
{
    ASSERT_EQ(start(), -1);
    struct Case {
        int year;
        std::string begin, end, name;
    };
    // Years are shown less 1900 and without a cut to two digits: in 2001 last year is 100, and the
    // name, "zeb19" with that number behind it, becomes zeb19100.
    for (const Case &c : std::vector<Case>{{1992, "1/1/91", "12/31/91", "zeb1991"},
                                           {2001, "1/1/100", "12/31/100", "zeb19100"},
                                           {2026, "1/1/125", "12/31/125", "zeb19125"}}) {
        hold_clock(local_moment(c.year, 6, 1, 10, 0));
        std::vector<std::string> seen;
        open_dialog([&](HWND dialog) {
            EXPECT_EQ(window_text(dialog), "Backup and Delete Function");
            seen = {field(dialog, BEGIN_DATE_FIELD), field(dialog, END_DATE_FIELD), field(dialog, BACKUP_NAME_FIELD)};
            press(dialog, DID_CANCEL);
        });
        EXPECT_EQ(seen, (std::vector<std::string>{c.begin, c.end, c.name})) << c.year;
    }
    // Cancel must not start a tool, whatever the fields hold.
    EXPECT_TRUE(run_commands.empty());
}

TEST_F(BackupDelete, OkCopiesThePairThenRunsSkelbornAndTrambel)
{
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    ok_with();
    // skelborn is given the dates as typed, trambel the icon keys of the same days: 1/1/91 is 565
    // and 12/31/91 is 565 + 364 = 929.
    EXPECT_EQ(stages(), (Stages{{"skelborn", "1/1/91", "12/31/91"}, {"trambel", "565", "929"}}));
    expect_backup_of_calendar("zeb1991");

    // The other menu item, a range over 29 February, years before 1990,
    // and a typed name that stays one argument.
    struct Case {
        std::string begin, end, name;
        Stages expected;
    };
    // 1992 begins at key 930, so 2/1/92 is 961 and 3/1/92, after the leap day, is 990. 1989 uses
    // 200 to 564. "26" is read as 2026, key 13349, one day after 12/31/125; the reversed range is
    // passed on as it stands.
    for (const Case &c : std::vector<Case>{
             {"2/1/92", "3/1/92", "feb", {{"skelborn", "2/1/92", "3/1/92"}, {"trambel", "961", "990"}}},
             {"1/1/89", "12/31/89", "old 89", {{"skelborn", "1/1/89", "12/31/89"}, {"trambel", "200", "564"}}},
             {"1/1/26", "12/31/125", "b", {{"skelborn", "1/1/26", "12/31/125"}, {"trambel", "13349", "13348"}}},
         }) {
        run_commands.clear();
        // Each case needs a name of its own, since a name in use would bring up the question about
        // replacing it.
        ok_with(c.begin, c.end, c.name);
        EXPECT_EQ(stages(), c.expected) << c.begin;
        expect_backup_of_calendar(c.name);
    }
    run_commands.clear();
    open_dialog(
        [](HWND dialog) {
            WinSetDlgItemText(dialog, BACKUP_NAME_FIELD, "other");
            press(dialog, DID_OK);
        },
        CMD_BACKUP_DELETE);
    // Command 812 must lead to the same dialog and the same two tools.
    EXPECT_EQ(stages().size(), 2u);
    expect_backup_of_calendar("other");
}

TEST_F(BackupDelete, ABadDateIsNamedAndNothingRuns)
{
    ASSERT_EQ(start(), -1);
    struct Case {
        std::string begin, end, field;
    };
    // In each case one date is wrong, by its month, day or year or by a missing part, and the box
    // has to name that field. February 29 fails for 1991 but is accepted for 1992 below.
    for (const Case &c : std::vector<Case>{{"13/1/91", "12/31/91", "Begin Date..."},
                                           {"1/1", "12/31/91", "Begin Date..."},
                                           {"2/29/91", "12/31/91", "Begin Date..."},
                                           {"1/1/91", "12/31", "End Date..."},
                                           {"1/1/91", "12/32/91", "End Date..."},
                                           {"1/1/91", "1/1/38", "End Date..."},
                                           {"1/1/79x", "1/1/91", "Begin Date..."}}) {
        pm_test_clear_message_boxes();
        ok_with(c.begin, c.end);
        // Both dates are checked before the first tool starts, so a bad End does not leave a
        // half-done run.
        EXPECT_TRUE(run_commands.empty()) << c.begin << " " << c.end;
        EXPECT_TRUE(saw_box("", "There is an error in the date field '" + c.field +
                                    "'. The format of the date  "
                                    "should be mm/dd/yy "))
            << c.begin << " " << c.end;
    }
    int m, d, y;
    EXPECT_TRUE(read_range_date("2/29/92", m, d, y));
    EXPECT_TRUE(read_range_date(" 12/ 31/ 137", m, d, y));
    // Years come back less 1900. 137, that is 2037, is still accepted, while "38" is refused
    // above.
    EXPECT_EQ(y, 137);
    EXPECT_TRUE(read_range_date("1/1/0", m, d, y));
    // A small number is taken as a year after 2000: 0 gives 100.
    EXPECT_EQ(y, 100);
    EXPECT_FALSE(read_range_date("1/1/79", m, d, y)); // 2079
}

TEST_F(BackupDelete, AFailedCopyStopsEverything)
{
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    // The folder does not exist, so the copy of the record file, the first of the two, already
    // fails.
    ok_with("", "", "missing/zeb");
    EXPECT_TRUE(stages().empty());
    EXPECT_TRUE(saw_box("", "The backup 'copy tovin.cal missing/zeb.cal' did not succeed. Nothing has been deleted."));

    // Without an index to copy the record file's copy is no backup.
    std::filesystem::rename(dir.file("tovin.ind"), dir.file("kept.ind"));
    pm_test_clear_message_boxes();
    ok_with("", "", "half");
    std::filesystem::rename(dir.file("kept.ind"), dir.file("tovin.ind"));
    EXPECT_TRUE(stages().empty());
    // The record file was copied by then and the index was not; a pair that is only half there
    // must stop the tools as well.
    EXPECT_TRUE(saw_box("", "The backup 'copy tovin.ind half.ind' did not succeed. Nothing has been deleted."));
}

// A backup onto the calendar in use, or onto the pair the tools prune, is
// refused before anything is copied: by name in either case, and through
// another name for the same file.
TEST_F(BackupDelete, ABackupOverACalendarItselfIsRefused)
{
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    // A second calendar beside the usual one, so that a backup can be aimed at either of them.
    ScratchCalendar shown(dir.path(), "shown.cal");
    // A hard link has a name of its own but is the same file, so comparing names cannot find it
    // out.
    ASSERT_EQ(link(dir.file("tovin.cal").c_str(), dir.file("alias.cal").c_str()), 0);
    // Only the index name leads to a calendar here; there is no pointer.cal. Both target names
    // have to be checked, not just the record file's.
    ASSERT_EQ(symlink("shown.ind", dir.file("pointer.ind").c_str()), 0);
    std::string cal = read_text(dir.file("tovin.cal")), ind = read_text(dir.file("tovin.ind"));
    std::string shown_cal = read_text(shown.path());
    struct Case {
        std::string name, target, calendar;
    };
    // "TOVIN" differs from the calendar's name only in case and is refused too, even where the
    // disk would keep the two apart.
    for (const Case &c : std::vector<Case>{{"tovin", "tovin.cal", "tovin.cal"},
                                           {"TOVIN", "TOVIN.cal", "tovin.cal"},
                                           {"alias", "alias.cal", "tovin.cal"},
                                           {"shown", "shown.cal", shown.path()},
                                           {"pointer", "pointer.ind", dir.file("shown.ind")}}) {
        run_commands.clear();
        pm_test_clear_message_boxes();
        ok_with("", "", c.name);
        EXPECT_TRUE(stages().empty()) << c.name;
        EXPECT_TRUE(saw_box("", "The backup file '" + c.target + "' is the calendar file '" + c.calendar +
                                    "' itself. Please choose another backup file name. Nothing has been deleted."))
            << c.name;
        // One box alone: the refusal comes in place of the question whether to replace the files,
        // which a Yes could get past.
        EXPECT_EQ(pm_test_message_boxes().size(), 1u) << c.name;
    }
    EXPECT_EQ(read_text(dir.file("tovin.cal")), cal);
    EXPECT_EQ(read_text(dir.file("tovin.ind")), ind);
    EXPECT_EQ(read_text(shown.path()), shown_cal);
    // Leaves the fixture's own calendar as the current one for what follows.
    TOVIN_set_data_file(calendar.path().c_str());
}

// Backup files that are there already are replaced only when the user
// says Yes; No, the default, copies and deletes nothing.
TEST_F(BackupDelete, ABackupNameInUseIsReplacedOnlyOnYes)
{
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    ok_with();
    std::string first_cal = read_text(dir.file("zeb1991.cal")), first_ind = read_text(dir.file("zeb1991.ind"));
    // The calendar now differs from its first backup. Without this, an overwrite would leave the
    // same bytes and go unnoticed.
    calendar.add_dated(1992, 1, 1, 9, 0, 10, 0, "Changed since");
    ScratchCalendar other(dir.path(), "work.cal");
    // Makes the fixture's calendar current again, so that work.cal is just another file in the
    // folder.
    TOVIN_set_data_file(calendar.path().c_str());
    std::string work = read_text(dir.file("work.cal"));
    // A record file without an index, for the question that names a single file.
    write_text(dir.file("lone.cal"), "mine");
    const std::string yes_no = ". To replace it and delete the range, press 'Yes'. To keep it and delete nothing, "
                               "press 'No'.";
    struct Case {
        std::string name;
        std::vector<ULONG> answers; // none: the default button
        std::string question;
    };
    for (const Case &c :
         std::vector<Case>{{"zeb1991", {}, "The backup files 'zeb1991.cal' and 'zeb1991.ind' already exist"},
                           {"ZEB1991", {MBID_NO}, "The backup files 'ZEB1991.cal' and 'ZEB1991.ind' already exist"},
                           {"work", {MBID_NO}, "The backup files 'work.cal' and 'work.ind' already exist"},
                           {"lone", {MBID_NO}, "The backup file 'lone.cal' already exists"}}) {
        run_commands.clear();
        pm_test_clear_message_boxes();
        // With no answer scripted the box gives its default button, which MB_DEFBUTTON2 makes the
        // second one, No.
        pm_test_script_message_boxes(c.answers);
        ok_with("", "", c.name);
        EXPECT_TRUE(stages().empty()) << c.name;
        ASSERT_EQ(pm_test_message_boxes().size(), 1u) << c.name;
        const auto &box = pm_test_message_boxes()[0];
        EXPECT_EQ(box.text.substr(0, c.question.size()), c.question) << c.name;
        EXPECT_EQ(box.caption, "");
        EXPECT_EQ(box.style, MB_YESNO | MB_DEFBUTTON2 | MB_WARNING);
        EXPECT_EQ(box.answer, MBID_NO) << c.name;
    }
    // The boxes are cleared in each round, so this is the one from the last case, "lone".
    EXPECT_EQ(pm_test_message_boxes()[0].text, "The backup file 'lone.cal' already exists" + yes_no);
    EXPECT_EQ(read_text(dir.file("zeb1991.cal")), first_cal);
    EXPECT_EQ(read_text(dir.file("zeb1991.ind")), first_ind);
    EXPECT_EQ(read_text(dir.file("work.cal")), work);
    EXPECT_EQ(read_text(dir.file("lone.cal")), "mine");
    // No must not create the missing half of the pair either.
    EXPECT_FALSE(file_exists(dir.file("lone.ind")));

    // Yes replaces the files there and makes the one that is missing.
    for (const std::string name : {"zeb1991", "lone"}) {
        run_commands.clear();
        pm_test_script_message_boxes({MBID_YES});
        ok_with("", "", name);
        EXPECT_EQ(stages().size(), 2u) << name;
        // The backup now equals the present calendar, with the entry added after the first run.
        expect_backup_of_calendar(name);
    }
}

// With the real tools: a second run under the same name would have put
// the pruned calendar over the only copy of what the first run deleted.
TEST_F(BackupDelete, ASecondRunKeepsTheFirstBackupOfThePrunedEntries)
{
    use_real_tools();
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Old meeting");
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    // Counts in whichever file is current, so the same call serves for the calendar and, after a
    // switch, for its backup.
    auto old_meeting = [] { return stored_records(sundry_dates_to_time_t(3, 14, 91, 0, 0)).size(); };
    ok_with();
    EXPECT_EQ(old_meeting(), 0u);
    pm_test_clear_message_boxes();
    // The name is taken now. The question is left unanswered, so the default No applies and the
    // pruned calendar is not copied over the backup.
    ok_with();
    EXPECT_EQ(pm_test_message_boxes().size(), 1u);
    TOVIN_set_data_file(dir.file("zeb1991.cal").c_str());
    // The entry is gone from the calendar, which makes this backup the only place that still has
    // it.
    EXPECT_EQ(old_meeting(), 1u);
    TOVIN_set_data_file(calendar.path().c_str());
}

TEST_F(BackupDelete, AToolThatFailsIsNamedAndStopsTheRest)
{
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    failing_tool = "skelborn";
    ok_with();
    // trambel must not start once skelborn has failed.
    EXPECT_EQ(stages(), (Stages{{"skelborn", "1/1/91", "12/31/91"}}));
    EXPECT_TRUE(saw_box("", "'skelborn 1/1/91 12/31/91' did not succeed: the calendar may be in use by another "
                            "program. Nothing more has been deleted; the backup is kept."));

    run_commands.clear();
    failing_tool = "trambel";
    // Another name is needed: zeb1991 exists from the run above, and the question about it would
    // be answered with No before any tool ran.
    ok_with("", "", "second");
    EXPECT_EQ(stages().size(), 2u);
    EXPECT_TRUE(saw_box("", "'trambel 565 929' did not succeed: the calendar may be in use by another program. "
                            "Nothing more has been deleted; the backup is kept."));
}

TEST_F(BackupDelete, AMissingToolIsNamedAndItsStepSkipped)
{
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    std::filesystem::remove(stand_in("skelborn"));
    pm_test_clear_message_boxes();
    ok_with();
    // A missing tool differs from a failing one: only its own step is left out, and trambel still
    // runs.
    EXPECT_EQ(stages(), (Stages{{"trambel", "565", "929"}}));
    EXPECT_TRUE(saw_box("", "The utility program 'skelborn.EXE' cannot be found. This program is required for the "
                            "proper execution of this program. Please place 'skelborn.EXE' in a subdirectory "
                            "referenced by the PATH environment variable."));
}

TEST_F(BackupDelete, HelpShowsItsTextAndTheDialogStays)
{
    ASSERT_EQ(start(), -1);
    open_dialog([](HWND dialog) {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(BACKUP_HELP_BUTTON), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        EXPECT_TRUE(WinIsWindowVisible(dialog));
        // Help does not close the dialog, so the script has to end it itself.
        press(dialog, DID_CANCEL);
    });
    EXPECT_TRUE(saw_box("", "The delete function allows one to delete a range of notes. All notes that are between "
                            "the date specified in the 'Begin Date...' field and the 'End Date...' field will be "
                            "deleted. The database files (TOVIN.CAL and TOVIN.IND) will be copied"));
    EXPECT_TRUE(run_commands.empty());
}

// With the real tools: the range's entries and icons go, the backup keeps
// them, and everything else stays.
TEST_F(BackupDelete, TheRealToolsPruneTheRangeAfterTheBackup)
{
    use_real_tools();
    // The entries and icons sit on the edges of the range: December 31 is its last day and must
    // go, January 1 of the next year must stay. As icon keys these are 929 and 930.
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Old meeting");
    calendar.add_dated(1991, 12, 31, 9, 0, 10, 0, "Old year's end");
    calendar.add_dated(1992, 1, 1, 9, 0, 10, 0, "New year");
    calendar.add_raw(icon_key(1, 1, 1991), 0, 0, "ICONICONICON", 0, 3);
    calendar.add_raw(icon_key(12, 31, 1991), 0, 0, "ICONICONICON", 0, 3);
    calendar.add_raw(icon_key(1, 1, 1992), 0, 0, "ICONICONICON", 0, 3);
    // A weekly item lies under its small weekday key, 3, which neither the dates nor the icon keys
    // from 565 to 929 reach.
    calendar.add_weekly_seconds(3, 9 * 3600, "Weekly");
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    pm_test_clear_message_boxes();
    ok_with();
    // No question is asked, as this backup name is still unused, and no tool reports a failure.
    EXPECT_TRUE(pm_test_message_boxes().empty());
    auto midnight = [](int m, int d, int y) { return sundry_dates_to_time_t(m, d, y - 1900, 0, 0); };
    EXPECT_TRUE(stored_records(midnight(3, 14, 1991)).empty());
    EXPECT_TRUE(stored_records(midnight(12, 31, 1991)).empty());
    EXPECT_TRUE(stored_records(icon_key(1, 1, 1991)).empty());
    EXPECT_TRUE(stored_records(icon_key(12, 31, 1991)).empty());
    EXPECT_EQ(stored_records(midnight(1, 1, 1992)).size(), 1u);
    EXPECT_EQ(stored_records(icon_key(1, 1, 1992)).size(), 1u);
    EXPECT_EQ(stored_records(3).size(), 1u);
    // The backup pair still holds the old year.
    TOVIN_set_data_file(dir.file("zeb1991.cal").c_str());
    // The copy was made before the tools ran, so what they removed is still in it.
    EXPECT_EQ(stored_records(midnight(3, 14, 1991)).size(), 1u);
    EXPECT_EQ(stored_records(icon_key(12, 31, 1991)).size(), 1u);
    TOVIN_set_data_file(calendar.path().c_str());
}

// The checks say "found" for what the runner would start: a file it
// cannot start is missing, and the system's own programs never come from
// the current directory.
TEST_F(BackupDelete, TheUtilityChecksFindWhatTheRunnerStarts)
{
    ASSERT_EQ(start(), -1);
    std::string bin = dir.make_dir("bin");
    for (const char *name : {"wimsel.cmd", "Quenotdy", "plain.cmd"}) {
        std::ofstream(bin + "/" + name) << "#!/bin/sh\n";
        // plain.cmd is readable but not executable, which is how a file can be there and still not
        // be startable.
        chmod((bin + "/" + name).c_str(), std::string(name) == "plain.cmd" ? 0644 : 0755);
    }
    std::ofstream(dir.file("skelborn")) << "#!/bin/sh\n";
    chmod(dir.file("skelborn").c_str(), 0755);
    env.set("PATH", bin);
    EXPECT_EQ(exists_file("wimsel.cmd", "r"), 1);
    EXPECT_EQ(exists_file("WIMSEL.CMD", "r"), 1);
    // The .exe is dropped and case is ignored, so this finds the file named Quenotdy.
    EXPECT_EQ(exists_file("quenotdy.exe", "r"), 1);
    EXPECT_EQ(exists_exe("quenotdy", "r"), 1);
    EXPECT_EQ(exists_file("plain.cmd", "r"), 0);
    EXPECT_EQ(exists_exe("skelborn", "r"), 0);
    EXPECT_EQ(exists_file("nothing.cmd", "r"), 0);
    env.unset("PATH");
    // Without a PATH there is nowhere to look, and the answer is "not found" even for a program
    // found before.
    EXPECT_EQ(exists_file("wimsel.cmd", "r"), 0);
    pm_test_clear_message_boxes();
    // Only the first word is looked up and named in the box; the argument "/p" is left out of
    // both.
    EXPECT_EQ(need_utility("wimsel.cmd /p"), 0);
    EXPECT_TRUE(saw_box("", "The utility program 'wimsel.cmd' cannot be found. This program is required for the "
                            "proper execution of this program. Please place 'wimsel.cmd' in a subdirectory "
                            "referenced by the PATH environment variable."));
    EXPECT_EQ(need_utility_exe("trambel 200 565"), 0);
}

} // namespace
