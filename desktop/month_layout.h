// The shown date that the monthly and the weekly view share, the cell
// layout of a month, and the stepping of months and years. Every way to a
// date keeps it within the years every program can file (1980-2037) and
// the day within its month.
#pragma once
#include <cstdint>
#include <string>

// The shown month (1-12), full year, and the day whose week the weekly
// view shows.
extern int16_t view_month;
extern int16_t view_year;
extern int16_t view_day;

// Cell 0-6 that shows day 1 of the month of the last show_month: the
// weekday of the 1st, 0 = Sunday. The cell of day d is first_cell + d - 1.
extern int16_t first_cell;

constexpr int FIRST_VIEW_YEAR = 1980;
constexpr int LAST_VIEW_YEAR = 2037;
constexpr int MONTH_CELLS = 42;

// The cells of one month.
struct month_layout {
    int first_cell; // cell of day 1
    int days;       // days of the month
};

// Layout of a month that view_month_valid accepts.
month_layout layout_month(int month, int year);

// The day number cell `id` shows, or 0 for a hidden cell.
int cell_day(const month_layout &layout, int id);

// The text of a shown cell: the day number, decimal.
std::string cell_text(int day);

// The day a cell text names (its leading decimal number), 0 when it does
// not begin with a digit.
int day_of_cell_text(const char *text);

// Whether a month (1-12) of a year lies in the range the programs file.
bool view_month_valid(int month, int year);
// Whether a date is a real day of such a month.
bool view_date_valid(int month, int day, int year);

// Steps `month` (the callers pass view_month) by one, carrying into
// view_year on a wrap. False, and nothing changed, when the step would
// leave the years the programs file.
bool next_month(int16_t &month);
bool previous_month(int16_t &month);
// The year arrows: view_year by `delta`, refused the same way.
bool step_view_year(int delta);

// The monthly view's title: the month name, three blanks, the year, a
// blank and the record file name in single quotes.
std::string month_title(int month, int year, const char *data_file_name);
