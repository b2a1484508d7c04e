#include "protocol/wire_date.h"

#include "store/dates.h"
#include "store/decimal.h"

#include <climits>
#include <cstdio>

namespace calx {

int year_since_1900(long year)
{
    if (year < 0)
        return -1;
    if (year < 1900)
        return static_cast<int>(two_digit_year(year));
    if (year > INT_MAX)
        return INT_MAX - 1900;
    return static_cast<int>(year - 1900);
}

int32_t sundry_dates_to_time_t(int16_t begin_month, int16_t begin_month_day, int16_t begin_year, int16_t begin_hour,
                               int16_t begin_min)
{
    int year = year_since_1900(begin_year);
    if (year < 0)
        return -1;
    return ::sundry_dates_to_time_t(begin_month, begin_month_day, static_cast<int16_t>(year), begin_hour, begin_min);
}

std::string date_text(int month, int day, int full_year)
{
    char text[40];
    int yy = full_year % 100;
    if (yy < 0)
        yy = -yy;
    std::snprintf(text, sizeof text, "%d/%d/%02d", month, day, yy);
    return text;
}

std::string time_text(int hour, int minute)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d:%d", hour, minute);
    return text;
}

int scan_numbers(const char *text, char separator, long values[], int count)
{
    const char *p = text;
    for (int n = 0; n < count; ++n) {
        if (n > 0) {
            if (*p != separator)
                return n;
            ++p;
        }
        decimal_number number;
        if (!scan_decimal(p, {.skip_blanks = true, .sign = true}, number))
            return n;
        values[n] = static_cast<long>(clamp_decimal(number, LONG_MIN, LONG_MAX));
    }
    return count;
}

} // namespace calx
