#include "desktop/alarm_loader.h"

#include "desktop/data_file_rule.h"
#include "desktop/key_records.h"
#include "desktop/note_window.h"
#include "platform/murgatis/murgatis.h"
#include "platform/pm/pm.h"
#include "store/calendob.h"
#include "store/index_walk.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

void load_record(const calendar_record &rec)
{
    int32_t lead = rec.TOVIN_leadtime * 60;
    if (rec.date == REMEMBER_KEY) {
        create_note_window(rec.address1, rec.address2, rec.address3, rec.time);
        return;
    }
    // A weekly item made in a daily view keeps the local time of the day
    // it was made on: its time of day is what repeats.
    int32_t seconds = rec.date >= FIRST_DATED_KEY ? local_time_of_day(rec.time) : weekly_time_of_day(rec.time);
    if (seconds < 0)
        return;
    MURGDLL_insert(seconds - lead, alarm_command(rec.address1, rec.TOVIN_alarm).c_str());
}

} // namespace

std::string alarm_command(const char *address1, int16_t alarm)
{
    std::string line(address1, strnlen(address1, CALENDAR_TEXT_SIZE - 1));
    if (!alarm)
        return line;
    // The service only keeps the text; nothing of this program runs it.
    return "noctarby \"" + line + "\"";
}

int16_t load_alarms(const char *key)
{
    int16_t status = openfiles1();
    // Loaded once the walk is over: a walk that a damaged index cuts
    // short loads nothing.
    std::vector<calendar_record> records;
    if (status != 2) {
        char wanted[100];
        size_t n = strnlen(key, sizeof wanted - 1);
        for (size_t i = 0; i < n; ++i)
            wanted[i] = static_cast<char>(toupper(static_cast<unsigned char>(key[i])));
        wanted[n] = '\0';
        record_reader reader(namefile);
        walk_key(&nameindex, wanted, [&](index_entry &entry) {
            if (!reader.read(entry.recptr, person)) {
                WinAlarm(HWND_DESKTOP, WA_ERROR);
                return false;
            }
            records.push_back(person);
            return true;
        });
    }
    bool damaged = index_damaged(status);
    if (!damaged)
        for (const calendar_record &rec : records)
            load_record(rec);
    closefiles(status);
    if (damaged)
        report_damaged_index(TOVIN_data_file_name);
    return 0;
}
