/*
 * The search text is stored once from the command line and then tested against each record; until
 * it is set it is empty, and strstr finds an empty text in every record.
 */
#include "tools/text_search.h"
#include "store/tools_edition.h"
#include "tools/tool_text.h"

#include <cstdio>

#include <cstring>

std::string SEARCH_string;

bool take_search_arguments(int argc, char **argv, const char *tool)
{
    if (argc < 2) {
        std::printf("usage: %s search-text [calendar file]\n", tool);
        return false;
    }
    SEARCH_string = argv[1];
    upper_ascii(SEARCH_string.data());
    if (argc > 2)
        tools::TOVIN_set_data_file(argv[2]);
    return true;
}

bool matches_search(const calendar_record &record)
{
    // The comparison works on upper-cased copies so the printed texts keep
    // their case.
    for (const char *line : {record.address1, record.address2, record.address3}) {
        // The size of address1 serves all three lines, so none may be shorter.
        char copy[sizeof record.address1];
        std::memcpy(copy, line, sizeof copy);
        // Without this NUL, a line that fills its field would send upper_ascii and strstr past the
        // copy.
        copy[sizeof copy - 1] = '\0';
        upper_ascii(copy);
        if (std::strstr(copy, SEARCH_string.c_str()))
            return true;
    }
    return false;
}
