// The line in which a daily view and the weekly view show one entry:
// columns 0-5 begin time, 6 "-", 7 alarm marker, 8-13 end time, 14 "-",
// 15-17 lead time, 18 on the first text line.
#pragma once
#include <string>
#include <string_view>

// Mark at the end of a line: the entry overlaps the one before it, or
// (time list) an entry covers that half hour.
constexpr char OVERLAP_MARK = '\xFB';
// A first text line that begins with this byte and "-" is a weekly item
// made in a daily view; one that begins with ART_MARK came from the Art
// Gallery.
constexpr char WEEKLY_MARK = '\xE4';
constexpr char ART_MARK = '\xFF';

constexpr int DAY_LINE_TEXT_COLUMN = 18;
constexpr size_t DAY_LINE_END_COLUMN = 8;
constexpr size_t DAY_LINE_LEAD_COLUMN = 15;
constexpr size_t DAY_LINE_TIME_WIDTH = 6;
constexpr size_t DAY_LINE_LEAD_WIDTH = 3;

// One display line, in 12- or 24-hour form after `twelve_hour_times`.
// Hours are 0-23; `alarm` above 0 shows a blank marker, else "N", in
// both forms.
std::string format_day_line(int begin_hour, int begin_minute, int end_hour, int end_minute, const char *text, int lead,
                            int alarm);

// Reading a line back. The times parse as parse_time reads a typed field:
// the begin from column 0, the end from column 8 (an empty text for a
// shorter line). 0 when they parse, 1 otherwise (after the time warning
// with `warn`); a holiday or continuation line has no times.
int parse_day_line_begin(std::string_view line, int &hour, int &minute, bool warn);
int parse_day_line_times(std::string_view line, int &begin_hour, int &begin_minute, int &end_hour, int &end_minute,
                         bool warn);

// The texts of the Begin, End and Lead columns, as the selection copies
// them into the fields.
std::string day_line_begin_text(std::string_view line);
std::string day_line_end_text(std::string_view line);
std::string day_line_lead_text(std::string_view line);

// A line that starts an entry has a digit in column 1 (the hour's); the
// entry's continuation lines and the holiday lines do not.
bool day_line_starts_entry(std::string_view line);
// The first text line is a weekly item made in a daily view.
bool day_line_is_weekly(std::string_view line);
// The text part: from column 18, or 20 for a weekly item made in a daily
// view (0xE4 "-"), or 19 for an Art Gallery entry.
std::string day_line_text(std::string_view line);
// The text as the record holds it: from column 18 (marks included), less
// a trailing overlap mark.
std::string day_line_record_text(std::string_view line);
// The line less a trailing overlap mark (a line of one character keeps it).
std::string without_overlap_mark(std::string line);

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
