/*
 * Reads a day's dated and weekly records from the store and turns them into the display lines and
 * half-hour marks of a daily view. refresh_day_listing brackets the work: it makes the view's file
 * current, opens the pair, has collect_day_list gather, sort and format, then closes the pair and
 * leaves the file. Damage is reported only after that, so the message never appears with the pair
 * open.
 */
#include "desktop/day_list.h"

#include "desktop/data_file_rule.h"
#include "desktop/day_line.h"
#include "desktop/entry_times.h"
#include "desktop/holiday_list.h"
#include "desktop/key_records.h"
#include "platform/kernel/sound.h"
#include "platform/peltrusk/peltrusk.h"
#include "store/calendar_arith.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"

#include <cstdio>
#include <unordered_map>

namespace {

struct collected_entry {
    std::string sort_line; // 24-hour begin and end first, so text order is time order
    entry_clock clock;
    int lead;
    int alarm;
    std::string text, second, third;
};

bool only_blanks(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// Collects the entries of one key; false when a record cannot be read or
// holds times without a local form.
bool collect_key(int32_t key, bool weekly, std::vector<collected_entry> &entries)
{
    bool times_ok = true;
    bool readable = walk_key_records(key, [&](const calendar_record &rec) {
        collected_entry e;
        // The flag makes collect_key fail whatever the walk itself returns.
        if (!entry_clock_times(rec, weekly, e.clock))
            return times_ok = false;
        e.lead = rec.TOVIN_leadtime;
        e.alarm = rec.TOVIN_alarm > 0 ? 1 : 0;
        e.text = record_text(rec.address1);
        e.second = record_text(rec.address2);
        e.third = record_text(rec.address3);
        char head[40];
        // Built in 24-hour form whatever the display setting, since " 1:00p" would sort before "
        // 9:00a". The blank padding puts " 9:30" before "10:00".
        snprintf(head, sizeof head, "%2d:%02d -%c%2d:%02d -%-3d", e.clock.begin_hour, e.clock.begin_minute,
                 e.alarm ? ' ' : 'N', e.clock.end_hour, e.clock.end_minute, e.lead);
        e.sort_line = head + e.text;
        entries.push_back(std::move(e));
        return true;
    });
    return readable && times_ok;
}

} // namespace

day_listing collect_day_list(int month, int day, int year_1900)
{
    day_listing out;
    out.filled = true;
    std::vector<collected_entry> entries;
    int32_t midnight = midnight_key(month, day, year_1900);
    if (!collect_key(midnight, false, entries) ||
        !collect_key(weekday_key(month, day, full_year_of(year_1900)), true, entries)) {
        // Nothing has been added to out.lines yet, so entries gathered before the failure are
        // dropped.
        if (pair_index_failed(nameindex)) {
            out.damaged = true;
            return out;
        }
        kernel_sound({SoundKind::alarm_error, 0, 0});
        out.failed = true;
        return out;
    }

    // The sort moves pointers into the sort_line strings, so entries must not grow or change from
    // here on. The map is keyed by address, which keeps entries with equal text apart.
    std::vector<char *> order;
    std::unordered_map<const char *, size_t> index_of;
    for (size_t i = 0; i < entries.size(); ++i) {
        order.push_back(entries[i].sort_line.data());
        index_of[order.back()] = i;
    }
    if (!order.empty())
        SORT_QRSORTSTABLE(0, (int32_t)order.size() - 1, order.data(), 0, 10, 0);

    // Hour * 100 + minute, as in 945 for 9:45, serves for comparing only. An entry that begins
    // exactly at the previous end is not marked.
    int previous_end = 0;
    for (const char *line : order) {
        const collected_entry &e = entries[index_of[line]];
        const entry_clock &c = e.clock;
        std::string shown =
            format_day_line(c.begin_hour, c.begin_minute, c.end_hour, c.end_minute, e.text.c_str(), e.lead, e.alarm);
        if (c.begin_hour * 100 + c.begin_minute < previous_end)
            shown += OVERLAP_MARK;
        // An entry from 9:30 to 10:00 marks items 19 and 20.
        for_each_covered_half_hour(c.begin_hour, c.begin_minute, c.end_hour, c.end_minute,
                                   [&](int item) { out.covered[item] = true; });
        previous_end = c.end_hour * 100 + c.end_minute;
        out.lines.push_back(std::move(shown));
        // The indent leaves column 1 blank, so day_line_starts_entry rejects these lines.
        for (const std::string *more : {&e.second, &e.third})
            if (!only_blanks(*more))
                out.lines.push_back(std::string(DAY_LINE_TEXT_COLUMN, ' ') + *more);
    }

    auto holidays = holidays_of_day(month, day, year_1900);
    out.lines.insert(out.lines.begin(), holidays.begin(), holidays.end());
    return out;
}

int refresh_day_listing(std::string_view view_title, int month, int day, int year_1900, day_listing &out)
{
    if (enter_view_data_file(view_title) != 0)
        return 1;
    int16_t status = openfiles1();
    if (status == 0 || status == 1)
        out = collect_day_list(month, day, year_1900);
    else
        out = day_listing{};
    // Damage overrides whatever was collected above.
    if (index_damaged(status)) {
        out = day_listing{};
        out.filled = out.damaged = true;
    }
    closefiles(status);
    // Copied before leaving, so the report does not depend on what leaving does to the global
    // name.
    std::string file = TOVIN_data_file_name;
    int left = leave_view_data_file();
    if (out.damaged)
        report_damaged_index(file.c_str());
    // A failed leave also gives 1, although the listing has been filled by then.
    return left != 0 ? 1 : 0;
}
