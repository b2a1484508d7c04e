// How the monthly view picks a day: a click on a day cell with its
// repeat guard, the view's Select Day field, and the Select Day dialog's
// checks.
#pragma once
#include <cstdint>
#include <string>

// The day last opened from a cell or the Select Day field; -1 after every
// new layout, 1000 once that day's daily view closed.
extern int16_t last_opened_day;
// The millisecond counter when the "already displayed" warning was last
// armed; 0 at start.
extern uint32_t last_repeat_warning;

constexpr uint32_t REPEAT_WARNING_QUIET_MS = 15000;

extern const char already_displayed_text[];

enum class day_pick {
    ignore,    // no such day in the shown month: nothing happens
    open,      // open the daily view of the day
    beep,      // the day is already open: beep only
    beep_warn, // beep and show the "already displayed" warning
};

// A click on cell `id` at millisecond counter `now`, for the shown month.
// Records the day as last opened when it opens or is ignored.
day_pick day_cell_clicked(int id, uint32_t now);

// The Select Day field's text: no repeat test; a day outside the shown
// month is ignored without a word.
day_pick select_day_field(const char *text, int &day);

// The Select Day dialog's fields. Empty when they name a day the
// programs can file (month, day and year are then set), else the message
// for the first field that fails.
std::string check_select_day(const char *month_text, const char *day_text, const char *year_text, int &month, int &day,
                             int &year);

extern const char date_entry_error_caption[];
