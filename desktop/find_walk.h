// The text search over the whole calendar: a walk of the index in key
// (date) order from a start key, testing an upper-cased text against the
// three text lines of each dated entry.
#pragma once
#include "platform/bolvante/bolvante.h"

#include <cstdint>

// The last index entry a search visited, shared by every window that
// searches, so Find next goes on where the last search of any stopped.
// All zero (an empty key) at start.
extern index_entry last_hit;

struct find_outcome {
    // 1 when the walk started on a matching record and either it was a
    // first search or the index ended; else 0.
    int16_t result = 0;
    // The day of the first matching dated entry after the start, when
    // there is one: month 1-12, day, year less 1900.
    bool found = false;
    int month = 0, day = 0, year_1900 = 0;
    // The index met a database error: nothing is found, and the
    // data-file message has said so.
    bool damaged = false;
};

// Opens the calendar pair, walks, and closes the pair again before it
// returns, so the caller can open the found day with the store closed.
// `text` must be upper-cased already. Beeps for each hit; a record that
// cannot be read sounds the error alarm and ends the walk with nothing
// found. With `first_search` 0 (Find next) the entries of the key where
// the last search stopped are passed over; when that key has no entries
// any more, the walk goes on from the key after it. A damaged index ends
// the walk with nothing found and is reported once the pair is closed.
find_outcome find_in_calendar(const char *start_key, const char *text, int16_t first_search);
