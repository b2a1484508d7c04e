// The index key of a record: its `date` as eight upper-case hexadecimal
// digits. With eight digits text order is numeric order for 0 to
// 7FFFFFFF; -1 (a date the conversion refused) gives FFFFFFFF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t DATE_KEY_SIZE = 9;  // eight digits and the NUL

// Writes the key text of `date` into `key` (at least DATE_KEY_SIZE bytes).
void make_date_key(int32_t date, char *key);
std::string date_key(int32_t date);

// The special keys below 3000; a `date` at or above it is a dated entry.
constexpr int32_t HEADER_KEY = 0;
constexpr int32_t FIRST_WEEKLY_KEY = 1;  // Sunday; Saturday is 7
constexpr int32_t LAST_WEEKLY_KEY = 7;
constexpr int32_t REMEMBER_KEY = 100;
constexpr int32_t ICON_KEY_BASE = 200;  // plus the day number
constexpr int32_t FIRST_DATED_KEY = 3000;
