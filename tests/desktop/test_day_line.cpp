/*
 * Tests the fixed-column text line that stands for an entry in the day list, both as it is written
 * and as the commands read it back. The begin time starts at column 0, the alarm marker is at
 * column 7, the end time starts at 8, the lead at 15 and the text at 18. Since records are found
 * again from these columns, writer and readers must agree on them in both time forms. The
 * half-hour items of the time lists are tested here as well. The form is chosen by the global
 * twelve_hour_times, which the fixture sets back after each test.
 */
#include "desktop/day_line.h"
#include "desktop/entry_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One entry's times, text, lead and alarm flag, with the line expected in each time form.
struct LineCase {
    int bh, bm, eh, em;
    const char *text;
    int lead, alarm;
    const char *twelve, *twenty_four;
};

class DayLine : public ::testing::Test {
protected:
    void TearDown() override { twelve_hour_times = true; }
};

} // namespace

TEST_F(DayLine, ExactLinesInBothForms)
{
    // The lead is padded to three columns, so 120 runs straight into the text while 10 is followed
    // by a blank. In 12-hour form midnight is written as hour 0 and noon as 12, so half past
    // midnight reads 0:30a.
    const LineCase cases[] = {
        {9, 30, 10, 30, "Meeting", 120, 1, " 9:30a- 10:30a-120Meeting", " 9:30 - 10:30 -120Meeting"},
        {9, 30, 10, 30, "Meeting", 10, 0, " 9:30a-N10:30a-10 Meeting", " 9:30 -N10:30 -10 Meeting"},
        {0, 30, 12, 15, "Night", 0, 1, " 0:30a- 12:15p-0  Night", " 0:30 - 12:15 -0  Night"},
        {13, 5, 23, 59, "\xE4-Weekly", -5, 1, " 1:05p- 11:59p--5 \xE4-Weekly", "13:05 - 23:59 --5 \xE4-Weekly"},
        {12, 0, 0, 0, "", 999, 0, "12:00p-N 0:00a-999", "12:00 -N 0:00 -999"},
    };
    for (const auto &c : cases) {
        twelve_hour_times = true;
        std::string twelve = format_day_line(c.bh, c.bm, c.eh, c.em, c.text, c.lead, c.alarm);
        EXPECT_EQ(twelve, c.twelve);
        twelve_hour_times = false;
        EXPECT_EQ(format_day_line(c.bh, c.bm, c.eh, c.em, c.text, c.lead, c.alarm), c.twenty_four);
        // The columns the commands read back.
        int hour, minute;
        // The line under test has suffixes, so the flag must be back in 12-hour form before it is
        // parsed.
        twelve_hour_times = true;
        EXPECT_EQ(parse_time(twelve.c_str(), hour, minute, false), 0);
        // Compared as minutes of the day: 1:05p has to give 13 * 60 + 5 = 785.
        EXPECT_EQ(hour * 60 + minute, c.bh * 60 + c.bm);
        EXPECT_EQ(parse_time(twelve.c_str() + 8, hour, minute, false), 0);
        EXPECT_EQ(hour * 60 + minute, c.eh * 60 + c.em);
        EXPECT_EQ(twelve.substr(DAY_LINE_TEXT_COLUMN), c.text);
    }
}

// What the commands and the selection read back from a line's columns.
TEST_F(DayLine, ReadBackInBothForms)
{
    const struct {
        bool twelve;
        std::string line;
        bool has_times;
        int bh, bm, eh, em;
        // The two texts differ in what they strip. For a weekly line with an overlap mark, text
        // drops the weekly prefix and keeps the mark, while record_text keeps the prefix and drops
        // the mark, since that is how the record stores it.
        const char *begin, *end, *lead, *text, *record_text;
        // A line can start an entry without having usable times: a begin time alone is enough, as
        // the row without an end time shows.
        bool starts_entry, weekly;
    } cases[] = {
        {true, " 9:30a- 10:30a-120Meeting", true, 9, 30, 10, 30, " 9:30a", "10:30a", "120", "Meeting", "Meeting", true,
         false},
        {true, " 1:05p-N11:59p--5 \xE4-Weekly\xFB", true, 13, 5, 23, 59, " 1:05p", "11:59p", "-5 ", "Weekly\xFB",
         "\xE4-Weekly", true, true},
        {false, "13:05 - 23:59 -0  \xFFGallery", true, 13, 5, 23, 59, "13:05 ", "23:59 ", "0  ", "Gallery",
         "\xFFGallery", true, false},
        {true, "                  second line", false, 0, 0, 0, 0, "      ", "      ", "   ", "second line",
         "second line", false, false},
        {true, "Pi Day", false, 0, 0, 0, 0, "Pi Day", "", "", "", "", false, false},
        {true, " 9:30a", false, 0, 0, 0, 0, " 9:30a", "", "", "", "", true, false}, // no end time
        {true, "", false, 0, 0, 0, 0, "", "", "", "", "", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        twelve_hour_times = c.twelve;
        int bh = 0, bm = 0, eh = 0, em = 0;
        EXPECT_EQ(parse_day_line_times(c.line, bh, bm, eh, em, false) == 0, c.has_times);
        // The times are compared only when the parse is expected to succeed.
        if (c.has_times) {
            EXPECT_EQ(bh, c.bh);
            EXPECT_EQ(bm, c.bm);
            EXPECT_EQ(eh, c.eh);
            EXPECT_EQ(em, c.em);
        }
        EXPECT_EQ(day_line_begin_text(c.line), c.begin);
        EXPECT_EQ(day_line_end_text(c.line), c.end);
        EXPECT_EQ(day_line_lead_text(c.line), c.lead);
        EXPECT_EQ(day_line_text(c.line), c.text);
        EXPECT_EQ(day_line_record_text(c.line), c.record_text);
        EXPECT_EQ(day_line_starts_entry(c.line), c.starts_entry);
        EXPECT_EQ(day_line_is_weekly(c.line), c.weekly);
    }
    EXPECT_EQ(without_overlap_mark("Weekly\xFB"), "Weekly");
    // A mark with nothing before it is taken as text and stays.
    EXPECT_EQ(without_overlap_mark("\xFB"), "\xFB");
    // A line the list made reads back as the times it was made from.
    for (bool twelve : {true, false}) {
        twelve_hour_times = twelve;
        std::string line = format_day_line(0, 30, 12, 15, "Night", 7, 1);
        int bh, bm, eh, em;
        ASSERT_EQ(parse_day_line_times(line, bh, bm, eh, em, false), 0) << line;
        EXPECT_EQ(std::vector<int>({bh, bm, eh, em}), std::vector<int>({0, 30, 12, 15})) << line;
        EXPECT_EQ(day_line_text(line), "Night");
    }
}

TEST_F(DayLine, TimeListItems)
{
    // Item i stands for i / 2 hours, plus 30 minutes when i is odd: 25 is 12:30p, and 27 is 13:30
    // in 24-hour form. Unlike the day line, no blank is put before a one-digit hour.
    std::vector<std::pair<int, const char *>> twelve = {{0, "0:00a"},   {1, "0:30a"},   {16, "8:00a"}, {23, "11:30a"},
                                                        {24, "12:00p"}, {25, "12:30p"}, {26, "1:00p"}, {47, "11:30p"}};
    for (auto [i, text] : twelve)
        EXPECT_EQ(time_list_item(i), text);
    twelve_hour_times = false;
    EXPECT_EQ(time_list_item(0), "0:00");
    EXPECT_EQ(time_list_item(27), "13:30");
    EXPECT_EQ(time_list_item(47), "23:30");
}

TEST_F(DayLine, CoveredHalfHours)
{
    auto covered = [](int bh, int bm, int eh, int em) {
        std::vector<int> items;
        for_each_covered_half_hour(bh, bm, eh, em, [&](int i) { items.push_back(i); });
        return items;
    };
    // The begin is rounded down to its half hour and the item holding the end is included: 9:15
    // falls in item 18 and 10:45 in item 21. An end exactly on a half hour still covers that item,
    // as the next case shows.
    EXPECT_EQ(covered(9, 15, 10, 45), (std::vector<int>{18, 19, 20, 21}));
    EXPECT_EQ(covered(9, 30, 10, 0), (std::vector<int>{19, 20}));
    EXPECT_EQ(covered(9, 0, 9, 0), (std::vector<int>{18}));
    EXPECT_EQ(covered(23, 30, 23, 59), (std::vector<int>{47}));
    EXPECT_EQ(covered(11, 0, 9, 0), (std::vector<int>{})); // ends before it begins
}
