/*
 * Tests the daily view's commands from typed fields or a selected list line through to the stored
 * records. Commands that take a title find the calendar through it, while delete and toggle work
 * out which record is meant from the text of the line alone. The tests therefore often list the
 * day first, pass one of those lines back, and then read the records by key: local midnight for
 * dated entries, the weekday number for weekly ones. The time-warning callback, the 12-hour flag
 * and the holiday table are global and are reset around each test.
 */
#include "desktop/day_commands.h"

#include "desktop/day_line.h"
#include "desktop/day_list.h"
#include "desktop/entry_input.h"
#include "desktop/holiday_list.h"
#include "desktop_fixture.h"
#include "store/calendob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class DayCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        midnight = local_moment(1991, 3, 14, 0, 0);
        set_time_warning([this] { ++time_warnings; });
        // Without DPATH and with an empty holiday table, the listing holds only lines that come
        // from the calendar, so the tests can count and index them.
        env.unset("DPATH");
        std::memset(holiday_list, 0, sizeof holiday_list);
    }
    void TearDown() override
    {
        set_time_warning({});
        twelve_hour_times = true;
    }

    std::string title() const { return "Thursday, March 14 , 1991 '" + calendar.path() + "'"; }

    // Lists 14 March 1991 exactly as the view would, giving the strings that the delete and toggle
    // commands expect back.
    Lines lines()
    {
        day_listing l;
        EXPECT_EQ(refresh_day_listing(title(), 3, 14, 91, l), 0);
        return l.lines;
    }

    ScopedTz zone;
    TempDir dir;
    ScopedEnv env;
    ScratchCalendar calendar{dir.path()};
    // The year is counted from 1900, so 91 is 1991.
    const view_date day{3, 14, 91};
    int32_t midnight = 0;
    int time_warnings = 0;
};

} // namespace

TEST_F(DayCommands, AddRefusals)
{
    struct Case {
        day_fields fields;
        command_outcome outcome;
        int warnings;
    };
    // A bad begin time also raises the warning, while an overlong lead or a missing lead or text
    // is reported by the outcome alone. "9:00" fails because a begin time needs its a or p in
    // 12-hour form.
    const Case cases[] = {
        {{"9:00a", "10:00a", "1000", "Text"}, command_outcome::lead_too_long, 0},
        {{"", "10:00a", "10", "Text"}, command_outcome::bad_time, 1},
        {{"9:00", "10:00a", "10", "Text"}, command_outcome::bad_time, 1},
        {{"9:00a", "10:00a", "", "Text"}, command_outcome::missing_memo, 0},
        {{"9:00a", "10:00a", "x", "Text"}, command_outcome::missing_memo, 0},
        {{"9:00a", "10:00a", "10", ""}, command_outcome::missing_memo, 0},
    };
    for (const auto &c : cases) {
        // Reset for each row, so that the count belongs to one command.
        time_warnings = 0;
        EXPECT_EQ(add_day_entry(title(), day, c.fields), c.outcome) << c.fields.begin << "|" << c.fields.lead;
        EXPECT_EQ(time_warnings, c.warnings);
    }
    EXPECT_TRUE(stored_records(midnight).empty());
    // A view year of 70 means 1970; the command then reports nothing, not one of the refusals
    // above.
    EXPECT_EQ(add_day_entry(title(), {2, 30, 70}, {"9:00a", "", "10", "Before 1980"}), command_outcome::nothing);
}

TEST_F(DayCommands, AddStoresWhatWasTyped)
{
    // With no end typed, the entry ends when it begins and the typed lead of 10 is stored as 0.
    EXPECT_EQ(add_day_entry(title(), day, {"9:00a", "", "10", "No end", "second", "third"}), command_outcome::done);
    // Unlike the begin time, an end without a suffix is accepted: 11:15 is stored as 11:15 in the
    // morning, but the lead again becomes 0.
    EXPECT_EQ(add_day_entry(title(), day, {"9:30a", "11:15", "10", "End without suffix"}), command_outcome::done);
    // An end before the begin is stored as typed, and a negative lead is kept.
    EXPECT_EQ(add_day_entry(title(), day, {"2:00p", "1:00p", "-5", "Backwards"}), command_outcome::done);
    auto recs = stored_records(midnight);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].time, midnight + 9 * 3600);
    EXPECT_EQ(recs[0].end_time, recs[0].time);
    EXPECT_EQ(recs[0].TOVIN_leadtime, 0);
    EXPECT_EQ(recs[0].TOVIN_alarm, 1);
    EXPECT_STREQ(recs[0].address2, "second");
    EXPECT_STREQ(recs[0].address3, "third");
    EXPECT_EQ(recs[1].end_time, midnight + 11 * 3600 + 15 * 60);
    EXPECT_EQ(recs[1].TOVIN_leadtime, 0);
    EXPECT_EQ(recs[2].time, midnight + 14 * 3600);
    EXPECT_EQ(recs[2].end_time, midnight + 13 * 3600);
    EXPECT_EQ(recs[2].TOVIN_leadtime, -5);
}

TEST_F(DayCommands, DeleteTakesTheEntryOfTheSelectedLine)
{
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Same text");
    calendar.add_dated(1991, 3, 14, 11, 0, 12, 0, "Same text");
    Lines before = lines();
    ASSERT_EQ(before.size(), 2u);
    // Both records have the same text, so only the times in the line can tell them apart.
    EXPECT_EQ(delete_line_entry(title(), day, before[1]), command_outcome::done);
    EXPECT_EQ(lines(), Lines{before[0]});
    // Nothing left that the line shows.
    EXPECT_EQ(delete_line_entry(title(), day, before[1]), command_outcome::no_entry);
    EXPECT_EQ(lines(), Lines{before[0]});
}

TEST_F(DayCommands, DeleteAndToggleFindATextWithALineBreak)
{
    // The list shows a stored CR LF as LF and a blank; the line still
    // names its record.
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Two\r\nlines", 10, 1);
    Lines l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(toggle_line_alarm(title(), day, l[0]), command_outcome::done);
    EXPECT_EQ(stored_records(midnight)[0].TOVIN_alarm, 0);
    // The line was read while the alarm was still on. It finds the record after the toggle too, so
    // the alarm state takes no part in the match.
    EXPECT_EQ(delete_line_entry(title(), day, l[0]), command_outcome::done);
    EXPECT_TRUE(stored_records(midnight).empty());
}

TEST_F(DayCommands, DeleteOfHolidayOrContinuationLineWarns)
{
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Entry", 10, 1, "second line");
    Lines l = lines();
    ASSERT_EQ(l.size(), 2u);
    // A continuation line has blanks where the times would be, so it cannot name a record; the
    // entry it belongs to is left alone.
    EXPECT_EQ(delete_line_entry(title(), day, l[1]), command_outcome::bad_time);
    EXPECT_EQ(delete_line_entry(title(), day, "Pi Day"), command_outcome::bad_time);
    EXPECT_EQ(time_warnings, 2);
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(DayCommands, DeleteOfWeeklyItemsOfBothForms)
{
    // One item holds a full local moment from the Thursday before, the other only seconds after
    // midnight. Both lie under weekday key 5 and both have to be found from their displayed times.
    calendar.add_weekly_local(1991, 3, 7, 8, 0, 9, 0, "Gym");
    calendar.add_weekly_seconds(5, 9 * 3600, "Standup");
    Lines l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(delete_line_entry(title(), day, l[1]), command_outcome::done);
    EXPECT_EQ(delete_line_entry(title(), day, l[0]), command_outcome::done);
    EXPECT_TRUE(stored_records(5).empty());
}

TEST_F(DayCommands, ToggleSwitchesTheSelectedEntrysAlarm)
{
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Twice", 10, 1);
    calendar.add_dated(1991, 3, 14, 11, 0, 12, 0, "Twice", 10, 0);
    Lines l = lines();
    // The N in front of the end time marks an alarm that is off; a blank stands there when it is
    // on.
    EXPECT_EQ(l[1], "11:00a-N12:00p-10 Twice");
    EXPECT_EQ(toggle_line_alarm(title(), day, l[1]), command_outcome::done);
    EXPECT_EQ(lines(), (Lines{" 9:00a- 10:00a-10 Twice", "11:00a- 12:00p-10 Twice"}));
    // In 24-hour form the line shows no marker; the record's flag decides.
    twelve_hour_times = false;
    l = lines();
    EXPECT_EQ(toggle_line_alarm(title(), day, l[0]), command_outcome::done);
    auto recs = stored_records(midnight);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].TOVIN_alarm, 0);
    EXPECT_EQ(recs[1].TOVIN_alarm, 1);
    // The same line is passed a second time and turns the alarm back on, 1 to 0 to 1, so the new
    // state comes from the record and not from the line.
    EXPECT_EQ(toggle_line_alarm(title(), day, l[0]), command_outcome::done);
    EXPECT_EQ(stored_records(midnight)[0].TOVIN_alarm, 1);
}

TEST_F(DayCommands, WeeklyItemFromTheFields)
{
    EXPECT_EQ(add_weekly_item(title(), day, {"8:00a", "8:30a", "5", "Gym"}), command_outcome::done);
    // A weekly item needs an end time, whereas a dated entry may go without one.
    EXPECT_EQ(add_weekly_item(title(), day, {"8:00a", "", "5", "Gym"}), command_outcome::bad_time);
    EXPECT_EQ(add_weekly_item(title(), day, {"8:00a", "8:30a", "x", "Gym"}), command_outcome::missing_memo);
    auto recs = stored_records(5); // Thursday
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_STREQ(recs[0].address1, "\xE4-Gym");
    // An item made from the fields stores a full moment on the view's own date, not bare seconds
    // after midnight.
    EXPECT_EQ(recs[0].time, midnight + 8 * 3600);
    EXPECT_EQ(recs[0].end_time, midnight + 8 * 3600 + 1800);
    EXPECT_EQ(recs[0].TOVIN_leadtime, 5);

    // A line text at the record's limit stays within 80 characters.
    std::string long_line(80, 'w');
    EXPECT_EQ(add_weekly_item(title(), day, {"9:00a", "9:30a", "0", long_line}), command_outcome::done);
    // The two-character weekly prefix counts towards the limit, so 78 of the 80 typed characters
    // remain.
    EXPECT_EQ(std::string(stored_records(5)[1].address1), "\xE4-" + std::string(78, 'w'));
    // The following Thursday lists it at its hour.
    day_listing next;
    refresh_day_listing(title(), 3, 21, 91, next);
    ASSERT_FALSE(next.lines.empty());
    EXPECT_EQ(next.lines[0], " 8:00a-  8:30a-5  \xE4-Gym");
}

TEST_F(DayCommands, DeleteAllTakesTenPerCommandAndLeavesWeeklyItems)
{
    // The entries begin at 8:00, 8:01 and so on up to 8:11. One command removes numbers 0 to 9 and
    // leaves 10 and 11, so clearing such a day takes a second command.
    for (int i = 0; i < 12; ++i)
        calendar.add_dated(1991, 3, 14, 8, i, 9, 0, "Entry " + std::to_string(i));
    calendar.add_weekly_seconds(5, 9 * 3600, "Weekly");
    EXPECT_EQ(delete_day_entries(title(), day), command_outcome::done);
    auto left = stored_records(midnight);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_STREQ(left[0].address1, "Entry 10");
    // The weekly item is shown on this day but is stored under its weekday key, which the command
    // does not clear.
    EXPECT_EQ(stored_records(5).size(), 1u);
}

TEST_F(DayCommands, RememberMakesANoteOfTheLine)
{
    std::string line = " 9:30a- 10:30a-10 " + std::string(90, 'r');
    EXPECT_EQ(remember_line(day, line, "                  more", ""), command_outcome::done);
    auto notes = stored_records(REMEMBER_KEY);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].time, midnight + 9 * 3600 + 30 * 60);
    EXPECT_EQ(notes[0].end_time, 0);
    // The columns before the text take 18 characters, so the note keeps those and the first 62 of
    // the 90 letters. The note's time comes from the begin column of the same line.
    EXPECT_EQ(std::string(notes[0].address1), line.substr(0, 80));
    EXPECT_EQ(remember_line(day, "Pi Day", "", ""), command_outcome::bad_time);
}

TEST_F(DayCommands, AddFromAViewOfTheSecondFileGoesToThatFile)
{
    ScratchCalendar second(dir.path(), "second.cal"); // now current
    // The title still names the first calendar although the second is current. The command has to
    // switch for the write and switch back, which the next checks confirm from both sides.
    EXPECT_EQ(add_day_entry(title(), day, {"9:00a", "10:00a", "10", "To the first"}), command_outcome::done);
    EXPECT_EQ(std::string(TOVIN_data_file_name), second.path());
    EXPECT_TRUE(stored_records(midnight).empty()); // the second file has none
    TOVIN_set_data_file(calendar.path().c_str());
    EXPECT_EQ(stored_records(midnight).size(), 1u);
}
