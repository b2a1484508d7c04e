// Wire dates and times and their conversion to local-time values.
#include "protocol/wire_date.h"
#include "tests/support/local_time.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

// The zone guard is a member, so it is in place before a test body runs and is undone after it;
// the expected local moments depend on that.
class WireDate : public ::testing::Test {
protected:
    ScopedTz zone;
    // The date as the server reads a wire text.
    static int32_t from_wire(const std::string &date, int hour, int minute)
    {
        // A text that does not yield three numbers gives -2, to keep it apart from the -1 of a
        // date that cannot be converted.
        long v[3];
        if (calx::scan_numbers(date.c_str(), '/', v, 3) != 3)
            return -2;
        return calx::sundry_dates_to_time_t(static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]),
                                            static_cast<int16_t>(v[2]), static_cast<int16_t>(hour),
                                            static_cast<int16_t>(minute));
    }
};

TEST_F(WireDate, Texts)
{
    // Only the year is padded to two digits: 2000 becomes "00", while five past nine is "9:5".
    EXPECT_EQ(calx::date_text(12, 9, 2000), "12/9/00");
    EXPECT_EQ(calx::date_text(3, 3, 1992), "3/3/92");
    EXPECT_EQ(calx::time_text(9, 5), "9:5");
    EXPECT_EQ(calx::time_text(14, 30), "14:30");
}

TEST_F(WireDate, EveryYearFrom1980To2037)
{
    for (int year = 1980; year <= 2037; ++year) {
        SCOPED_TRACE(year);
        // The text drops the century, so the loop shows that each year finds its way back: 1980
        // travels as "80" and 2037 as "37".
        std::string first = calx::date_text(1, 1, year);
        std::string last = calx::date_text(12, 31, year);
        EXPECT_EQ(from_wire(first, 0, 0), local_moment(year, 1, 1));
        // 2037 ends inside the 32-bit range: its last evening still converts.
        EXPECT_EQ(from_wire(last, 23, 59), local_moment(year, 12, 31, 23, 59));
    }
    // Years past what a 32-bit value holds, and years before 1980, have none.
    EXPECT_EQ(from_wire(calx::date_text(1, 20, 2038), 0, 0), -1);
    // "6/1/79" is read as 2079, the last year two digits can stand for. 1979 has no two-digit
    // form, so the next line passes it in full.
    EXPECT_EQ(from_wire(calx::date_text(6, 1, 2079), 0, 0), -1);
    EXPECT_EQ(calx::sundry_dates_to_time_t(12, 31, 1979, 0, 0), -1);
}

TEST_F(WireDate, YearForms)
{
    // Results count from 1900: 0 stands for 2000 and gives 100, 79 stands for 2079 and gives 179,
    // and 2026 gives 126. A negative year gives -1.
    EXPECT_EQ(calx::year_since_1900(92), 92);
    EXPECT_EQ(calx::year_since_1900(0), 100);
    EXPECT_EQ(calx::year_since_1900(79), 179);
    EXPECT_EQ(calx::year_since_1900(126), 126);
    EXPECT_EQ(calx::year_since_1900(2026), 126);
    EXPECT_EQ(calx::year_since_1900(-1), -1);
    // Two digits: 80 to 99 are 1980 to 1999, 0 to 79 from 2000 on; 100 to
    // 1899 are years since 1900, 1900 on full years.
    const std::pair<long, int> cases[] = {
        {80, 80}, {99, 99}, {100, 100}, {1899, 1899}, {1900, 0}, {1999, 99}, {LONG_MAX, INT_MAX - 1900},
    };
    // A huge year is held at INT_MAX - 1900, so adding 1900 again still fits an int. Note the step
    // in the rule: 1899 is kept as it is, 1900 becomes 0.
    for (auto [year, since_1900] : cases)
        EXPECT_EQ(calx::year_since_1900(year), since_1900) << year;
    EXPECT_EQ(calx::sundry_dates_to_time_t(3, 1, 126, 8, 0), local_moment(2026, 3, 1, 8, 0));
    EXPECT_EQ(calx::sundry_dates_to_time_t(3, 1, 2026, 8, 0), local_moment(2026, 3, 1, 8, 0));
}

TEST_F(WireDate, FieldsCarryOverAndNegativesFail)
{
    // Days and months past their end run on into the next: February 1991 has 28 days, so its 30th
    // is 2 March, and month 13 of 1991 is January 1992.
    EXPECT_EQ(calx::sundry_dates_to_time_t(2, 29, 92, 0, 0), local_moment(1992, 2, 29));
    EXPECT_EQ(calx::sundry_dates_to_time_t(2, 30, 91, 0, 0), local_moment(1991, 3, 2));
    EXPECT_EQ(calx::sundry_dates_to_time_t(13, 1, 91, 0, 0), local_moment(1992, 1, 1));
    EXPECT_EQ(calx::sundry_dates_to_time_t(3, 2, 92, 10, 30) - calx::sundry_dates_to_time_t(3, 1, 92, 10, 30), 86400);
    // Nothing is carried backwards: month 0 and hour -1 are refused instead of reaching into the
    // year before.
    EXPECT_EQ(calx::sundry_dates_to_time_t(0, 1, 92, 0, 0), -1);
    EXPECT_EQ(calx::sundry_dates_to_time_t(1, 1, 92, -1, 0), -1);
}

TEST_F(WireDate, ScanReadsLikeTheFormat)
{
    long v[3] = {};
    EXPECT_EQ(calx::scan_numbers("3/3/92", '/', v, 3), 3);
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[2], 92);
    // Blanks before a number are skipped, and whatever follows the last number wanted is ignored.
    EXPECT_EQ(calx::scan_numbers(" 12/ 9/00 trailing", '/', v, 3), 3);
    EXPECT_EQ(v[1], 9);
    EXPECT_EQ(v[2], 0);
    // The result counts the numbers read. A wrong separator ends the scan, so "3-3-92" gives only
    // its first number.
    EXPECT_EQ(calx::scan_numbers("3/3", '/', v, 3), 2);
    EXPECT_EQ(calx::scan_numbers("3-3-92", '/', v, 3), 1);
    EXPECT_EQ(calx::scan_numbers("", '/', v, 3), 0);
    EXPECT_EQ(calx::scan_numbers("14:30", ':', v, 2), 2);
    EXPECT_EQ(v[1], 30);
    // A number too large for a long is held at the limit, but its digits are all consumed, so the
    // separator and the second number are still found.
    EXPECT_EQ(calx::scan_numbers("99999999999999999999:1", ':', v, 2), 2);
    EXPECT_EQ(v[0], LONG_MAX);
    // Blanks and a sign before each number; held at the long range.
    const struct {
        const char *text;
        int read;
        long first;
    } cases[] = {
        {"-99999999999999999999:1", 2, LONG_MIN},
        {"-9223372036854775808:1", 2, LONG_MIN},
        {"-9223372036854775807:1", 2, -LONG_MAX},
        {"9223372036854775807:1", 2, LONG_MAX},
        {"9223372036854775808:1", 2, LONG_MAX},
        {"\t+14: -5", 2, 14},
        {"+:1", 0, 0},
        {"14 :30", 1, 14},
        {"0014:30", 2, 14},
    };
    // The array is cleared for each row, so the 0 expected for "+:1" is a value left untouched. A
    // blank before the separator ends the scan after 14, and leading zeros do not make a number
    // octal. The rows next to the limits suppose a 64-bit long.
    for (const auto &c : cases) {
        long w[2] = {};
        EXPECT_EQ(calx::scan_numbers(c.text, ':', w, 2), c.read) << c.text;
        EXPECT_EQ(w[0], c.first) << c.text;
    }
}

} // namespace
