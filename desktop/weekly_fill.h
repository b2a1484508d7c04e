// The lines of the weekly view: the week, Monday first, that holds the
// shown day (a Sunday shows the week that begins the next day). Monday to
// Friday each have a list of their own; Saturday and Sunday share the
// last one, Saturday's lines sorted, then Sunday's appended in index
// order.
#pragma once
#include "desktop/tovin.h"
#include <cstdint>
#include <string>
#include <vector>

struct week_day_fill {
    int clear_list;                 // the list emptied before the day (108, which does not exist, for Sunday)
    int insert_list;                // the list the day's lines go into
    bool sorted;                    // insert in ascending order, else append
    std::vector<std::string> lines; // the heading, then one line per entry
};

struct week_fill {
    std::vector<week_day_fill> days; // in fill order, Monday first
    // A record could not be read: the fill stopped inside the last day
    // listed, and the lists of the days after it keep their lines.
    bool read_failed = false;
    // The index met a database error: every list is emptied, as when the
    // store did not open, and the caller reports it.
    bool index_damaged = false;
};

// Julian day number of the Monday that begins the shown week.
int32_t week_first_day(int month, int day, int year);

// The heading line of a day, "  Monday, March 4 , 1991".
std::string week_day_heading(int month, int day, int year);

// The week of (month, day, year), read from the store with `open_result`
// of the caller's openfiles1. When the store did not open, nothing is
// read and every list is emptied; so too when the index turns out
// damaged.
week_fill collect_week(int month, int day, int year, int16_t open_result);
