/*
 * Decides whether a click or a typed day opens a daily view. Clicks and the Select Day field both
 * record the day in last_opened_day, but only a click is tested against it as a repeat. The dialog
 * check reads three fields of its own and leaves that shared state alone.
 */
#include "desktop/month_select.h"

#include "desktop/entry_input.h"
#include "desktop/month_layout.h"
#include "store/calendar_arith.h"

#include <cstdio>

int16_t last_opened_day = -1;
uint32_t last_repeat_warning = 0;

const char already_displayed_text[] = "The day that you wish to select is already displayed on the desktop.";
const char date_entry_error_caption[] = "Date Entry Error";

namespace {

// The leading decimal value of a field, 0 when it has none.
int field_value(const char *text)
{
    int value = 0;
    if (text == nullptr || !scan_int(text, value))
        return 0;
    return value;
}

} // namespace

day_pick day_cell_clicked(int id, uint32_t now)
{
    int day = id - first_cell + 1;
    if (day == last_opened_day) {
        // Unsigned subtraction stays right when the counter wraps. With the stamp at 0, a repeat
        // at 20000 arms it and beeps, one at 30000 only beeps, and one at 35001 warns and renews
        // the stamp.
        if (now - last_repeat_warning <= REPEAT_WARNING_QUIET_MS)
            return day_pick::beep;
        // The first repeat of a run only arms the warning.
        bool warn = last_repeat_warning != 0;
        last_repeat_warning = now;
        return warn ? day_pick::beep_warn : day_pick::beep;
    }
    last_opened_day = static_cast<int16_t>(day);
    return view_date_valid(view_month, day, view_year) ? day_pick::open : day_pick::ignore;
}

day_pick select_day_field(const char *text, int &day)
{
    day = field_value(text);
    // Keeps the value within int16_t for the cast below; 0 is no day of a month, so such text is
    // ignored.
    if (day < -1000 || day > 1000)
        day = 0;
    last_opened_day = static_cast<int16_t>(day);
    return view_date_valid(view_month, day, view_year) ? day_pick::open : day_pick::ignore;
}

std::string check_select_day(const char *month_text, const char *day_text, const char *year_text, int &month, int &day,
                             int &year)
{
    int m = field_value(month_text);
    int d = field_value(day_text);
    int y = field_value(year_text);
    if (m < 1 || m > 12)
        return "Date Entry Error. The month field must be a number between 1 and 12";
    if (d < 1 || d > 31)
        return "Date Entry Error. The day field must be a number between 1 and 31";
    if (y < FIRST_VIEW_YEAR || y > LAST_VIEW_YEAR) {
        char text[100];
        snprintf(text, sizeof text, "Date Entry Error. The year field must be a number between %d and %d",
                 FIRST_VIEW_YEAR, LAST_VIEW_YEAR);
        return text;
    }
    // Needs a checked month and year: 30 February 2023 passes the test against 31 and fails here
    // against 28.
    int length = days_in_month(m, y);
    if (d > length) {
        char text[100];
        snprintf(text, sizeof text, "Date Entry Error. The day field must be a number between 1 and %d", length);
        return text;
    }
    month = m;
    day = d;
    year = y;
    return {};
}
