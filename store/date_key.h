// The index key of a record: its `date` as eight upper-case hexadecimal
// digits. With eight digits text order is numeric order for 0 to
// 7FFFFFFF; -1 (a date the conversion refused) gives FFFFFFFF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t DATE_KEY_SIZE = 9; // eight digits and the NUL

// Writes the key text of `date` into `key` (at least DATE_KEY_SIZE bytes).
void make_date_key(int32_t date, char *key);
std::string date_key(int32_t date);

// The special keys below 3000; a `date` at or above it is a dated entry.
constexpr int32_t HEADER_KEY = 0;
constexpr int32_t FIRST_WEEKLY_KEY = 1; // Sunday; Saturday is 7
constexpr int32_t LAST_WEEKLY_KEY = 7;
constexpr int32_t REMEMBER_KEY = 100;
constexpr int32_t ICON_KEY_BASE = 200; // plus the day number
constexpr int32_t FIRST_DATED_KEY = 3000;

// The key of a date's dated entries: the local-time value of its midnight
// (month 1-12, year less 1900); below FIRST_DATED_KEY (-1) for a date the
// local time cannot file.
int32_t midnight_key(int month, int day, int year_1900);
// The key of the weekly items of a weekday (0 Sunday to 6 Saturday) or of
// a date's weekday (full year): Sunday 1 to Saturday 7.
constexpr int32_t weekday_key(int weekday) { return FIRST_WEEKLY_KEY + weekday; }
int32_t weekday_key(int month, int day, int full_year);
// The key of a date's icon annotations: ICON_KEY_BASE plus the days since
// 1 January 1990, or for an earlier date the day of its year counted from
// 0 (so every year before 1990 shares the keys of 1990's first days).
int32_t icon_key(int month, int day, int full_year);
