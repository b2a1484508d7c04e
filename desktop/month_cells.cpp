#include "desktop/month_cells.h"

#include "desktop/key_records.h"
#include "desktop/month_layout.h"
#include "platform/kernel/localtime.h"
#include "store/calendar_arith.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"
#include "store/index_walk.h"

#include <cstdio>
#include <cstring>

bool monthly_paint = true;
bool draw_entry_text = false;

namespace {

// The date key of a day's midnight, false when the day has no local time
// (its entries could only sit under the refused value's key).
bool day_key(int month, int day, int year_1900, char key[DATE_KEY_SIZE])
{
    int32_t midnight = midnight_key(month, day, year_1900);
    if (midnight < FIRST_DATED_KEY)
        return false;
    make_date_key(midnight, key);
    return true;
}

bool key_exists(int32_t value)
{
    index_entry entry{};
    make_date_key(value, entry.key);
    return find_key(&entry, &nameindex) == 1;
}

// The icon number of the first icon record of a day, -1 when there is
// none, it cannot be read, or its number has no image.
int first_icon(int month, int day, int year)
{
    int icon = -1;
    walk_key_records(icon_key(month, day, year), [&](const calendar_record &rec) {
        if (rec.TOVIN_alarm >= 0 && rec.TOVIN_alarm < ICON_IMAGES)
            icon = rec.TOVIN_alarm;
        return false;
    });
    return icon;
}

} // namespace

calendar_date local_date_now()
{
    int64_t clock = kernel_time();
    struct tm local;
    if (clock < 0 || clock > INT32_MAX || !os2_localtime(static_cast<int32_t>(clock), &local))
        return {};
    return {local.tm_mon + 1, local.tm_mday, full_year_of(local.tm_year)};
}

int16_t count_day_entries(int month, int day, int year_1900)
{
    char key[DATE_KEY_SIZE];
    if (!day_key(month, day, year_1900, key))
        return 0;
    int count = walk_key(&nameindex, key, [](index_entry &) { return true; });
    // What a damaged index gave is not the day's count.
    if (pair_index_failed(nameindex))
        return 0;
    return static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
}

cell_face read_cell_face(int day, bool full, int16_t open_result, const calendar_date &today)
{
    cell_face face;
    face.day = day;
    face.today = today.month == view_month && today.year == view_year && today.day == day;
    if (!full || open_result == 2 || !view_date_valid(view_month, day, view_year))
        return face;
    face.icon = first_icon(view_month, day, view_year);
    if (face.icon < 0) {
        face.entry_count = count_day_entries(view_month, day, year_1900_of(view_year));
        face.has_entries = face.entry_count > 0;
        face.weekly = key_exists(weekday_key(view_month, day, view_year));
    }
    // A damaged index shows the cell as a day without entries; the
    // painter reports the damage once.
    if (pair_index_failed(nameindex)) {
        cell_face empty;
        empty.day = face.day;
        empty.today = face.today;
        return empty;
    }
    return face;
}

int entry_bar_height(int count, int cy)
{
    int h = count < cy ? count : cy;
    if (h >= 1 && h <= 3)
        h = 4;
    return h < 0 ? 0 : h;
}

int weekly_band_bottom(int cy) { return 4 * cy / 5; }
