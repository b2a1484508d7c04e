/*
 * Runs the calendar search and, when a day was found, opens it in the daily view; the walk's
 * result number goes back to the caller unchanged.
 */
#include "desktop/find_text.h"

#include "desktop/daily_view.h"
#include "desktop/find_walk.h"

int16_t find_text(const char *start_key, const char *text, int16_t first_search)
{
    find_outcome found = find_in_calendar(start_key, text, first_search);
    if (found.found)
        open_daily_view(static_cast<int16_t>(found.month), static_cast<int16_t>(found.day),
                        static_cast<int16_t>(found.year_1900));
    return found.result;
}

std::string last_hit_key() { return last_hit.key; }
