#include "desktop/find_walk.h"

#include "desktop/data_file_rule.h"
#include "desktop/key_records.h"
#include "platform/kernel/localtime.h"
#include "platform/kernel/sound.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/index_walk.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

index_entry last_hit{};

namespace {

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool contains_text(const calendar_record &rec, const char *text)
{
    for (const auto *line : {&rec.address1, &rec.address2, &rec.address3})
        if (upper(record_text(*line)).find(text) != std::string::npos)
            return true;
    return false;
}

void hit_beep() { DosBeep(10000, 100); }

void read_failed() { kernel_sound({SoundKind::alarm_error, 0, 0}); }

// The walk over the open pair.
void walk(const char *start_key, const char *text, int16_t first_search, find_outcome &out)
{
    const index_entry previous = last_hit;
    index_entry entry{};
    std::string key = upper(start_key ? start_key : "").substr(0, sizeof entry.key - 1);
    std::memcpy(entry.key, key.c_str(), key.size() + 1);
    record_reader reader(namefile);
    calendar_record rec;

    bool continuing = false;
    if (find_key(&entry, &nameindex) == 1) {
        if (!reader.read(entry.recptr, rec)) {
            read_failed();
            return;
        }
        if (contains_text(rec, text)) {
            hit_beep();
            if (first_search) {
                out.result = 1;
                return;
            }
            continuing = true;
        }
    }
    // A start key that is gone (its day lost its entries) leaves the
    // index positioned at the key after it: the walk goes on from there.

    while (next_key(&entry, &nameindex) == 1) {
        last_hit = entry;
        if (!reader.read(entry.recptr, rec)) {
            read_failed();
            return;
        }
        // The header, weekly items, notes and the early icon records.
        if (rec.date < 0 || rec.date <= FIRST_DATED_KEY)
            continue;
        // Find next passes over the rest of the day it stopped on, also
        // when the day's first entry did not match: else a day whose hit
        // is not its first entry would be found again and again.
        if (!first_search && std::strcmp(entry.key, previous.key) == 0)
            continue;
        // Later icon records have no day to open either.
        struct tm local;
        if (!os2_localtime(rec.date, &local))
            continue;
        if (contains_text(rec, text)) {
            hit_beep();
            out.found = true;
            out.month = local.tm_mon + 1;
            out.day = local.tm_mday;
            out.year_1900 = local.tm_year;
            return;
        }
    }
    out.result = continuing ? 1 : 0;
}

} // namespace

find_outcome find_in_calendar(const char *start_key, const char *text, int16_t first_search)
{
    find_outcome out;
    int16_t status = openfiles1();
    if (status == 0 || status == 1)
        walk(start_key, text ? text : "", first_search, out);
    if (index_damaged(status)) {
        out = find_outcome{};
        out.damaged = true;
    }
    closefiles(status);
    if (out.damaged)
        report_damaged_index(TOVIN_data_file_name);
    return out;
}
