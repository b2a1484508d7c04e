/*
 * Works out weekdays and month lengths by plain arithmetic and one table, with no state and no
 * calls into the system's clock.
 */
#include "store/calendar_arith.h"

const month_entry month_table[13] = {
    {0, ""},      {31, "January"}, {28, "February"},  {31, "March"},   {30, "April"},    {31, "May"},      {30, "June"},
    {31, "July"}, {31, "August"},  {30, "September"}, {31, "October"}, {30, "November"}, {31, "December"},
};

const char *const weekday_names[7] = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
};

int16_t day_of_week(int month, int day, int year)
{
    // January and February count as months 14 and 15 of the year before, which puts the leap day
    // last. For 1 January 2000, m is 14, y 1999, a 730134 and b 730563; 109514 % 7 is 6, Saturday.
    int32_t m, y;
    if (month < 3) {
        m = month + 13;
        y = year - 1;
    } else {
        m = month + 1;
        y = year;
    }
    int correction = y <= 1799 ? 2 : (y <= 1899 ? 1 : 0);
    int32_t a = static_cast<int32_t>(y * 365.25 + correction);
    int32_t b = static_cast<int32_t>(m * 30.6 + day + a);
    return static_cast<int16_t>((b - 621049) % 7);
}

int16_t days_in_month(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && year % 4 == 0)
        return 29;
    return month_table[month].days;
}
