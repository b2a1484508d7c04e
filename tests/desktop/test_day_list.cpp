/*
 * Tests how a day's listing is put together from a calendar file and the holiday table. Dated
 * records and weekly items are merged by time, turned into column lines with overlap marks and
 * continuation lines, and placed below the day's holidays, while an array notes the half hours
 * they cover. A damaged record makes the whole listing fail with a sound. The fixture writes its
 * own holiday file, and catches sounds in a vector.
 */
#include "desktop/day_list.h"

#include "desktop/day_line.h"
#include "desktop/entry_input.h"
#include "desktop/holiday_list.h"
#include "desktop_fixture.h"
#include "platform/kernel/sound.h"
#include "store/calendob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class DayList : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel_set_sound_sink([this](const SoundEvent &e) { sounds.push_back(e); });
        env.set("DPATH", dir.path());
        write_text(dir.file("holiday.lst"), "3/14/* Pi Day\n3/*/* March\n");
        // Must come after DPATH is set and the file is written, because the table is filled from
        // that directory. The table is global, so TearDown clears it again.
        read_holiday_list();
    }
    void TearDown() override
    {
        kernel_set_sound_sink({});
        twelve_hour_times = true;
        std::memset(holiday_list, 0, sizeof holiday_list);
    }

    day_listing list(int month, int day, int year)
    {
        day_listing out;
        // The date in this title stays the same whatever day is asked for; the day comes from the
        // numbers, the title supplies the file.
        std::string title = "Thursday, March 14 , 1991 '" + calendar.path() + "'";
        EXPECT_EQ(refresh_day_listing(title, month, day, year - 1900, out), 0);
        return out;
    }

    ScopedTz zone;
    TempDir dir;
    ScopedEnv env;
    ScratchCalendar calendar{dir.path()};
    std::vector<SoundEvent> sounds;
};

} // namespace

// Thursday 14 March 1991: dated entries, weekly items of both forms,
// overlap marks, continuation lines and the day's holidays on top.
TEST_F(DayList, LinesOfADay)
{
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 30, "Overlap A", 10, 1);
    // The third text line holds only blanks and a tab, so it gets no continuation line.
    calendar.add_dated(1991, 3, 14, 10, 0, 11, 0, "Overlap B", 5, 0, "Room 4", " \t ");
    // Begins at the very moment Overlap B ends, which does not count as an overlap. Its empty
    // second text line is skipped and the third is still shown.
    calendar.add_dated(1991, 3, 14, 11, 0, 12, 0, "Touching", 0, 1, "", "third line");
    calendar.add_dated(1991, 3, 14, 14, 0, 15, 0, "First", 10, 1);
    calendar.add_dated(1991, 3, 14, 14, 0, 15, 0, "Second", 10, 1);
    calendar.add_weekly_local(1991, 3, 7, 14, 0, 15, 0, "Weekly at two");
    calendar.add_weekly_local(1991, 3, 7, 8, 0, 8, 30, "Gym");
    calendar.add_weekly_seconds(5, 9 * 3600, "Standup");
    // This entry and the Friday item below must not appear, as they belong to the next day and to
    // another weekday key.
    calendar.add_dated(1991, 3, 15, 9, 0, 10, 0, "Another day");
    calendar.add_weekly_seconds(6, 9 * 3600, "Friday item");

    const std::string mark(1, OVERLAP_MARK);
    day_listing l = list(3, 14, 1991);
    EXPECT_FALSE(l.failed);
    // Overlap B begins at 10:00, before Overlap A ends at 10:30, and so it carries the mark; the
    // earlier entry of a pair does not. Of the three entries at 2:00p, the second and third are
    // marked.
    EXPECT_EQ(l.lines, (Lines{
                           "March",
                           "Pi Day",
                           " 8:00a-  8:30a-10 \xE4-Gym",
                           " 9:00a-  9:00a-0  Standup",
                           " 9:00a- 10:30a-10 Overlap A",
                           "10:00a-N11:00a-5  Overlap B" + mark,
                           "                  Room 4",
                           "11:00a- 12:00p-0  Touching",
                           "                  third line",
                           " 2:00p-  3:00p-10 First",
                           " 2:00p-  3:00p-10 Second" + mark,
                           " 2:00p-  3:00p-10 \xE4-Weekly at two" + mark,
                       }));
    std::vector<int> covered;
    for (int i = 0; i < 48; ++i)
        if (l.covered[i])
            covered.push_back(i);
    // The item at an entry's end counts as covered: 11:00 to 12:00 gives 22, 23 and 24, and 2:00p
    // to 3:00p gives 28 to 30. The gap from 25 to 27 is the free time between them.
    EXPECT_EQ(covered, (std::vector<int>{16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 29, 30}));
    EXPECT_TRUE(sounds.empty());

    twelve_hour_times = false;
    l = list(3, 14, 1991);
    EXPECT_EQ(l.lines[2], " 8:00 -  8:30 -10 \xE4-Gym");
    EXPECT_EQ(l.lines[5], "10:00 -N11:00 -5  Overlap B" + mark);
}

TEST_F(DayList, EmptyDayShowsItsHolidaysOnly)
{
    EXPECT_EQ(list(3, 20, 1991).lines, (Lines{"March"}));
    // The stars in the holiday file match any day or year, so both names return in 2026.
    EXPECT_EQ(list(3, 14, 2026).lines, (Lines{"March", "Pi Day"}));
    EXPECT_EQ(list(4, 1, 1991).lines, (Lines{}));
}

TEST_F(DayList, DamagedRecordListsNothing)
{
    calendar.add_dated(1991, 3, 20, 9, 0, 10, 0, "Good");
    // The times 100 and 200 do not lie on the day that the key names, which is what makes the
    // record count as damaged.
    calendar.add_raw(local_moment(1991, 3, 20, 0, 0), 100, 200, "Damaged", 0, 1);
    day_listing l = list(3, 20, 1991);
    EXPECT_TRUE(l.failed);
    // Nothing is listed in part: the good entry and the holiday for March are dropped along with
    // the damaged record.
    EXPECT_TRUE(l.lines.empty());
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].kind, SoundKind::alarm_error);
}

TEST_F(DayList, ViewOfAnotherFileReadsThatFile)
{
    ScratchCalendar other(dir.path(), "other.cal");
    // The calendar just built is the current one, so this entry goes to the other file before the
    // switch back.
    other.add_dated(1991, 3, 20, 9, 0, 10, 0, "In the other file");
    std::string other_path = other.path();
    TOVIN_set_data_file(calendar.path().c_str()); // the first file is current again

    day_listing l;
    ASSERT_EQ(refresh_day_listing("Wednesday, March 20 , 1991 '" + other_path + "'", 3, 20, 91, l), 0);
    EXPECT_EQ(l.lines, (Lines{"March", " 9:00a- 10:00a-10 In the other file"}));
    // Listing switches to the view's file only while it reads; afterwards the current name is back
    // and nothing is parked.
    EXPECT_EQ(std::string(TOVIN_data_file_name), calendar.path());
    EXPECT_EQ(TOVIN_data_file_name_temp[0], '\0');
}
