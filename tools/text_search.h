// The text search of lindorat and foldrane: the search text, upper-cased,
// anywhere in one of the three text lines of a record.
#pragma once
#include "store/calendar_record.h"

#include <string>

extern std::string SEARCH_string;

// Takes the search text of the command line (upper-cased in place).
void set_search_string(const char *text);

bool matches_search(const calendar_record &record);
