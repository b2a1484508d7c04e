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

class BackupDelete : public Tovin {
protected:
    void SetUp() override
    {
        Tovin::SetUp();
        // Copies run for real; every other program is answered.
        kernel_set_command_hook([this](const CommandLine &c) -> std::optional<int> {
            run_commands.push_back(c);
            if (c.stages.size() == 1 && c.stages[0].size() && c.stages[0][0] == "copy" && !copy_answer)
                return std::nullopt;
            if (c.stages[0][0] == "copy")
                return copy_answer;
            return c.stages[0][0] == failing_tool ? 1 : 0;
        });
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
        when_dialog_runs(std::move(script));
        settle();
    }
    static std::string field(HWND dialog, USHORT id) { return window_text(WinWindowFromID(dialog, id)); }
    // Ok with the fields as given (empty: as the dialog opened).
    void ok_with(const std::string &begin = "", const std::string &end = "", const std::string &name = "")
    {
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
    Stages stages() const
    {
        Stages out;
        for (const CommandLine &c : run_commands)
            out.push_back(c.stages.at(0));
        return out;
    }
    std::optional<int> copy_answer;
    std::string failing_tool;
};

TEST_F(BackupDelete, TheFieldsOpenOnLastYear)
{
    ASSERT_EQ(start(), -1);
    struct Case {
        int year;
        std::string begin, end, name;
    };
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
    EXPECT_TRUE(run_commands.empty());
}

TEST_F(BackupDelete, OkCopiesThePairThenRunsSkelbornAndTrambel)
{
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    ok_with();
    EXPECT_EQ(stages(), (Stages{{"copy", "tovin.cal", "zeb1991.cal"},
                                {"copy", "tovin.ind", "zeb1991.ind"},
                                {"skelborn", "1/1/91", "12/31/91"},
                                {"trambel", "565", "929"}}));
    EXPECT_EQ(read_text(dir.file("zeb1991.cal")), read_text(dir.file("tovin.cal")));
    EXPECT_TRUE(file_exists(dir.file("zeb1991.ind")));

    // The other menu item, a range over 29 February, years before 1990,
    // and a typed name that stays one argument.
    struct Case {
        std::string begin, end, name;
        Stages expected;
    };
    for (const Case &c : std::vector<Case>{
             {"2/1/92", "3/1/92", "feb", {{"copy", "tovin.cal", "feb.cal"}, {"copy", "tovin.ind", "feb.ind"},
                                          {"skelborn", "2/1/92", "3/1/92"}, {"trambel", "961", "990"}}},
             {"1/1/89", "12/31/89", "old 89", {{"copy", "tovin.cal", "old 89.cal"}, {"copy", "tovin.ind", "old 89.ind"},
                                               {"skelborn", "1/1/89", "12/31/89"}, {"trambel", "200", "564"}}},
             {"1/1/26", "12/31/125", "b", {{"copy", "tovin.cal", "b.cal"}, {"copy", "tovin.ind", "b.ind"},
                                          {"skelborn", "1/1/26", "12/31/125"}, {"trambel", "13349", "13348"}}},
         }) {
        run_commands.clear();
        ok_with(c.begin, c.end, c.name);
        EXPECT_EQ(stages(), c.expected) << c.begin;
    }
    run_commands.clear();
    open_dialog(
        [](HWND dialog) {
            WinSetDlgItemText(dialog, BACKUP_NAME_FIELD, "other");
            press(dialog, DID_OK);
        },
        CMD_BACKUP_DELETE);
    EXPECT_EQ(stages().size(), 4u);
}

TEST_F(BackupDelete, ABadDateIsNamedAndNothingRuns)
{
    ASSERT_EQ(start(), -1);
    struct Case {
        std::string begin, end, field;
    };
    for (const Case &c : std::vector<Case>{{"13/1/91", "12/31/91", "Begin Date..."},
                                           {"1/1", "12/31/91", "Begin Date..."},
                                           {"2/29/91", "12/31/91", "Begin Date..."},
                                           {"1/1/91", "12/31", "End Date..."},
                                           {"1/1/91", "12/32/91", "End Date..."},
                                           {"1/1/91", "1/1/38", "End Date..."},
                                           {"1/1/79x", "1/1/91", "Begin Date..."}}) {
        pm_test_clear_message_boxes();
        ok_with(c.begin, c.end);
        EXPECT_TRUE(run_commands.empty()) << c.begin << " " << c.end;
        EXPECT_TRUE(saw_box("", "There is an error in the date field '" + c.field + "'. The format of the date  "
                                "should be mm/dd/yy "))
            << c.begin << " " << c.end;
    }
    int m, d, y;
    EXPECT_TRUE(read_range_date("2/29/92", m, d, y));
    EXPECT_TRUE(read_range_date(" 12/ 31/ 137", m, d, y));
    EXPECT_EQ(y, 137);
    EXPECT_TRUE(read_range_date("1/1/0", m, d, y));
    EXPECT_EQ(y, 100);
    EXPECT_FALSE(read_range_date("1/1/79", m, d, y)); // 2079
}

TEST_F(BackupDelete, AFailedOrShortCopyStopsEverything)
{
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    copy_answer = 1;
    ok_with();
    EXPECT_EQ(stages(), (Stages{{"copy", "tovin.cal", "zeb1991.cal"}}));
    EXPECT_TRUE(saw_box("", "The backup 'copy tovin.cal zeb1991.cal' did not succeed. Nothing has been deleted."));

    // A copy that says it worked but left a shorter file.
    run_commands.clear();
    copy_answer = 0;
    write_text(dir.file("short.cal"), "x");
    ok_with("", "", "short");
    EXPECT_EQ(stages(), (Stages{{"copy", "tovin.cal", "short.cal"}}));

    // A backup onto the calendar itself is no backup.
    run_commands.clear();
    copy_answer.reset();
    ok_with("", "", "tovin");
    EXPECT_EQ(stages(), (Stages{{"copy", "tovin.cal", "tovin.cal"}}));
}

TEST_F(BackupDelete, AToolThatFailsIsNamedAndStopsTheRest)
{
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    failing_tool = "skelborn";
    ok_with();
    EXPECT_EQ(stages(), (Stages{{"copy", "tovin.cal", "zeb1991.cal"},
                                {"copy", "tovin.ind", "zeb1991.ind"},
                                {"skelborn", "1/1/91", "12/31/91"}}));
    EXPECT_TRUE(saw_box("", "'skelborn 1/1/91 12/31/91' did not succeed: the calendar may be in use by another "
                            "program. Nothing more has been deleted; the backup is kept."));

    run_commands.clear();
    failing_tool = "trambel";
    ok_with();
    EXPECT_EQ(stages().size(), 4u);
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
    EXPECT_EQ(stages(), (Stages{{"copy", "tovin.cal", "zeb1991.cal"},
                                {"copy", "tovin.ind", "zeb1991.ind"},
                                {"trambel", "565", "929"}}));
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
    kernel_set_command_hook({});
    std::filesystem::remove(stand_in("skelborn"));
    std::filesystem::remove(stand_in("trambel"));
    env.set("PATH", std::string(TOVIN_TOOLS_DIR) + ":/usr/bin:/bin");
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Old meeting");
    calendar.add_dated(1991, 12, 31, 9, 0, 10, 0, "Old year's end");
    calendar.add_dated(1992, 1, 1, 9, 0, 10, 0, "New year");
    calendar.add_raw(icon_key(1, 1, 1991), 0, 0, "ICONICONICON", 0, 3);
    calendar.add_raw(icon_key(12, 31, 1991), 0, 0, "ICONICONICON", 0, 3);
    calendar.add_raw(icon_key(1, 1, 1992), 0, 0, "ICONICONICON", 0, 3);
    calendar.add_weekly_seconds(3, 9 * 3600, "Weekly");
    hold_clock(local_moment(1992, 6, 1, 10, 0));
    ASSERT_EQ(start(), -1);
    pm_test_clear_message_boxes();
    ok_with();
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
        chmod((bin + "/" + name).c_str(), std::string(name) == "plain.cmd" ? 0644 : 0755);
    }
    std::ofstream(dir.file("skelborn")) << "#!/bin/sh\n";
    chmod(dir.file("skelborn").c_str(), 0755);
    env.set("PATH", bin);
    EXPECT_EQ(exists_file("wimsel.cmd", "r"), 1);
    EXPECT_EQ(exists_file("WIMSEL.CMD", "r"), 1);
    EXPECT_EQ(exists_file("quenotdy.exe", "r"), 1);
    EXPECT_EQ(exists_exe("quenotdy", "r"), 1);
    EXPECT_EQ(exists_file("plain.cmd", "r"), 0);
    EXPECT_EQ(exists_exe("skelborn", "r"), 0);
    EXPECT_EQ(exists_file("nothing.cmd", "r"), 0);
    env.unset("PATH");
    EXPECT_EQ(exists_file("wimsel.cmd", "r"), 0);
    pm_test_clear_message_boxes();
    EXPECT_EQ(need_utility("wimsel.cmd /p"), 0);
    EXPECT_TRUE(saw_box("", "The utility program 'wimsel.cmd' cannot be found. This program is required for the "
                            "proper execution of this program. Please place 'wimsel.cmd' in a subdirectory "
                            "referenced by the PATH environment variable."));
    EXPECT_EQ(need_utility_exe("trambel 200 565"), 0);
}

} // namespace
