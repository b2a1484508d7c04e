// Date conversions: a calendar date and time of day to the local-time
// value that records and date keys hold, and Julian Day Numbers for day
// arithmetic (days between dates, day of the year, stepping by days).
#pragma once
#include <cstdint>

struct date_t {
    int16_t year;  // the full year, such as 1989
    int16_t month; // 1 to 12
    int16_t day;   // 1 to 31
};

// Days before each month, common year (row 0) and leap year (row 1).
extern const int16_t month_to_days[2][12];

// The local-time value of a date and time (year since 1900), under the
// process's TZ. -1 for a negative field (month 0 included), a year before
// 1980, or a moment a 32-bit value cannot hold; other fields run on (day
// 0 is the last day of the month before, minute 60 the next hour).
int32_t sundry_dates_to_time_t(int16_t begin_month, int16_t begin_month_day, int16_t begin_year, int16_t begin_hour,
                               int16_t begin_min);

// The Julian Day Number of a date: dates up to 2 September 1752 in the
// Julian calendar, later ones in the Gregorian; 1 January 4713 BC (year
// -4712) is day 0. -1 for a month outside 1 to 12.
int32_t julian(const date_t *dp);

// The date of a Julian Day Number (0 and above); inverts julian.
void nailuj(int32_t jdate, date_t *dp);

// Years are held in two forms: the full year (1991), and years since 1900
// (91; struct tm's tm_year, the views' date words, the wire's readers).
// Every conversion between them goes through this pair.
constexpr int full_year_of(int year_1900) { return year_1900 + 1900; }
constexpr int year_1900_of(int full_year) { return full_year - 1900; }

// The two-digit-year rule: 0 to 79 are 2000 to 2079, 80 to 99 are 1980 to
// 1999, as years since 1900. Any other value is returned as it is, for the
// reader's own rule.
constexpr long two_digit_year(long year) { return year >= 0 && year < 80 ? year + 100 : year; }
