/*
 * Turns an entry into one fixed-column display line and reads such a line back by column, so the
 * line itself carries the times, lead and text that later commands need. Both directions rely on
 * the column constants of the header, and the two time formats put every part in the same columns.
 * Reading the times goes through parse_time, which follows the same twelve_hour_times switch as
 * the writing.
 */
#include "desktop/day_line.h"

#include "desktop/entry_input.h"

#include <cctype>
#include <cstdio>

namespace {

// 12-hour form of an hour 0-23: "p" from noon on, hours past 12 lose 12,
// hour 0 stays 0.
void twelve_hour(int hour, int &shown, char &suffix)
{
    suffix = hour >= 12 ? 'p' : 'a';
    shown = hour > 12 ? hour - 12 : hour;
}

// The first snprintf only measures. The second may write size() + 1 bytes because a std::string
// keeps room for the terminator. A format error gives an empty string.
std::string formatted(const char *format, auto... values)
{
    int n = snprintf(nullptr, 0, format, values...);
    std::string out(n > 0 ? n : 0, '\0');
    snprintf(out.data(), out.size() + 1, format, values...);
    return out;
}

} // namespace

std::string format_day_line(int begin_hour, int begin_minute, int end_hour, int end_minute, const char *text, int lead,
                            int alarm)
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
    // 13:05 to 14:30 with lead 5, alarm 1 and text "Call" gives " 1:05p-  2:30p-5  Call". The
    // widths are minimums, so a lead of more than three characters would push the text past column
    // 18.
    return formatted("%2d:%02d%c-%c%2d:%02d%c-%-3d%s", bh, begin_minute, bs, alarm > 0 ? ' ' : 'N', eh, end_minute, es,
                     lead, text);
}

int parse_day_line_begin(std::string_view line, int &hour, int &minute, bool warn)
{
    return parse_time(std::string(line).c_str(), hour, minute, warn);
}

int parse_day_line_times(std::string_view line, int &begin_hour, int &begin_minute, int &end_hour, int &end_minute,
                         bool warn)
{
    // substr throws when its start lies past the end, hence the size test; a short line leaves an
    // empty text, which fails to parse.
    std::string end(line.size() > DAY_LINE_END_COLUMN ? line.substr(DAY_LINE_END_COLUMN) : "");
    // Stopping here keeps the warning to one and leaves the end values untouched.
    if (parse_day_line_begin(line, begin_hour, begin_minute, warn) != 0)
        return 1;
    return parse_time(end.c_str(), end_hour, end_minute, warn);
}

namespace {

std::string columns(std::string_view line, size_t from, size_t count)
{
    return std::string(line.size() > from ? line.substr(from, count) : "");
}

} // namespace

std::string day_line_begin_text(std::string_view line) { return columns(line, 0, DAY_LINE_TIME_WIDTH); }
std::string day_line_end_text(std::string_view line) { return columns(line, DAY_LINE_END_COLUMN, DAY_LINE_TIME_WIDTH); }
std::string day_line_lead_text(std::string_view line)
{
    return columns(line, DAY_LINE_LEAD_COLUMN, DAY_LINE_LEAD_WIDTH);
}

// "%2d" right-aligns the hour, so " 9:05" and "19:05" both have a digit in column 1. The cast
// keeps bytes above 0x7F valid for isdigit.
bool day_line_starts_entry(std::string_view line) { return line.size() > 1 && isdigit((unsigned char)line[1]); }

bool day_line_is_weekly(std::string_view line)
{
    return line.size() > DAY_LINE_TEXT_COLUMN && line[DAY_LINE_TEXT_COLUMN] == WEEKLY_MARK;
}

std::string day_line_text(std::string_view line)
{
    size_t column = DAY_LINE_TEXT_COLUMN;
    if (day_line_is_weekly(line))
        column += 2;
    else if (line.size() > DAY_LINE_TEXT_COLUMN && line[DAY_LINE_TEXT_COLUMN] == ART_MARK)
        column += 1;
    return columns(line, column, std::string::npos);
}

std::string day_line_record_text(std::string_view line)
{
    // Leading marks stay because they belong to the stored text; only the mark added for display
    // goes.
    std::string text = columns(line, DAY_LINE_TEXT_COLUMN, std::string::npos);
    if (!text.empty() && text.back() == OVERLAP_MARK)
        text.pop_back();
    return text;
}

std::string without_overlap_mark(std::string line)
{
    if (line.size() > 1 && line.back() == OVERLAP_MARK)
        line.pop_back();
    return line;
}

// Item 0 is "0:00a", 25 is "12:30p" and 47 is "11:30p"; the 24-hour form has no suffix.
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
