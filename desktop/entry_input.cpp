#include "desktop/entry_input.h"

#include "store/decimal.h"

#include <climits>

bool twelve_hour_times = true;

namespace {

std::function<void()> &time_warning()
{
    static std::function<void()> show;
    return show;
}

// A decimal number as "%d" reads it: blanks, an optional sign, digits.
// Values beyond int are held at its limits rather than wrapped.
bool read_number(const char *&p, int &value)
{
    decimal_number number;
    if (!scan_decimal(p, {.skip_blanks = true, .sign = true}, number))
        return false;
    value = static_cast<int>(clamp_decimal(number, INT_MIN, INT_MAX));
    return true;
}

int time_failed(bool warn)
{
    if (warn && time_warning())
        time_warning()();
    return 1;
}

} // namespace

void set_time_warning(std::function<void()> show) { time_warning() = std::move(show); }

int parse_time(const char *text, int &hour, int &minute, bool warn)
{
    if (text == nullptr)
        return time_failed(warn);
    const char *p = text;
    if (!read_number(p, hour))
        return time_failed(warn);
    if (*p != ':')
        return time_failed(warn);
    ++p;
    if (!read_number(p, minute))
        return time_failed(warn);
    if (*p == '\0')
        return twelve_hour_times ? time_failed(warn) : 0;
    if (*p == 'p' && hour != 12 && hour <= INT_MAX - 12)
        hour += 12;
    // A time of day past its range would be carried into the next day
    // and filed under this one.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return time_failed(warn);
    return 0;
}

int scan_int(const char *text, int &value)
{
    const char *p = text ? text : "";
    return read_number(p, value) ? 1 : 0;
}

int yes_no(const char *text, int &flag)
{
    flag = (text != nullptr && text[0] == 'N') ? 0 : 1;
    return flag;
}
