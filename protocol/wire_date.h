// Dates and times as the calendar protocol carries them: "month/day/yy"
// with the year's last two digits ("12/9/00") and "hour:minute" in 24-hour
// form without leading zeros ("9:5"), and their conversion to local-time
// values.
#pragma once
#include <cstdint>
#include <string>

namespace calx {

// A wire year as years since 1900: 0 to 79 are 2000 to 2079, 80 to 1899
// are taken as years since 1900 already (92, 126), from 1900 on as full
// years. -1 for a negative year.
int year_since_1900(long year);

// The protocol's edition of sundry_dates_to_time_t: month 1-12, day, the
// year as the wire gives it (see year_since_1900), hour, minute. The local
// time value of that moment with seconds 0; fields beyond their range carry
// over. -1 for a negative field, a moment before 1980 or after January 2038.
int32_t sundry_dates_to_time_t(int16_t begin_month, int16_t begin_month_day, int16_t begin_year, int16_t begin_hour,
                               int16_t begin_min);

// "12/9/00" for 9 December 2000 (the full year is given).
std::string date_text(int month, int day, int full_year);

// "14:30", "9:5".
std::string time_text(int hour, int minute);

// Reads up to `count` decimal numbers separated by `separator` the way
// "%d/%d/%d" reads them (blanks before a number are skipped, anything
// after the last number is ignored) and returns how many were read. A
// number too large for a long is read as LONG_MAX or LONG_MIN.
int scan_numbers(const char *text, char separator, long values[], int count);

} // namespace calx
