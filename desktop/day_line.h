// The line in which a daily view and the weekly view show one entry:
// columns 0-5 begin time, 6 "-", 7 alarm marker, 8-13 end time, 14 "-",
// 15-17 lead time, 18 on the first text line.
#pragma once
#include <string>

// Mark at the end of a line: the entry overlaps the one before it, or
// (time list) an entry covers that half hour.
constexpr char OVERLAP_MARK = '\xFB';
// A first text line that begins with this byte and "-" is a weekly item
// made in a daily view; one that begins with ART_MARK came from the Art
// Gallery.
constexpr char WEEKLY_MARK = '\xE4';
constexpr char ART_MARK = '\xFF';

constexpr int DAY_LINE_TEXT_COLUMN = 18;

// One display line, in 12- or 24-hour form after `twelve_hour_times`.
// Hours are 0-23; `alarm` above 0 shows a blank marker, else "N", in
// both forms.
std::string format_day_line(int begin_hour, int begin_minute, int end_hour, int end_minute,
                            const char *text, int lead, int alarm);

// Item `index` (0-47) of the half-hour time list: 2k is hour k at :00,
// 2k+1 at :30.
std::string time_list_item(int index);

// Which time-list items an entry from begin to end covers: for each hour
// from the begin hour to the end hour its :00 item (unless the begin lies
// at :30 or later in that hour) and its :30 item (unless the end lies
// before :30 in that hour). Calls `mark` with each index 0-47.
template <typename F>
void for_each_covered_half_hour(int begin_hour, int begin_minute, int end_hour, int end_minute, F mark)
{
    for (int k = begin_hour < 0 ? 0 : begin_hour; k <= end_hour && k < 24; ++k) {
        if (!(k == begin_hour && begin_minute >= 30))
            mark(2 * k);
        if (!(k == end_hour && end_minute < 30))
            mark(2 * k + 1);
    }
}
