/*
 * Builds today's schedule lines from the calendar store and replaces the reminder file with them.
 * write_reminder_file opens the file pair, write_reminder_lines takes the text from
 * reminder_lines, and the pair is closed before any damage is reported. An empty optional means
 * that the index failed and the old file stays, while an empty string is a valid result for a day
 * without reminders and is still written.
 */
#include "desktop/reminder_writer.h"

#include "desktop/data_file_rule.h"
#include "desktop/entry_times.h"
#include "desktop/key_records.h"
#include "desktop/today.h"
#include "desktop/user_file.h"
#include "platform/kernel/sound.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"

#include <cstdio>
#include <cstring>

std::string reminder_text(const char *address1)
{
    // Looks at no more than 80 characters, so a text that fills all 80 needs no terminating zero.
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
    int year = moment.tm_year < 100 ? moment.tm_year : full_year_of(moment.tm_year);
    char head[64];
    // An entry at 9:05 on 7 March 1995 gives 9 5 * * 3 7 95 and then the quoted text; tm_mon
    // counts from 0, hence the 1 added.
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

std::optional<std::string> reminder_lines()
{
    // Both walks below take their key from today, so it must be current before the first one.
    refresh_today();
    std::string lines;

    // Every entry of today gets a line, whatever its alarm. A record that
    // cannot be read ends the writing.
    int32_t midnight = midnight_key(today.tm_mon + 1, today.tm_mday, today.tm_year);
    bool readable = walk_key_records(midnight, [&](const calendar_record &rec) {
        struct tm moment;
        if (reminder_moment(rec, false, moment))
            lines += reminder_dated_line(moment, rec.address1);
        return true;
    });
    // A failed index discards everything; with any other unreadable record the lines gathered so
    // far are returned and the weekly items are left out.
    if (!readable)
        return pair_index_failed(nameindex) ? std::nullopt : std::optional<std::string>(lines);

    // Weekly items of today's weekday, with their alarm on. A damaged
    // record sounds the alarm and ends the writing.
    bool intact = true;
    readable = walk_key_records(weekday_key(today.tm_wday), [&](const calendar_record &rec) {
        entry_clock clock;
        struct tm moment;
        // Returning false stops the walk, and intact remembers why for the check after it.
        if (!entry_clock_times(rec, true, clock) || !reminder_moment(rec, true, moment))
            return intact = false;
        if (rec.TOVIN_alarm > 0)
            lines += reminder_weekly_line(moment.tm_hour, moment.tm_min, rec.address1);
        return true;
    });
    if (!readable && pair_index_failed(nameindex))
        return std::nullopt;
    if (!readable || !intact)
        kernel_sound({SoundKind::alarm_error, 0, 0});
    return lines;
}

bool write_reminder_lines()
{
    std::optional<std::string> lines = reminder_lines();
    if (!lines)
        return false;
    // A failed write still returns true, because false stands for a failed index, which the caller
    // reports as damage.
    if (!write_user_file("VESPROT.RMD", "C:\\VESPROT.RMD", *lines))
        DosBeep(10000, 10);
    return true;
}

void write_reminder_file()
{
    int16_t status = openfiles1();
    bool damaged = index_damaged(status);
    if ((status == 0 || status == 1) && !write_reminder_lines())
        damaged = true;
    closefiles(status);
    if (damaged)
        report_damaged_index(TOVIN_data_file_name);
}
