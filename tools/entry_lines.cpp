#include "tools/entry_lines.h"
#include "tools/tool_text.h"

#include "platform/kernel/localtime.h"

#include <unistd.h>

#include <cstdio>

bool local_form(int32_t value, struct tm &local)
{
    return os2_localtime(value, &local);
}

namespace {

void print_date_line(const char *lead, const struct tm &local)
{
    char text[DATE_TEXT_SIZE];
    format_date_text(local, text);
    std::fputs(lead, stdout);
    std::fputs(text, stdout);
}

} // namespace

void print_begin_line(const struct tm &local)
{
    print_date_line("\n              ", local);
}

void print_end_line(const struct tm &local)
{
    print_date_line("              ", local);
}

namespace {

// A record's text on a terminal: ESC and the other control bytes (C0
// but tab and line feed, DEL, C1) would be taken as terminal commands,
// so they show as "?". Files and pipes get the bytes as stored.
void print_record_text(const char *line)
{
    static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    if (!terminal) {
        std::fputs(line, stdout);
        return;
    }
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(line); *p; ++p) {
        bool control = (*p < 0x20 && *p != '\t' && *p != '\n') || (*p >= 0x7F && *p <= 0x9F);
        std::putchar(control ? '?' : *p);
    }
}

} // namespace

void print_text_lines(const calendar_record &record)
{
    for (const char *line : {record.address1, record.address2, record.address3}) {
        if (line != record.address1 && !line[0])
            continue;
        std::fputs("\n            ", stdout);
        print_record_text(line);
    }
}
