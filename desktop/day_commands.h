// What the daily view's commands do to the store: entries from the typed
// fields, and deletes and alarm switches of the entry of a list line.
// The view shows the messages and sounds that the outcomes call for.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The view's date: month 1-12, day, year less 1900.
struct view_date {
    int month, day, year_1900;
};

// The typed fields: Begin, End, Lead and the three text lines.
struct day_fields {
    std::string begin{}, end{}, lead{}, line1{}, line2{}, line3{};
};

enum class command_outcome {
    done,          // the store was changed
    nothing,       // ends without a word (no local form for the day)
    lead_too_long, // Lead longer than 3 characters
    bad_time,      // a time did not parse (its warning has been shown)
    missing_memo,  // Lead not a number, or line 1 empty
    save_failed,   // the store did not take the record
    no_entry,      // no record of the day is that line's entry
    file_refused,  // the view's file could not be made current, or its index is damaged
};

// The local-time value of the view's midnight (-1 without one).
int32_t view_midnight(const view_date &date);

// Add: a one-time entry of the view's day, in the view's file.
command_outcome add_day_entry(std::string_view view_title, const view_date &date, const day_fields &fields);

// Weekly: a weekly item of the view's weekday made from the fields.
command_outcome add_weekly_item(std::string_view view_title, const view_date &date, const day_fields &fields);

// Delete and Toggle alarm act on the record that a list line shows: the
// one under the line's key whose times of day and first text line are the
// line's. Holiday and continuation lines have no times: bad_time after
// the time warning.
command_outcome delete_line_entry(std::string_view view_title, const view_date &date, std::string_view line);
command_outcome toggle_line_alarm(std::string_view view_title, const view_date &date, std::string_view line);

// Delete All Entries: the first ten records under the day's key lose
// their index entries; weekly items stay.
command_outcome delete_day_entries(std::string_view view_title, const view_date &date);

// Remember: a note record (key 100) of the day at the line's begin time,
// with the line and the two after it as its text, in the current file.
command_outcome remember_line(const view_date &date, std::string_view line, std::string_view second,
                              std::string_view third);
