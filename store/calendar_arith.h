// Small calendar routines shared by the desktop's views, the tools and
// the request server: weekday of a date, length of a month, and the
// English month and weekday names.
#pragma once
#include <cstdint>

struct month_entry {
    int16_t days;
    const char *name;
};

// Indexed by month 1 to 12 (entry 0 is unused): days of a common year and
// the name ("January" ...).
extern const month_entry month_table[13];

// Indexed 0 to 6, 0 = "Sunday".
extern const char *const weekday_names[7];

// The weekday of a date, 0 = Sunday; month 1 to 12, the full year. The
// Gregorian weekday from 1 March 1700 to 28 February 2100; a day late
// from March 2100 on, and wrong (negative once far enough) before 1700.
int16_t day_of_week(int month, int day, int year);

// The days of a month: 29 for every February of a year that 4 divides
// (no century rule), else the table's; 0 for a month outside 1 to 12.
int16_t days_in_month(int month, int year);
