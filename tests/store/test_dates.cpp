// Julian day numbers, the local-time conversion and calendar arithmetic.
#include "store_fixture.h"

#include "platform/kernel/localtime.h"
#include "store/calendar_arith.h"
#include "store/date_key.h"
#include "store/dates.h"

#include <gtest/gtest.h>

namespace {

date_t date(int year, int month, int day)
{
    return date_t{static_cast<int16_t>(year), static_cast<int16_t>(month), static_cast<int16_t>(day)};
}

bool same(const date_t &a, const date_t &b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

} // namespace

TEST(Julian, KnownDays)
{
    struct Case {
        date_t d;
        int32_t jdn;
    } cases[] = {
        {date(-4712, 1, 1), 0},       {date(1752, 9, 2), 2361221}, // the last day of the Julian calendar
        {date(1752, 9, 14), 2361222},                              // the first of the Gregorian
        {date(1700, 2, 29), 2342042},                              // a leap day before the switch
        {date(1900, 3, 1), 2415080},                               // 1900 is no leap year
        {date(1970, 1, 1), 2440588},  {date(2000, 2, 29), 2451604}, {date(2000, 3, 1), 2451605},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(julian(&c.d), c.jdn) << c.d.year << "-" << c.d.month << "-" << c.d.day;
        date_t back{};
        nailuj(c.jdn, &back);
        EXPECT_TRUE(same(back, c.d)) << c.jdn << " gave " << back.year << "-" << back.month << "-" << back.day;
    }
    // The days the switch skipped are read as Gregorian.
    date_t skipped = date(1752, 9, 3);
    EXPECT_EQ(julian(&skipped), 2361211);
    date_t bad = date(1990, 13, 1);
    EXPECT_EQ(julian(&bad), -1);
}

TEST(Julian, RoundTripOfEveryDayFrom4713BcTo2100)
{
    date_t last = date(2100, 12, 31);
    int32_t end = julian(&last);
    date_t prev{};
    nailuj(0, &prev);
    for (int32_t jdn = 1; jdn <= end; ++jdn) {
        date_t d{};
        nailuj(jdn, &d);
        ASSERT_EQ(julian(&d), jdn) << d.year << "-" << d.month << "-" << d.day;
        // Each number is the day after the one before.
        bool next_day = d.year == prev.year && d.month == prev.month && d.day == prev.day + 1;
        bool next_month = d.year == prev.year && d.month == prev.month + 1 && d.day == 1;
        bool next_year = d.year == prev.year + 1 && d.month == 1 && d.day == 1 && prev.month == 12 && prev.day == 31;
        bool switch_day = jdn == 2361222 && same(prev, date(1752, 9, 2)) && same(d, date(1752, 9, 14));
        ASSERT_TRUE(next_day || next_month || next_year || switch_day)
            << jdn << ": " << prev.year << "-" << prev.month << "-" << prev.day << " then " << d.year << "-" << d.month
            << "-" << d.day;
        prev = d;
    }
    EXPECT_TRUE(same(prev, last));
}

TEST(LocalTime, ConversionRules)
{
    ScopedTz tz;
    EXPECT_EQ(sundry_dates_to_time_t(1, 1, 91, 0, 0), 662706000);
    // A day later is 86400 seconds later when no clock change lies between.
    EXPECT_EQ(sundry_dates_to_time_t(3, 2, 92, 10, 30) - sundry_dates_to_time_t(3, 1, 92, 10, 30), 86400);
    // Refused: a year before 1980, month 0, a negative field, beyond 2038.
    EXPECT_EQ(sundry_dates_to_time_t(12, 31, 79, 23, 59), -1);
    EXPECT_EQ(sundry_dates_to_time_t(0, 1, 91, 0, 0), -1);
    EXPECT_EQ(sundry_dates_to_time_t(1, 1, 91, -1, 0), -1);
    EXPECT_EQ(sundry_dates_to_time_t(1, 1, 139, 0, 0), -1);
    // Fields out of range run on.
    EXPECT_EQ(sundry_dates_to_time_t(3, 0, 92, 0, 0), sundry_dates_to_time_t(2, 29, 92, 0, 0));
    EXPECT_EQ(sundry_dates_to_time_t(1, 32, 92, 0, 0), sundry_dates_to_time_t(2, 1, 92, 0, 0));
    EXPECT_EQ(sundry_dates_to_time_t(5, 1, 92, 9, 60), sundry_dates_to_time_t(5, 1, 92, 10, 0));
    EXPECT_EQ(sundry_dates_to_time_t(13, 1, 92, 0, 0), sundry_dates_to_time_t(1, 1, 93, 0, 0));
    // Daylight saving time is found by the conversion: noon stays noon.
    struct tm tm {};
    ASSERT_TRUE(os2_localtime(sundry_dates_to_time_t(7, 4, 99, 12, 0), &tm));
    EXPECT_EQ(tm.tm_hour, 12);
    EXPECT_EQ(tm.tm_isdst, 1);
}

// The keys a day's entries and weekly items are filed under.
TEST(DayKeys, MidnightAndWeekday)
{
    ScopedTz tz;
    EXPECT_EQ(midnight_key(1, 1, 91), 662706000);
    EXPECT_EQ(date_key(midnight_key(1, 1, 91)), "27801750");
    EXPECT_EQ(midnight_key(2, 29, 92), sundry_dates_to_time_t(2, 29, 92, 0, 0));
    EXPECT_EQ(midnight_key(12, 31, 79), -1);     // before the local time's first day
    EXPECT_EQ(weekday_key(0), FIRST_WEEKLY_KEY); // Sunday
    EXPECT_EQ(weekday_key(6), LAST_WEEKLY_KEY);  // Saturday
    EXPECT_EQ(weekday_key(3, 4, 1991), 2);       // a Monday
    EXPECT_EQ(weekday_key(1, 1, 2000), 7);       // a Saturday
    EXPECT_EQ(date_key(weekday_key(3, 3, 1991)), "00000001");
}

TEST(LocalTime, EveryYearFrom1980To2037)
{
    ScopedTz tz;
    int32_t previous = -1;
    for (int year = 1980; year <= 2037; ++year) {
        for (int month = 1; month <= 12; ++month) {
            int32_t t = sundry_dates_to_time_t(static_cast<int16_t>(month), 1, static_cast<int16_t>(year - 1900), 0, 0);
            ASSERT_GT(t, previous) << year << "-" << month;
            previous = t;
            struct tm tm {};
            ASSERT_TRUE(os2_localtime(t, &tm));
            EXPECT_EQ(tm.tm_year + 1900, year);
            EXPECT_EQ(tm.tm_mon + 1, month);
            EXPECT_EQ(tm.tm_mday, 1);
            EXPECT_EQ(tm.tm_hour, 0);
        }
    }
}

TEST(CalendarArithmetic, DayOfWeek)
{
    struct Case {
        int month, day, year, weekday;
    } cases[] = {
        {1, 1, 1991, 2},   {3, 1, 2000, 3},  {3, 1, 1700, 1},
        {3, 1, 2100, 2}, // a day late: the true weekday is Monday
        {2, 28, 1700, -1}, {12, 9, 2000, 6}, {2, 29, 1980, 5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(day_of_week(c.month, c.day, c.year), c.weekday) << c.year << "-" << c.month << "-" << c.day;

    // It agrees with the day numbers from the Gregorian switch on (before
    // it, julian reads dates in the Julian calendar).
    date_t from = date(1752, 9, 14), to = date(2100, 2, 28);
    for (int32_t jdn = julian(&from); jdn <= julian(&to); ++jdn) {
        date_t d{};
        nailuj(jdn, &d);
        ASSERT_EQ(day_of_week(d.month, d.day, d.year), (jdn + 1) % 7) << d.year << "-" << d.month << "-" << d.day;
    }
}

TEST(CalendarArithmetic, DaysInMonthAndNames)
{
    EXPECT_EQ(days_in_month(2, 1900), 29);
    EXPECT_EQ(days_in_month(2, 2000), 29);
    EXPECT_EQ(days_in_month(2, 2100), 29);
    EXPECT_EQ(days_in_month(2, 1991), 28);
    EXPECT_EQ(days_in_month(4, 1991), 30);
    for (int year : {1980, 1991, 2037})
        EXPECT_EQ(days_in_month(12, year), 31);
    EXPECT_EQ(days_in_month(0, 1991), 0);
    EXPECT_EQ(days_in_month(13, 1991), 0);

    int total = 0;
    for (int m = 1; m <= 12; ++m)
        total += month_table[m].days;
    EXPECT_EQ(total, 365);
    EXPECT_STREQ(month_table[1].name, "January");
    EXPECT_STREQ(month_table[9].name, "September");
    EXPECT_STREQ(month_table[12].name, "December");
    EXPECT_STREQ(weekday_names[0], "Sunday");
    EXPECT_STREQ(weekday_names[3], "Wednesday");
    EXPECT_STREQ(weekday_names[6], "Saturday");
}
