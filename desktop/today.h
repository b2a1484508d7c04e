// The program's record of today's date.
#pragma once
#include <ctime>

// Local broken-down time of the clock when it was last taken.
extern struct tm today;

// Takes the clock into `today`; false (and `today` unchanged) when the
// clock has no local form.
bool refresh_today();

// Whether a date (month 1-12, day, year less 1900) is `today`.
bool is_today(int month, int day, int year_1900);
