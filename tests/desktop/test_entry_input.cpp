#include "desktop/entry_input.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct TimeCase {
    const char *text;
    int result, hour, minute;
};

class EntryInput : public ::testing::Test {
protected:
    void TearDown() override
    {
        twelve_hour_times = true;
        set_time_warning({});
    }
};

} // namespace

TEST_F(EntryInput, ParseTimeTable)
{
    // hour and minute start at -1 so that an untouched value shows.
    const TimeCase cases[] = {
        {" 9:30a", 0, 9, 30},
        {"10:30a", 0, 10, 30},
        {"2:30p", 0, 14, 30},
        {"12:30p", 0, 12, 30},
        {"12:30a", 0, 12, 30},
        {"0:00a", 0, 0, 0},
        {"11:59p", 0, 23, 59},
        {" 9:00 - 10:00", 0, 9, 0}, // a list line's column 0
        {"11:15", 1, 11, 15},       // no suffix character: read, but refused
        {"11", 1, 11, -1},
        {"", 1, -1, -1},
        {"a:30p", 1, -1, -1},
        {"9:xxp", 1, 9, -1},
        {"9.30a", 1, 9, -1},
        // Past the day's range: read, but refused (it would fall on the next day).
        {"-5:10a", 1, -5, 10},
        {"25:99x", 1, 25, 99},
        {"1:60p", 1, 13, 60},
        {"12:00p", 0, 12, 0},
        {"13:00p", 1, 25, 0},
        {"23:59a", 0, 23, 59},
    };
    for (const auto &c : cases) {
        int hour = -1, minute = -1;
        EXPECT_EQ(parse_time(c.text, hour, minute, false), c.result) << c.text;
        EXPECT_EQ(hour, c.hour) << c.text;
        EXPECT_EQ(minute, c.minute) << c.text;
    }
}

TEST_F(EntryInput, TwentyFourHourModeTakesTimesWithoutSuffix)
{
    twelve_hour_times = false;
    int hour = -1, minute = -1;
    EXPECT_EQ(parse_time("13:30", hour, minute, false), 0);
    EXPECT_EQ(hour, 13);
    EXPECT_EQ(minute, 30);
    EXPECT_EQ(parse_time("13", hour, minute, false), 1);
}

TEST_F(EntryInput, WarningOnlyOnFailureWithWarn)
{
    int shown = 0, hour, minute;
    set_time_warning([&] { ++shown; });
    parse_time("9:30a", hour, minute, true);
    parse_time("bad", hour, minute, false);
    EXPECT_EQ(shown, 0);
    parse_time("bad", hour, minute, true);
    EXPECT_EQ(shown, 1);
}

// The daily view's number reader, as "%d" reads: blanks, a sign, digits,
// held at the int range.
TEST_F(EntryInput, ScanIntReadsLikeTheFormat)
{
    const struct {
        const char *text;
        int found;
        int value;
    } cases[] = {
        {"42", 1, 42},
        {" \t+7;", 1, 7},
        {"-0", 1, 0},
        {"007x", 1, 7},
        {"2147483647", 1, INT_MAX},
        {"2147483648", 1, INT_MAX},
        {"-2147483648", 1, INT_MIN},
        {"-99999999999999999999999", 1, INT_MIN},
        {"+", 0, 99},
        {"-x", 0, 99},
        {" ", 0, 99},
        {"1e5", 1, 1},
    };
    for (const auto &c : cases) {
        int v = 99;
        EXPECT_EQ(scan_int(c.text, v), c.found) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST_F(EntryInput, ScanIntAndYesNo)
{
    int v = 7;
    EXPECT_EQ(scan_int("  42abc", v), 1);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(scan_int("-5", v), 1);
    EXPECT_EQ(v, -5);
    EXPECT_EQ(scan_int("99999999999", v), 1); // held at the limit, not wrapped
    EXPECT_GT(v, 0);
    v = 7;
    EXPECT_EQ(scan_int("", v), 0);
    EXPECT_EQ(scan_int("x1", v), 0);
    EXPECT_EQ(scan_int("- 1", v), 0);
    EXPECT_EQ(v, 7);

    int flag = -1;
    EXPECT_EQ(yes_no("N", flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(yes_no(" ", flag), 1);
    EXPECT_EQ(yes_no("n", flag), 1); // only the capital letter means no
    EXPECT_EQ(yes_no("", flag), 1);
    EXPECT_EQ(flag, 1);
}
