#include "desktop/reminder_writer.h"

#include "desktop/entry_times.h"
#include "desktop/today.h"
#include "desktop/user_file.h"
#include "platform/kernel/sound.h"
#include "store/calendob.h"
#include "store/dates.h"
#include "store/index_walk.h"

#include <cstdio>
#include <cstring>

std::string reminder_text(const char *address1)
{
    std::string text(address1, strnlen(address1, 80));
    for (char &c : text) {
        unsigned char u = (unsigned char)c;
        if (c == '"' || c == '%' || u < 0x20 || u == 0x7F)
            c = ' ';
    }
    return text;
}

std::string reminder_dated_line(const struct tm &moment, const char *address1)
{
    int year = moment.tm_year < 100 ? moment.tm_year : moment.tm_year + 1900;
    char head[64];
    snprintf(head, sizeof head, "%d %d * * %d %d %d %s \"", moment.tm_hour, moment.tm_min, moment.tm_mon + 1,
             moment.tm_mday, year, "REMINDER");
    return head + reminder_text(address1) + "\"\n";
}

std::string reminder_weekly_line(int hour, int minute, const char *address1)
{
    char head[64];
    snprintf(head, sizeof head, "%d %d * * * * *  %s \"", hour, minute, "REMINDER");
    return head + reminder_text(address1) + "\"\n";
}

std::string reminder_lines()
{
    refresh_today();
    std::string lines;
    record_reader reader(namefile);

    // Every entry of today gets a line, whatever its alarm. A record that
    // cannot be read ends the writing.
    char key[DATE_KEY_SIZE];
    make_date_key(sundry_dates_to_time_t(today.tm_mon + 1, today.tm_mday, today.tm_year, 0, 0), key);
    bool readable = true;
    walk_key(&nameindex, key, [&](index_entry &entry) {
        calendar_record rec;
        if (!reader.read(entry.recptr, rec)) {
            readable = false;
            return false;
        }
        struct tm moment;
        if (reminder_moment(rec, false, moment))
            lines += reminder_dated_line(moment, rec.address1);
        return true;
    });
    if (!readable)
        return lines;

    // Weekly items of today's weekday, with their alarm on. A damaged
    // record sounds the alarm and ends the writing.
    make_date_key(today.tm_wday + 1, key);
    walk_key(&nameindex, key, [&](index_entry &entry) {
        calendar_record rec;
        entry_clock clock;
        struct tm moment;
        if (!reader.read(entry.recptr, rec) || !entry_clock_times(rec, true, clock) ||
            !reminder_moment(rec, true, moment)) {
            kernel_sound({SoundKind::alarm_error, 0, 0});
            return false;
        }
        if (rec.TOVIN_alarm > 0)
            lines += reminder_weekly_line(moment.tm_hour, moment.tm_min, rec.address1);
        return true;
    });
    return lines;
}

void write_reminder_lines()
{
    if (!write_user_file("VESPROT.RMD", "C:\\VESPROT.RMD", reminder_lines()))
        DosBeep(10000, 10);
}

void write_reminder_file()
{
    int16_t status = openfiles1();
    if (status == 0 || status == 1)
        write_reminder_lines();
    closefiles(status);
}
