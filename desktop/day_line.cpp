#include "desktop/day_line.h"

#include "desktop/entry_input.h"

#include <cstdio>

namespace {

// 12-hour form of an hour 0-23: "p" from noon on, hours past 12 lose 12,
// hour 0 stays 0.
void twelve_hour(int hour, int &shown, char &suffix)
{
    suffix = hour >= 12 ? 'p' : 'a';
    shown = hour > 12 ? hour - 12 : hour;
}

std::string formatted(const char *format, auto... values)
{
    int n = snprintf(nullptr, 0, format, values...);
    std::string out(n > 0 ? n : 0, '\0');
    snprintf(out.data(), out.size() + 1, format, values...);
    return out;
}

} // namespace

std::string format_day_line(int begin_hour, int begin_minute, int end_hour, int end_minute,
                            const char *text, int lead, int alarm)
{
    if (text == nullptr)
        text = "";
    if (!twelve_hour_times)
        // The marker stands in column 7 as in the 12-hour form, so that
        // Toggle can be seen and reads the entry's own state.
        return formatted("%2d:%02d -%c%2d:%02d -%-3d%s", begin_hour, begin_minute, alarm > 0 ? ' ' : 'N', end_hour,
                         end_minute, lead, text);
    int bh, eh;
    char bs, es;
    twelve_hour(begin_hour, bh, bs);
    twelve_hour(end_hour, eh, es);
    return formatted("%2d:%02d%c-%c%2d:%02d%c-%-3d%s", bh, begin_minute, bs, alarm > 0 ? ' ' : 'N', eh, end_minute,
                     es, lead, text);
}

std::string time_list_item(int index)
{
    int hour = index / 2;
    const char *minutes = index % 2 ? "30" : "00";
    if (!twelve_hour_times)
        return formatted("%d:%s", hour, minutes);
    int shown;
    char suffix;
    twelve_hour(hour, shown, suffix);
    return formatted("%d:%s%c", shown, minutes, suffix);
}
