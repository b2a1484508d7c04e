/*
 * Builds the week's lines as plain data without touching a window. collect_week finds the Monday,
 * walks the store's records for each of the seven days and returns the lines in the order they are
 * to be inserted. The caller opens the store beforehand and closes it afterwards.
 */
#include "desktop/weekly_fill.h"

#include "desktop/day_line.h"
#include "desktop/key_records.h"
#include "platform/kernel/localtime.h"
#include "store/calendar_arith.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"

#include <cstdio>
#include <string>

int32_t week_first_day(int month, int day, int year)
{
    int w = day_of_week(month, day, year);
    date_t shown{static_cast<int16_t>(year), static_cast<int16_t>(month), static_cast<int16_t>(day)};
    int32_t j0 = julian(&shown);
    // day_of_week gives 0 for Sunday: a Wednesday (3) goes back two days, a Monday (1) none, and a
    // Sunday forward one.
    return w == 0 ? j0 + 1 : j0 - (w - 1);
}

std::string week_day_heading(int month, int day, int year)
{
    int w = day_of_week(month, day, year);
    // A weekday or month out of range gives an empty name instead of an index outside the table;
    // month_table is indexed from 1.
    const char *weekday = w >= 0 && w <= 6 ? weekday_names[w] : "";
    const char *name = month >= 1 && month <= 12 ? month_table[month].name : "";
    char line[80];
    snprintf(line, sizeof line, "  %s, %s %d , %d", weekday, name, day, year);
    return line;
}

namespace {

// The day-list line of a record; false when its times have no local
// form, which only a damaged or foreign record can hold under a date key.
bool entry_line(const calendar_record &rec, std::string &line)
{
    struct tm begin, end;
    if (!os2_localtime(rec.time, &begin) || !os2_localtime(rec.end_time, &end))
        return false;
    std::string text(record_text(rec.address1));
    line = format_day_line(begin.tm_hour, begin.tm_min, end.tm_hour, end.tm_min, text.c_str(), rec.TOVIN_leadtime,
                           rec.TOVIN_alarm);
    return true;
}

} // namespace

namespace {

week_fill empty_week()
{
    // Entries without lines make the caller clear each list and insert nothing.
    week_fill fill;
    for (int list = FIRST_WEEK_LIST; list <= LAST_WEEK_LIST; ++list)
        fill.days.push_back({list, list, true, {}});
    return fill;
}

} // namespace

week_fill collect_week(int month, int day, int year, int16_t open_result)
{
    if (open_result == 2) {
        week_fill fill = empty_week();
        fill.index_damaged = index_damaged(open_result);
        return fill;
    }
    week_fill fill;
    int32_t first = week_first_day(month, day, year);
    for (int i = 0; i < 7; ++i) {
        date_t date;
        // Counting in day numbers carries the week over month and year ends: two days after
        // Monday, December 30, 1991 comes January 1, 1992.
        nailuj(first + i, &date);
        bool sunday = i == 6;
        week_day_fill &lines = fill.days.emplace_back();
        lines.clear_list = FIRST_WEEK_LIST + i;
        lines.insert_list = sunday ? LAST_WEEK_LIST : FIRST_WEEK_LIST + i;
        lines.sorted = !sunday;
        lines.lines.push_back(week_day_heading(date.month, date.day, date.year));

        int32_t midnight = midnight_key(date.month, date.day, year_1900_of(date.year));
        // The heading is already in place, so a skipped day still shows its date.
        if (midnight < FIRST_DATED_KEY)
            continue; // a day the local time cannot file holds no entries
        bool readable = walk_key_records(midnight, [&](const calendar_record &rec) {
            std::string line;
            if (entry_line(rec, line))
                lines.lines.push_back(std::move(line));
            // Returning true keeps the walk going, so a record without a usable time drops out
            // alone.
            return true;
        });
        // Damage is tested before the plain read failure, because it discards the days already
        // collected as well.
        if (!readable && index_damaged(open_result)) {
            week_fill empty = empty_week();
            empty.index_damaged = true;
            return empty;
        }
        if (!readable) {
            fill.read_failed = true;
            break;
        }
    }
    return fill;
}
