/*
 * Runs the reminder writer on a scratch calendar under a held clock and compares the text it
 * leaves in VESPROT.RMD character for character. A test adds records, fixes the moment, rewrites
 * the file and reads it back. The fixture collects the sounds played meanwhile, so a failure that
 * shows as a beep or an alarm can be checked too. Where the lines must also work as a schedule,
 * they are compiled again and matched against a day.
 */
#include "desktop/reminder_writer.h"

#include "desktop/data_file_rule.h"
#include "desktop/today.h"
#include "desktop_fixture.h"
#include "platform/kernel/sound.h"
#include "tools/schedule_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class ReminderWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink stores into this fixture, so TearDown has to take it out before the fixture is
        // gone.
        kernel_set_sound_sink([this](const SoundEvent &e) { sounds.push_back(e); });
        // "C:\VESPROT.RMD" is the home directory's file.
        env.set("HOME", dir.path());
        env.unset("USER.DATA");
        env.unset("USER_DATA");
    }
    void TearDown() override
    {
        kernel_set_sound_sink({});
        release_clock();
    }

    // The clock stays held until TearDown. The text returned is that of the home directory's file,
    // so a test that expects the file elsewhere calls write_reminder_file itself.
    std::string rewrite_at(int64_t moment)
    {
        hold_clock(moment);
        write_reminder_file();
        return read_text(dir.file("VESPROT.RMD"));
    }

    ScopedTz zone;
    TempDir dir;
    ScopedEnv env;
    ScratchCalendar calendar{dir.path()};
    std::vector<SoundEvent> sounds;
};

// How many lines of a schedule text the schedule syntax takes as due on
// a day, and how many it takes at all.
std::pair<int, int> due_lines(const std::string &text, const schedule_day &day)
{
    schedule_list list;
    EXPECT_TRUE(init(list));
    EXPECT_TRUE(compile_schedule(list, text));
    EXPECT_TRUE(end_list(list));
    int due = 0, valid = 0;
    const unsigned char *pos = list.list;
    while (*pos != CODE_END) {
        int flag = 0;
        const char *command;
        // match_entry returns where the next entry starts; an entry counts as due when flag is
        // still 0 afterwards.
        pos = match_entry(pos, day, flag, command);
        ++valid;
        due += flag == 0;
    }
    return {due, valid};
}

} // namespace

TEST_F(ReminderWriter, DatedAndWeeklyLinesOfToday)
{
    // Thursday 14 March 1991.
    calendar.add_dated(1991, 3, 14, 10, 0, 11, 0, "Meeting", 10, 1);
    // 0:05 less 10 minutes of lead is 23:55 of the day before, hence 3 13 in the line. The last
    // argument is 0 and the line is still written, whereas a weekly record with 0 is left out.
    calendar.add_dated(1991, 3, 14, 0, 5, 0, 30, "Early", 10, 0);
    // The quotes, the percent sign, the control character and the tab each become one space, which
    // makes three in a row after 100.
    calendar.add_dated(1991, 3, 14, 12, 0, 13, 0, "Say \"hi\" 100% \x07now\tplease", 0, 1);
    calendar.add_dated(1991, 3, 15, 9, 0, 10, 0, "Tomorrow", 10, 1);
    calendar.add_weekly_local(1991, 3, 7, 8, 30, 9, 0, "Gym", 5, 1);
    // Weekdays count from Sunday as 1, so 5 is Thursday and 6 is Friday.
    calendar.add_weekly_seconds(5, 9 * 3600, "Standup", 1);
    calendar.add_weekly_seconds(5, 10 * 3600, "Alarm off", 0);
    calendar.add_weekly_local(1991, 3, 7, 18, 0, 19, 0, "Also off", 0, 0);
    calendar.add_weekly_seconds(6, 9 * 3600, "Friday", 1);

    std::string text = rewrite_at(local_moment(1991, 3, 14, 0, 0, 30));
    // Dated lines come before weekly ones, each group in the order added and not by time. The
    // weekly lines name no date, so they fit only the day of the rewrite.
    EXPECT_EQ(text, "9 50 * * 3 14 91 REMINDER \"Meeting\"\n"
                    "23 55 * * 3 13 91 REMINDER \"Early\"\n"
                    "12 0 * * 3 14 91 REMINDER \"Say  hi  100   now please\"\n"
                    "8 25 * * * * *  REMINDER \"\xE4-Gym\"\n"
                    "9 0 * * * * *  REMINDER \"Standup\"\n");
    EXPECT_EQ(today.tm_mday, 14);
    EXPECT_TRUE(sounds.empty());

    // Every line is valid schedule syntax; all but the one of yesterday
    // are due today.
    EXPECT_EQ(due_lines(text, {2, 4, 3, 14, 91}), std::make_pair(4, 5));
}

TEST_F(ReminderWriter, YearsFrom2000OnAreWrittenInFull)
{
    calendar.add_dated(2026, 1, 2, 9, 0, 10, 0, "New year's work", 0, 1);
    // Midnight less 15 minutes falls in 1999, which is written with two digits.
    calendar.add_dated(2000, 1, 1, 0, 0, 1, 0, "Millennium", 15, 1);
    EXPECT_EQ(rewrite_at(local_moment(2026, 1, 2, 8, 0)), "9 0 * * 1 2 2026 REMINDER \"New year's work\"\n");
    EXPECT_EQ(due_lines(read_text(dir.file("VESPROT.RMD")), {1, 5, 1, 2, 126}), std::make_pair(1, 1));
    EXPECT_EQ(rewrite_at(local_moment(2000, 1, 1, 0, 0)), "23 45 * * 12 31 99 REMINDER \"Millennium\"\n");
}

TEST_F(ReminderWriter, EmptyDayGivesAnEmptyFile)
{
    write_text(dir.file("VESPROT.RMD"), "9 0 * * * * *  REMINDER \"stale\"\n");
    calendar.add_dated(1991, 3, 15, 9, 0, 10, 0, "Tomorrow");
    EXPECT_EQ(rewrite_at(local_moment(1991, 3, 14, 12, 0)), "");
    EXPECT_TRUE(file_exists(dir.file("VESPROT.RMD")));
}

TEST_F(ReminderWriter, DamagedWeeklyRecordStopsTheWeeklyPart)
{
    calendar.add_dated(1991, 3, 14, 10, 0, 11, 0, "Meeting", 0, 1);
    calendar.add_weekly_seconds(5, 8 * 3600, "Before", 1);
    // Lines gathered before this record are kept, After gets none, and a single alarm reports it.
    calendar.add_raw(5, 100, 5000000, "Damaged", 0, 1);
    calendar.add_weekly_seconds(5, 9 * 3600, "After", 1);
    EXPECT_EQ(rewrite_at(local_moment(1991, 3, 14, 1, 0)), "10 0 * * 3 14 91 REMINDER \"Meeting\"\n"
                                                           "8 0 * * * * *  REMINDER \"Before\"\n");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].kind, SoundKind::alarm_error);
}

TEST_F(ReminderWriter, FileAlongDpathIsRewrittenInPlace)
{
    TempDir along;
    write_text(along.file("vesprot.rmd"), "old\n");
    env.set("DPATH", along.path());
    // A second directory that could take the file; nothing may appear there while DPATH leads to
    // an existing one.
    env.set("USER_DATA", dir.path());
    calendar.add_dated(1991, 3, 14, 10, 0, 11, 0, "Meeting", 0, 1);
    hold_clock(local_moment(1991, 3, 14, 8, 0));
    write_reminder_file();
    EXPECT_EQ(read_text(along.file("vesprot.rmd")), "10 0 * * 3 14 91 REMINDER \"Meeting\"\n");
    EXPECT_FALSE(file_exists(dir.file("VESPROT.RMD")));
}

TEST_F(ReminderWriter, NowhereToWriteBeeps)
{
    env.set("HOME", dir.file("gone"));
    hold_clock(local_moment(1991, 3, 14, 8, 0));
    write_reminder_file();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].kind, SoundKind::beep);
    EXPECT_EQ(sounds[0].frequency, 10000u);
    EXPECT_EQ(sounds[0].duration, 10u);
}

TEST_F(ReminderWriter, LongTextIsBoundedTo80Characters)
{
    EXPECT_EQ(reminder_text(std::string(100, 'x').c_str()), std::string(80, 'x'));
    // There is no terminator in the array, so reminder_text has to stop by count.
    char unterminated[81];
    std::fill(std::begin(unterminated), std::end(unterminated), 'y');
    EXPECT_EQ(reminder_text(unterminated), std::string(80, 'y'));
}

// A damaged index is no shorter day: the reminder file keeps what it had
// and the data-file message names the calendar.
TEST_F(ReminderWriter, ADamagedIndexLeavesTheFileAsItWas)
{
    std::vector<std::string> boxes;
    set_data_file_error([&](const char *text) { boxes.push_back(text); });
    calendar.fill_day(1991, 3, 14, 1000, "Entry");
    calendar.add_weekly_seconds(5, 8 * 3600, "Weekly", 1);
    std::string whole = rewrite_at(local_moment(1991, 3, 14, 1, 0));
    ASSERT_EQ(std::count(whole.begin(), whole.end(), '\n'), 1001);
    EXPECT_TRUE(boxes.empty());

    for (auto damage : {ScratchCalendar::damage::page_overwritten, ScratchCalendar::damage::cut_short}) {
        SCOPED_TRACE(static_cast<int>(damage));
        boxes.clear();
        calendar.damage_index(damage);
        // A successful rewrite at this moment would give the same text, so it is the message
        // checked below that shows the damage was noticed.
        EXPECT_EQ(rewrite_at(local_moment(1991, 3, 14, 1, 0)), whole);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], std::string(data_file_error_text) + "\nThe index of " + calendar.path() + " is damaged");
    }
    set_data_file_error({});
}
