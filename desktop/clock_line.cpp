/*
 * Turns a local time into the fixed-column clock text; the kernel clock is first checked to fit 32
 * bits and converted, and an empty string stands for failure.
 */
#include "desktop/clock_line.h"

#include "platform/kernel/localtime.h"
#include "store/calendar_arith.h"

#include <cstdint>
#include <cstdio>

std::string clock_line_text(const struct tm &local)
{
    int hour = local.tm_hour;
    const char *suffix = "am ";
    if (hour >= 12) {
        suffix = "pm ";
        if (hour > 12)
            hour -= 12;
    }
    // Hour 0 becomes 12 am, 12 stays 12 pm, and 13 has already become 1 pm.
    if (hour == 0)
        hour = 12;
    int weekday = local.tm_wday >= 0 && local.tm_wday <= 6 ? local.tm_wday : 0;
    int month = local.tm_mon >= 0 && local.tm_mon <= 11 ? local.tm_mon + 1 : 1;
    char line[64];
    // With three-letter names the hour starts at index 11: 3+1+3+1+2+1.
    snprintf(line, sizeof line, "%.3s %.3s %02d %02d:%02d%s", weekday_names[weekday], month_table[month].name,
             local.tm_mday, hour, local.tm_min, suffix);
    // The hour's leading zero shows as a blank.
    if (line[11] == '0')
        line[11] = ' ';
    return line;
}

std::string clock_line_now()
{
    int64_t clock = kernel_time();
    struct tm local;
    if (clock < 0 || clock > INT32_MAX || !os2_localtime(static_cast<int32_t>(clock), &local))
        return {};
    return clock_line_text(local);
}
