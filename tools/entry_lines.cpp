#include "tools/entry_lines.h"
#include "tools/tool_text.h"

#include "platform/kernel/localtime.h"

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

void print_text_lines(const calendar_record &record)
{
    for (const char *line : {record.address1, record.address2, record.address3}) {
        if (line != record.address1 && !line[0])
            continue;
        std::fputs("\n            ", stdout);
        std::fputs(line, stdout);
    }
}
