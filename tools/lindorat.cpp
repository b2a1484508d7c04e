// lindorat search-text [calendar file]: lists the entries whose text lines
// hold the search text. The desktop redirects this into its find-results
// file.
#include "store/tools_edition.h"
#include "tools/entry_lines.h"
#include "tools/text_search.h"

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
    entry_lines lines;
    if (lines.begin_line(person.time) && lines.end_line(person.end_time))
        lines.text_lines(person);
    lines.write();
}

} // namespace

int main(int argc, char **argv)
{
    use_block_output();
    if (!take_search_arguments(argc, argv, "lindorat") || !open_for_listing(open_variant::read_only))
        return 1;
    listnames(printname);
    if (found_any == 0)
        std::fputs("No entries found.\n", stdout);
    closefiles(0);
    return 0;
}
