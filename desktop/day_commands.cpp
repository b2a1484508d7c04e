#include "desktop/day_commands.h"

#include "desktop/data_file_rule.h"
#include "desktop/day_line.h"
#include "desktop/entry_input.h"
#include "desktop/entry_times.h"
#include "desktop/key_records.h"
#include "store/calendar_arith.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"

#include <string>
#include <strings.h>

namespace {

int32_t weekday_key(const view_date &date) { return ::weekday_key(date.month, date.day, full_year_of(date.year_1900)); }

int32_t at_time(const view_date &date, int hour, int minute)
{
    return sundry_dates_to_time_t(date.month, date.day, date.year_1900, hour, minute);
}

command_outcome add_record(std::string_view view_title)
{
    if (enter_view_data_file(view_title) != 0)
        return command_outcome::file_refused;
    int16_t added = addrecord();
    leave_view_data_file();
    return added == 1 ? command_outcome::done : command_outcome::save_failed;
}

void fill_entry(int32_t key, int32_t begin, int32_t end, std::string_view line1, const day_fields &fields, int lead)
{
    person = calendar_record{};
    person.date = key;
    person.time = begin;
    person.end_time = end;
    set_record_text(person.address1, line1);
    set_record_text(person.address2, fields.line2);
    set_record_text(person.address3, fields.line3);
    person.TOVIN_alarm = 1;
    person.TOVIN_leadtime = (int16_t)lead;
}

// What a list line says about its entry.
struct line_entry {
    int32_t key;
    int32_t weekday_key;
    bool weekly;
    entry_clock clock;
    std::string text;
};

// Reads the line's times (with the time warning when they do not parse,
// as for a holiday or continuation line).
command_outcome read_line_entry(const view_date &date, std::string_view line, line_entry &out)
{
    int32_t midnight = view_midnight(date);
    if (midnight <= 0)
        return command_outcome::nothing;
    entry_clock &c = out.clock;
    if (parse_day_line_times(line, c.begin_hour, c.begin_minute, c.end_hour, c.end_minute, true) != 0)
        return command_outcome::bad_time;
    out.weekly = day_line_is_weekly(line);
    out.weekday_key = weekday_key(date);
    out.key = out.weekly ? out.weekday_key : midnight;
    out.text = day_line_record_text(line).substr(0, CALENDAR_TEXT_SIZE - 1);
    return command_outcome::done;
}

// Finds the record a line shows under one key, with the pair open.
bool locate_under_key(const line_entry &wanted, int32_t key, bool weekly, calendar_record &found)
{
    bool located = false;
    walk_key_records(
        key,
        [&](const calendar_record &rec) {
            entry_clock c;
            const entry_clock &w = wanted.clock;
            // The line shows the text as a list fill reads it.
            calendar_record shown = rec;
            apply_line_end_rule(shown);
            located = entry_clock_times(rec, weekly, c) && c.begin_hour == w.begin_hour &&
                      c.begin_minute == w.begin_minute && c.end_hour == w.end_hour && c.end_minute == w.end_minute &&
                      strcasecmp(std::string(record_text(shown.address1)).c_str(), wanted.text.c_str()) == 0;
            if (located)
                found = rec;
            return !located;
        },
        false);
    return located;
}

// Finds the record a line shows and makes `person` the request that the
// store's match rule finds it by: its key, stored times and text. A line
// without the weekly mark is a dated entry or a weekly item of the
// seconds-of-the-day form, which carries no mark.
bool locate_line_entry(const line_entry &wanted, calendar_record &found)
{
    int32_t key = wanted.key;
    bool located = locate_under_key(wanted, key, wanted.weekly, found);
    if (!located && !wanted.weekly) {
        key = wanted.weekday_key;
        located = locate_under_key(wanted, key, true, found) && weekly_seconds_form(found);
    }
    if (located) {
        person = calendar_record{};
        person.date = key;
        person.time = found.time;
        person.end_time = found.end_time;
        set_record_text(person.address1, record_text(found.address1));
    }
    return located;
}

// Runs a change of the entry a line shows, on the view's file.
template <typename Change>
command_outcome change_line_entry(std::string_view view_title, const view_date &date, std::string_view line,
                                  Change change)
{
    line_entry wanted;
    command_outcome outcome = read_line_entry(date, line, wanted);
    if (outcome != command_outcome::done)
        return outcome;
    if (enter_view_data_file(view_title) != 0)
        return command_outcome::file_refused;
    outcome = command_outcome::no_entry;
    int16_t status = openfiles1();
    calendar_record found;
    bool located = (status == 0 || status == 1) && locate_line_entry(wanted, found);
    // A damaged index may hide the entry, or show another in its place:
    // nothing is changed.
    bool damaged = index_damaged(status);
    if (located && !damaged) {
        // A read-only file changes nothing.
        outcome = status == 0 ? command_outcome::done : command_outcome::save_failed;
        if (status == 0)
            change(found);
    }
    closefiles(status);
    std::string file = TOVIN_data_file_name;
    leave_view_data_file();
    if (!damaged)
        return outcome;
    report_damaged_index(file.c_str());
    return command_outcome::file_refused;
}

} // namespace

int32_t view_midnight(const view_date &date) { return at_time(date, 0, 0); }

command_outcome add_day_entry(std::string_view view_title, const view_date &date, const day_fields &fields)
{
    if (fields.lead.size() > 3)
        return command_outcome::lead_too_long;
    int32_t midnight = view_midnight(date);
    if (midnight <= 0)
        return command_outcome::nothing;
    int bh, bm;
    if (parse_time(fields.begin.c_str(), bh, bm, true) != 0)
        return command_outcome::bad_time;
    int lead;
    if (scan_int(fields.lead.c_str(), lead) != 1)
        return command_outcome::missing_memo;
    // An End that does not parse ends the entry where the parse left it
    // (at its begin when nothing was read) and drops the lead time.
    int eh = bh, em = bm;
    if (parse_time(fields.end.c_str(), eh, em, false) != 0)
        lead = 0;
    if (fields.line1.empty())
        return command_outcome::missing_memo;
    fill_entry(midnight, at_time(date, bh, bm), at_time(date, eh, em), fields.line1, fields, lead);
    return add_record(view_title);
}

command_outcome add_weekly_item(std::string_view view_title, const view_date &date, const day_fields &fields)
{
    if (view_midnight(date) <= 0)
        return command_outcome::nothing;
    int bh, bm, eh, em, lead;
    if (parse_time(fields.begin.c_str(), bh, bm, true) != 0 || parse_time(fields.end.c_str(), eh, em, true) != 0)
        return command_outcome::bad_time;
    if (scan_int(fields.lead.c_str(), lead) != 1 || fields.line1.empty())
        return command_outcome::missing_memo;
    std::string text = std::string(1, WEEKLY_MARK) + "-" + fields.line1;
    fill_entry(weekday_key(date), at_time(date, bh, bm), at_time(date, eh, em), text, fields, lead);
    return add_record(view_title);
}

command_outcome delete_line_entry(std::string_view view_title, const view_date &date, std::string_view line)
{
    return change_line_entry(view_title, date, line, [](const calendar_record &) { deleterecord1(); });
}

command_outcome toggle_line_alarm(std::string_view view_title, const view_date &date, std::string_view line)
{
    // The record's own flag decides, so a 24-hour line (no marker) toggles
    // as well as a 12-hour one.
    return change_line_entry(view_title, date, line, [](const calendar_record &found) {
        person.TOVIN_alarm = found.TOVIN_alarm > 0 ? 0 : 1;
        updaterecord1();
    });
}

command_outcome delete_day_entries(std::string_view view_title, const view_date &date)
{
    if (enter_view_data_file(view_title) != 0)
        return command_outcome::file_refused;
    for (int i = 0; i < 10; ++i) {
        person = calendar_record{};
        person.date = view_midnight(date);
        set_record_text(person.address1, TOVIN_any_text);
        deleterecord();
    }
    leave_view_data_file();
    return command_outcome::done;
}

command_outcome remember_line(const view_date &date, std::string_view line, std::string_view second,
                              std::string_view third)
{
    int bh, bm;
    if (parse_day_line_begin(line, bh, bm, true) != 0)
        return command_outcome::bad_time;
    int32_t midnight = view_midnight(date);
    person = calendar_record{};
    person.date = REMEMBER_KEY;
    person.time = midnight + bh * 3600 + bm * 60;
    person.end_time = 0;
    set_record_text(person.address1, line);
    set_record_text(person.address2, second);
    set_record_text(person.address3, third);
    person.TOVIN_alarm = 1;
    person.TOVIN_leadtime = 0;
    return addrecord() == 1 ? command_outcome::done : command_outcome::save_failed;
}
