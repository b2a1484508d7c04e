#include "tools/entry_lines.h"
#include "tools/tool_text.h"

#include "platform/kernel/localtime.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// A listing's entries come in date order: most fall on a day that an
// entry before them fell on.
local_time_cache day_cache;

const bool terminal = ::isatty(STDOUT_FILENO) == 1;

} // namespace

bool local_form(int32_t value, struct tm &local) { return day_cache.convert(value, &local); }

void use_block_output()
{
    static char block[64 * 1024];
    if (!terminal)
        std::setvbuf(stdout, block, _IOFBF, sizeof block);
}

void entry_lines::add(const char *text) { add(text, std::strlen(text)); }

void entry_lines::date_text(const struct tm &local)
{
    char text[DATE_TEXT_SIZE];
    format_date_text(local, text);
    add(text, DATE_TEXT_SIZE - 1);
}

bool entry_lines::dated(bool begins, int32_t value)
{
    // A listing writes three date texts for an entry, nearly all of them
    // of a day met just before: the text of the last day met that has no
    // change of the zone's offset is kept with its first second, and a
    // value of that day is written as a copy with its time of day.
    static time_t day_first = 1, day_last = 0;
    static char day[DATE_TEXT_SIZE];
    if (value < day_first || value > day_last) {
        struct tm local;
        if (!day_cache.convert(value, &local))
            return false;
        time_t first = day_cache.regular_day_first(value);
        if (first < 0) {
            line_start(begins);
            date_text(local);
            return true;
        }
        format_date_text(local, day);
        day_first = first;
        day_last = first + 86399;
    }
    line_start(begins);
    if (sizeof text_ - length_ < DATE_TEXT_SIZE - 1)
        return true;
    char *at = text_ + length_;
    add(day, DATE_TEXT_SIZE - 1);
    auto seconds = static_cast<unsigned>(value - day_first);
    set_date_text_time(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                       static_cast<int>(seconds % 60), at);
    return true;
}

void entry_lines::begin_line(const struct tm &local)
{
    line_start(true);
    date_text(local);
}

void entry_lines::end_line(const struct tm &local)
{
    line_start(false);
    date_text(local);
}

bool entry_lines::begin_line(int32_t value) { return dated(true, value); }

bool entry_lines::end_line(int32_t value) { return dated(false, value); }

void entry_lines::text_lines(const calendar_record &record)
{
    for (const char *line : {record.address1, record.address2, record.address3}) {
        if (line != record.address1 && !line[0])
            continue;
        add("\n            ", 13);
        size_t n = strnlen(line, CALENDAR_TEXT_SIZE);
        if (!terminal) {
            add(line, n);
            continue;
        }
        // A record's text on a terminal: ESC and the other control bytes
        // (C0 but tab and line feed, DEL, C1) would be taken as terminal
        // commands, so they show as "?". Files and pipes get the bytes as
        // stored.
        size_t at = length_;
        add(line, n);
        for (size_t i = at; i < length_; ++i) {
            unsigned char c = static_cast<unsigned char>(text_[i]);
            if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F))
                text_[i] = '?';
        }
    }
}

void entry_lines::write()
{
    // Standard output is the tool's alone: no other thread writes it.
    fwrite_unlocked(text_, 1, length_, stdout);
    length_ = 0;
}
