#include "tools/text_search.h"
#include "tools/tool_text.h"

#include <cstring>

std::string SEARCH_string;

void set_search_string(const char *text)
{
    SEARCH_string = text;
    upper_ascii(SEARCH_string.data());
}

bool matches_search(const calendar_record &record)
{
    // The comparison works on upper-cased copies so the printed texts keep
    // their case.
    for (const char *line : {record.address1, record.address2, record.address3}) {
        char copy[sizeof record.address1];
        std::memcpy(copy, line, sizeof copy);
        copy[sizeof copy - 1] = '\0';
        upper_ascii(copy);
        if (std::strstr(copy, SEARCH_string.c_str()))
            return true;
    }
    return false;
}
