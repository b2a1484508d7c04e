/*
 * Converts dates to local-time values through os2_mktime, and to and from Julian Day Numbers.
 * julian and nailuj share the month table and the 1752 changeover: both count in four-year cycles
 * of 1461 days and correct for the Gregorian calendar only past that day.
 */
#include "store/dates.h"

#include "platform/kernel/localtime.h"

#include <ctime>

const int16_t month_to_days[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

namespace {
// 2 September 1752, the last day of the Julian calendar.
constexpr int32_t last_julian_day = 2361221;
} // namespace

int32_t sundry_dates_to_time_t(int16_t begin_month, int16_t begin_month_day, int16_t begin_year, int16_t begin_hour,
                               int16_t begin_min)
{
    struct tm tm {};
    tm.tm_sec = 0;
    tm.tm_min = begin_min;
    tm.tm_hour = begin_hour;
    tm.tm_mday = begin_month_day;
    tm.tm_mon = begin_month - 1;
    tm.tm_year = begin_year;
    tm.tm_isdst = -1;
    return os2_mktime(&tm);
}

int32_t julian(const date_t *dp)
{
    if (dp->month < 1 || dp->month > 12)
        return -1;
    int16_t j_yearz = static_cast<int16_t>(dp->year + 4712);
    // The quarter rounds towards minus infinity, as a shift by two does.
    int32_t julian_date = 365L * j_yearz + (j_yearz >> 2);
    int j_leapyear = j_yearz % 4 == 0 ? 1 : 0;
    // In common years the one-based day makes up for the leap day that the rounded quarter drops;
    // in leap years it would be one too many. Year -4712, 1 January: 0 - 1 + 0 + 1 = 0.
    julian_date -= j_leapyear;
    julian_date += month_to_days[j_leapyear][dp->month - 1] + dp->day;
    if (julian_date > last_julian_day) {
        // The century turns in March: in 1900 the correction is 12 days up to February and 13
        // after, which cancels the 29 February counted above.
        int32_t j_century = (dp->year - 300 - (dp->month <= 2 ? 1 : 0)) / 100;
        julian_date -= (3 * j_century) / 4 + 1;
    }
    return julian_date;
}

void nailuj(int32_t jdate, date_t *dp)
{
    if (jdate > last_julian_day) {
        int32_t century = static_cast<int32_t>((jdate - 1684595) / 36524.25);
        jdate += (3 * century) / 4 - 2;
    }
    int32_t fours = jdate / 1461;
    int32_t yearz = 4 * fours;
    int32_t days = jdate % 1461;

    int j = 1;
    // The first year takes remainders 0 to 365, so 366 ends with j = 1 and day 1 of the second.
    while (j <= 4 && 365 * j < days)
        ++j;
    --j;

    int leap;
    if (j == 0) {
        // The first year of the four: a leap year, except a Gregorian
        // century year that 400 does not divide.
        if (yearz <= 6464 || (yearz - 4712) % 400 == 0 || (yearz - 4712) % 100 != 0) {
            leap = 1;
            days += 1;
        } else {
            leap = 0;
            // In 1900 January and February arrive as 0 to 58, but 1 March as 60, already its day
            // number.
            if (days < 59)
                days += 1;
        }
    } else {
        leap = 0;
        days -= 365 * j;
        yearz += j;
    }

    int month = 12;
    for (int m = 1; m <= 11; ++m) {
        if (month_to_days[leap][m] >= days) {
            month = m;
            break;
        }
    }
    dp->month = static_cast<int16_t>(month);
    dp->day = static_cast<int16_t>(days - month_to_days[leap][month - 1]);
    dp->year = static_cast<int16_t>(yearz - 4712);
}
