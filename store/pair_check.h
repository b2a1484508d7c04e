// Whether a file is a calendar record file with its index, tested without
// changing either and without the deny-write open, so a file that
// another program holds can still be tested.
#pragma once

// True when the record file begins with the header record and the index
// beside it (the name's extension replaced by ".ind") opens as an index.
bool is_calendar_pair(const char *record_file);
