/*
 * Turns dates into record keys, and keys into index text. Midnight keys come from the local-time
 * conversion, icon keys from a difference of Julian Day Numbers.
 */
#include "store/date_key.h"

#include "store/calendar_arith.h"
#include "store/dates.h"

#include <cstdio>

void make_date_key(int32_t date, char *key)
{
    std::snprintf(key, DATE_KEY_SIZE, "%08lX", static_cast<unsigned long>(static_cast<uint32_t>(date)));
}

std::string date_key(int32_t date)
{
    char key[DATE_KEY_SIZE];
    make_date_key(date, key);
    return key;
}

int32_t midnight_key(int month, int day, int year_1900)
{
    return sundry_dates_to_time_t(static_cast<int16_t>(month), static_cast<int16_t>(day),
                                  static_cast<int16_t>(year_1900), 0, 0);
}

int32_t weekday_key(int month, int day, int full_year) { return weekday_key(day_of_week(month, day, full_year)); }

int32_t icon_key(int month, int day, int full_year)
{
    date_t that{static_cast<int16_t>(full_year), static_cast<int16_t>(month), static_cast<int16_t>(day)};
    date_t base{static_cast<int16_t>(full_year >= 1990 ? 1990 : full_year), 1, 1};
    // 1 January 1990 gives 200, 2 January 1991 gives 200 + 366 = 566, and 1 February 1985, counted
    // from its own new year, gives 231.
    return ICON_KEY_BASE + julian(&that) - julian(&base);
}
