// lindorat search-text [calendar file]: lists the entries whose text lines
// hold the search text. The desktop redirects this into its find-results
// file.
#include "tools/entry_lines.h"
#include "tools/text_search.h"
#include "tools/tools_store.h"

#include <cstdio>

using namespace tools;

namespace {

int16_t found_any = 0;

void printname(index_entry *entry)
{
    if (!read_entry_record(*entry))
        return;
    if (!matches_search(person))
        return;
    found_any = 1;
    struct tm begin, end;
    if (!local_form(person.time, begin))
        return;
    print_begin_line(begin);
    if (!local_form(person.end_time, end))
        return;
    print_end_line(end);
    print_text_lines(person);
}

} // namespace

int main(int argc, char **argv)
{
    if (!take_search_arguments(argc, argv, "lindorat") || !open_for_walk(open_variant::read_only))
        return 1;
    listnames(printname);
    if (found_any == 0)
        std::fputs("No entries found.\n", stdout);
    closefiles(0);
    return 0;
}
