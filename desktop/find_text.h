// The search commands' text search: Find, Find next.
#pragma once
#include <cstdint>
#include <string>

// Walks the calendar from `start_key` for the upper-cased `text` and
// opens the daily view of the first matching day after the start (Find
// passes "00000000" and 1, Find next the last hit's key and 0). The
// store is closed again before the day is opened.
int16_t find_text(const char *start_key, const char *text, int16_t first_search);

// The key of the last entry a search visited.
std::string last_hit_key();
