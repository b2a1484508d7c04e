#include "tools/entry_lines.h"
#include "tools/tool_text.h"

#include "platform/kernel/localtime.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

bool local_form(int32_t value, struct tm &local)
{
    // A listing's entries come in date order: most fall on a day that an
    // entry before them fell on.
    static local_time_cache cache;
    return cache.convert(value, &local);
}

namespace {

const bool terminal = ::isatty(STDOUT_FILENO) == 1;

} // namespace

void use_block_output()
{
    static char block[64 * 1024];
    if (!terminal)
        std::setvbuf(stdout, block, _IOFBF, sizeof block);
}

void entry_lines::add(const char *text)
{
    add(text, std::strlen(text));
}

void entry_lines::date_text(const struct tm &local)
{
    // A listing's times fall on one day after another: the text of the
    // day last formatted is kept, and the time of day is written into the
    // copy.
    static struct tm day {};
    static char text[DATE_TEXT_SIZE] = "";
    if (!text[0] || local.tm_year != day.tm_year || local.tm_mon != day.tm_mon || local.tm_mday != day.tm_mday ||
        local.tm_wday != day.tm_wday) {
        format_date_text(local, text);
        day = local;
    }
    if (sizeof text_ - length_ < DATE_TEXT_SIZE - 1)
        return;
    char *at = text_ + length_;
    add(text, DATE_TEXT_SIZE - 1);
    set_date_text_time(local, at);
}

void entry_lines::begin_line(const struct tm &local)
{
    add("\n              ", 15);
    date_text(local);
}

void entry_lines::end_line(const struct tm &local)
{
    add("              ", 14);
    date_text(local);
}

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
