#include "tools/entry_lines.h"
#include "tools/tool_text.h"

#include "platform/kernel/localtime.h"

#include <cstdio>

bool local_form(int32_t value, struct tm &local)
{
    return os2_localtime(value, &local);
}

void print_begin_line(const struct tm &local)
{
    std::printf("\n              %s", date_text(local).c_str());
}

void print_end_line(const struct tm &local)
{
    std::printf("              %s", date_text(local).c_str());
}

void print_text_lines(const calendar_record &record)
{
    std::printf("\n            %s", record.address1);
    if (record.address2[0])
        std::printf("\n            %s", record.address2);
    if (record.address3[0])
        std::printf("\n            %s", record.address3);
}
