/*
 * Turns the typed date and times into the texts the wire carries, stopping at the first field that
 * fails. Times are read first, then month, day and year, and accepted pieces go straight into the
 * shared begintime, endtime and datestring. Those texts are then parsed again and converted to a
 * time_t, so the range checks run on what would be sent. After a failure the globals may hold a
 * mix of new and earlier values.
 */
#include "client/request_validation.h"

#include "client/client_state.h"
#include "protocol/wire_date.h"
#include "store/decimal.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// One "%d" (width < 0) or "%<width>d": false when no digits follow the
// blanks and the sign within the width.
bool scan_int(const char *&p, int width, long &value)
{
    decimal_number number;
    decimal_rules rules{.skip_blanks = true, .sign = true};
    // A negative width leaves rules.width at its default, which is how hours and minutes are read;
    // the date fields pass 2 or 4.
    if (width >= 0)
        rules.width = static_cast<size_t>(width);
    if (!scan_decimal(p, rules, number))
        return false;
    value = static_cast<long>(clamp_decimal(number, LONG_MIN, LONG_MAX));
    return true;
}

// "%d:%d%c": how many of the three items were read.
int scan_time(const std::string &text, long &hour, long &minute, char &suffix)
{
    const char *p = text.c_str();
    if (!scan_int(p, -1, hour))
        return 0;
    if (*p != ':')
        return 1;
    ++p;
    if (!scan_int(p, -1, minute))
        return 1;
    // With nothing after the minutes the count is 2, which read_time reports as a form error. Just
    // one character is taken as the suffix and the rest is ignored: "8:30am" gives 'a', but "8:30
    // a" gives a blank.
    if (*p == '\0')
        return 2;
    suffix = *p;
    return 3;
}

struct Time {
    long hour = 0, minute = 0;
};

// Steps of one time field: the form, then the a/p rule.
std::optional<std::string> read_time(const std::string &text, const char *which, const char *form_error, Time &time)
{
    char suffix = 0;
    if (scan_time(text, time.hour, time.minute, suffix) < 3)
        return std::string(form_error);
    // Afternoon hours move to the 24-hour clock: 1:30p becomes 13:30, while 12:15p stays 12:15.
    // The test is for lower case, so 'P' ends in the a/p message.
    if (suffix == 'p') {
        if (time.hour > 12 || time.hour < 0)
            return std::string("Error: In ") + which + " time specification.\r\n Hours cannot be greater than 12";
        if (time.hour < 12)
            time.hour += 12;
    } else if (suffix != 'a') {
        return std::string("Error: In ") + which + " time specification. Use 'a' for a.m. and 'p' for p.m.";
    }
    return std::nullopt;
}

// Saturates, so that an oversized number can't wrap into a plausible one: 65537 becomes 32767,
// where a bare cast would give 1.
int16_t short_of(long v) { return static_cast<int16_t>(std::clamp<long>(v, SHRT_MIN, SHRT_MAX)); }

} // namespace

bool scan_width(const std::string &text, int width, long &value)
{
    const char *p = text.c_str();
    return scan_int(p, width, value);
}

std::optional<std::string> validate_request_fields(const RequestFields &fields, bool with_times)
{
    Time begin, end;
    if (with_times) {
        if (auto error =
                read_time(fields.begin, "begin", "Error: In begin time specification. Use hh:mm a/p format", begin))
            return error;
        begintime = calx::time_text(static_cast<int>(begin.hour), static_cast<int>(begin.minute));
        if (auto error = read_time(fields.end, "end", "Error: In end time specification. Use hh:mm a/p format", end))
            return error;
        endtime = calx::time_text(static_cast<int>(end.hour), static_cast<int>(end.minute));
        // Both sides are minutes since midnight: 8:30a is 510 and 1:00p is 780. Equal times are
        // refused, and so is a slot across midnight such as 11:00p to 1:00a (1380 against 60).
        if (end.hour * 60 + end.minute <= begin.hour * 60 + begin.minute)
            return std::string("Begin time greater than or equal to end time ?????");
    }

    long month, day, year;
    if (!scan_width(fields.month, 2, month))
        return std::string("Error: In month specification\r\n Use \"mm\" format");
    datestring = std::to_string(month) + "/";
    if (!scan_width(fields.day, 2, day))
        return std::string("Error: In date specification\r\n Use \"dd\" format");
    datestring += std::to_string(day) + "/";
    if (!scan_width(fields.year, 4, year))
        return std::string("Error: In year specification\r\n Use \"yyyy\" format");
    // The wire carries the year's last two characters: 1993 is 93, 2005 is 05.
    std::string digits = std::to_string(year);
    // Without the padding, size() - 2 would wrap around for a one-digit year and substr would
    // throw.
    if (digits.size() == 1)
        digits = "0" + digits;
    datestring += digits.substr(digits.size() - 2);

    long date[3];
    if (calx::scan_numbers(datestring.c_str(), '/', date, 3) < 3)
        return std::string("Error: In date specification\r\n Use mm/dd/yy format");
    // Captures date by reference, so it may be called only after scan_numbers has filled all three
    // numbers.
    auto at = [&](long hour, long minute) {
        return calx::sundry_dates_to_time_t(short_of(date[0]), short_of(date[1]), short_of(date[2]), short_of(hour),
                                            short_of(minute));
    };
    if (at(0, 0) < 0)
        return std::string("Error: Invalid date specified\r\n Negative Date ??");
    // Date-only requests end here and leave begintime and endtime as they were.
    if (!with_times)
        return std::nullopt;

    long t[2];
    if (calx::scan_numbers(begintime.c_str(), ':', t, 2) < 2)
        return std::string("Error: In begin time specification\r\n Use hh:mm format");
    if (at(t[0], t[1]) < 0)
        return std::string("Error: Invalid begin time specified\r\n Negative time ??");
    if (calx::scan_numbers(endtime.c_str(), ':', t, 2) < 2)
        return std::string("Error: In end time specification\r\n Use hh:mm format");
    if (at(t[0], t[1]) < 0)
        return std::string("Error: Invalid end time specified\r\n Negative time ??");
    return std::nullopt;
}
