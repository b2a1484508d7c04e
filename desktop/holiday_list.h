// The holidays of "holiday.lst", read once at start-up and shown at the
// top of a day's entries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int HOLIDAY_MAX = 100;
constexpr int32_t HOLIDAY_ANY_YEAR = 0x40000000;
constexpr int32_t HOLIDAY_ANY_MONTH = 0x20000000;
constexpr int32_t HOLIDAY_ANY_DAY = 0x10000000;

struct holiday_entry {
    // bits 0-7 day, 8-15 month, 16-23 year - 1900, wildcard flags above
    int32_t date;
    char text[30];
};

extern holiday_entry holiday_list[HOLIDAY_MAX];

// Fills holiday_list from "holiday.lst" (along DPATH, else the current
// directory). 100 when the file cannot be opened, else the entry count.
// A line without a leading number or without a blank beeps and is skipped.
int16_t read_holiday_list();

// The texts of the holidays of a day (year less 1900), in the order the
// day list shows them: the last matching table entry first.
std::vector<std::string> holidays_of_day(int month, int day, int year_1900);
