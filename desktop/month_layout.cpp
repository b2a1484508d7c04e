/*
 * Does the arithmetic behind a shown month: which cell holds which day, which dates are accepted,
 * and how a step carries between month and year. The shown month and year are shared globals, and
 * the steps test the year limits before they write, so a refused step changes neither. Nothing
 * here draws; a caller shows the month again after a step.
 */
#include "desktop/month_layout.h"

#include "store/calendar_arith.h"
#include "store/decimal.h"

#include <cstdio>

int16_t view_month = 1;
int16_t view_year = 1980;
int16_t view_day = 1;
int16_t first_cell = 0;

month_layout layout_month(int month, int year) { return {day_of_week(month, 1, year), days_in_month(month, year)}; }

int cell_day(const month_layout &layout, int id)
{
    // With first_cell 3 and 31 days, cell 3 gives 1 and cell 33 gives 31, while cells 2 and 34
    // give 0 and 32, which both end as 0.
    int day = id - layout.first_cell + 1;
    return day >= 1 && day <= layout.days ? day : 0;
}

std::string cell_text(int day) { return std::to_string(day); }

int day_of_cell_text(const char *text)
{
    // A cell text is at most a few digits; stop before it could overflow.
    decimal_number number;
    if (text == nullptr || !scan_decimal(text, {.stop_above = 99999}, number))
        return 0;
    return static_cast<int>(number.magnitude);
}

bool view_month_valid(int month, int year)
{
    return month >= 1 && month <= 12 && year >= FIRST_VIEW_YEAR && year <= LAST_VIEW_YEAR;
}

bool view_date_valid(int month, int day, int year)
{
    return view_month_valid(month, year) && day >= 1 && day <= days_in_month(month, year);
}

bool next_month(int16_t &month)
{
    if (month >= 12) {
        if (view_year >= LAST_VIEW_YEAR)
            return false;
        month = 1;
        ++view_year;
    } else {
        ++month;
    }
    return true;
}

bool previous_month(int16_t &month)
{
    if (month <= 1) {
        if (view_year <= FIRST_VIEW_YEAR)
            return false;
        month = 12;
        --view_year;
    } else {
        --month;
    }
    return true;
}

bool step_view_year(int delta)
{
    // Added as int, so the limits are tested before the value is narrowed.
    int year = view_year + delta;
    if (year < FIRST_VIEW_YEAR || year > LAST_VIEW_YEAR)
        return false;
    view_year = static_cast<int16_t>(year);
    return true;
}

std::string month_title(int month, int year, const char *data_file_name)
{
    const char *name = month >= 1 && month <= 12 ? month_table[month].name : "";
    char title[400];
    snprintf(title, sizeof title, "%s   %d '%s'", name, year, data_file_name ? data_file_name : "");
    return title;
}
