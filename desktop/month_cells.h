// What a day cell of the monthly view shows, read from the calendar
// store: the day's icon annotation, how many entries the day has, whether
// its weekday has weekly items, and whether it is today. The caller opens
// the store once for all the cells it paints.
#pragma once
#include <cstdint>

// Full cell painting (icons, entry bar, weekly band) instead of the
// plain style.
extern bool monthly_paint;
// Icon cells also show the day number.
extern bool draw_entry_text;

constexpr int ICON_IMAGES = 26;

// A calendar date, month 1-12 and the full year.
struct calendar_date {
    int month = 0;
    int day = 0;
    int year = 0;
};

// The local date of the kernel clock; all zero when it has no local form.
calendar_date local_date_now();

struct cell_face {
    int day = 0;
    bool today = false;
    int icon = -1; // icon image 0-25, -1 for none
    bool has_entries = false;
    int entry_count = 0;
    bool weekly = false;
};

// The face of cell `day` of the shown month (view_month, view_year).
// `open_result` is that of the openfiles1 the caller made: when it is 2
// nothing is looked up. With `full` false only the day and today are
// filled (the plain style). `today` is the local date of this paint. A
// lookup that meets a damaged index gives a cell without entries.
cell_face read_cell_face(int day, bool full, int16_t open_result, const calendar_date &today);

// The number of index entries under a day's date key (year less 1900),
// with the store open; 0 when the day has no local-time key or the index
// met a database error.
int16_t count_day_entries(int month, int day, int year_1900);

// Height of the entry bar in a cell `cy` pixels high: one pixel per entry,
// at least four for a day with any, at most the cell.
int entry_bar_height(int count, int cy);

// Lower edge of the weekly band, the top fifth of a cell `cy` high.
int weekly_band_bottom(int cy);
