// The text search of lindorat and foldrane: the search text, upper-cased,
// anywhere in one of the three text lines of a record.
#pragma once
#include "store/calendar_record.h"

#include <string>

extern std::string SEARCH_string;

// Takes "search-text [calendar file]" from the command line: the search
// text upper-cased, the calendar file as the record file. Without a
// search text the tool's usage line is printed and false.
bool take_search_arguments(int argc, char **argv, const char *tool);

bool matches_search(const calendar_record &record);
