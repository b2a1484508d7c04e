/*
 * Looks up records under one index key and turns the time values of weekly items into seconds
 * since midnight. The walk takes positions from nameindex and reads the records from namefile, so
 * the calendar pair must be open.
 */
#include "desktop/key_records.h"

#include "platform/kernel/localtime.h"
#include "store/calendob.h"
#include "store/index_walk.h"

#include <ctime>

bool walk_key_records(int32_t key, const std::function<bool(const calendar_record &)> &visit, bool line_end_rule)
{
    char key_text[DATE_KEY_SIZE];
    make_date_key(key, key_text);
    record_reader reader(namefile);
    bool readable = true;
    walk_key(&nameindex, key_text, [&](index_entry &entry) {
        calendar_record rec;
        if (!reader.read(entry.recptr, rec, line_end_rule)) {
            readable = false;
            return false;
        }
        return visit(rec);
    });
    // A damaged index ends a walk early: what it gave is not the day.
    return readable && !pair_index_failed(nameindex);
}

int32_t local_time_of_day(int32_t moment)
{
    struct tm local;
    if (!os2_localtime(moment, &local))
        return -1;
    return local.tm_hour * 3600 + local.tm_min * 60;
}

int32_t weekly_time_of_day(int32_t value)
{
    constexpr int32_t seconds_per_day = 86400;
    // A value such as 32400 is already 09:00 and is returned unchanged; a negative one, or 86400
    // and above, goes through the local clock.
    if (value >= 0 && value < seconds_per_day)
        return value;
    return local_time_of_day(value);
}

bool index_damaged(int16_t open_result)
{
    if (open_result == 2)
        return store_last_problem == pair_problem::damaged_index;
    return pair_index_failed(nameindex);
}
