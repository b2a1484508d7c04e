// Whether a file is a calendar record file with its index, tested without
// changing either and without the deny-write open, so a file that
// another program holds can still be tested.
#pragma once
#include "store/pair.h"

#include <string>

// pair_problem::none when the record file begins with the header record
// and the index beside it (the name's extension replaced by ".ind")
// opens as an index; otherwise what is wrong.
pair_problem calendar_pair_problem(const char *record_file);
inline bool is_calendar_pair(const char *record_file)
{
    return calendar_pair_problem(record_file) == pair_problem::none;
}

// The message of a file that is refused as a calendar.
std::string not_a_calendar_text(const char *record_file, pair_problem problem);
