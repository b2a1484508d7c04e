#include "desktop/day_line.h"
#include "desktop/entry_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
        twelve_hour_times = true;
        EXPECT_EQ(parse_time(twelve.c_str(), hour, minute, false), 0);
        EXPECT_EQ(hour * 60 + minute, c.bh * 60 + c.bm);
        EXPECT_EQ(parse_time(twelve.c_str() + 8, hour, minute, false), 0);
        EXPECT_EQ(hour * 60 + minute, c.eh * 60 + c.em);
        EXPECT_EQ(twelve.substr(DAY_LINE_TEXT_COLUMN), c.text);
    }
}

TEST_F(DayLine, TimeListItems)
{
    std::vector<std::pair<int, const char *>> twelve = {
        {0, "0:00a"}, {1, "0:30a"}, {16, "8:00a"}, {23, "11:30a"}, {24, "12:00p"}, {25, "12:30p"}, {26, "1:00p"},
        {47, "11:30p"}};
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
    EXPECT_EQ(covered(9, 15, 10, 45), (std::vector<int>{18, 19, 20, 21}));
    EXPECT_EQ(covered(9, 30, 10, 0), (std::vector<int>{19, 20}));
    EXPECT_EQ(covered(9, 0, 9, 0), (std::vector<int>{18}));
    EXPECT_EQ(covered(23, 30, 23, 59), (std::vector<int>{47}));
    EXPECT_EQ(covered(11, 0, 9, 0), (std::vector<int>{})); // ends before it begins
}
