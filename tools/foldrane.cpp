// foldrane search-text [calendar file]: deletes the index entries of the
// entries whose text lines hold the search text, showing each.
#include "tools/entry_lines.h"
#include "tools/text_search.h"
#include "tools/tool_text.h"
#include "tools/tools_store.h"

#include <cstdio>

using namespace tools;

namespace {

void printname(index_entry *entry)
{
    if (!read_entry_record(*entry)) {
        std::fputs("Seek error - data file", stdout);
        return;
    }
    if (!matches_search(person))
        return;
    // Only entries that can be shown whole are deleted: the header, icons,
    // notes and weekly items kept as times of day lack a local form for
    // their begin or end, and stay.
    struct tm begin, end;
    if (!local_form(person.time, begin) || !local_form(person.end_time, end))
        return;
    std::fputs("\nDeleting...", stdout);
    print_begin_line(begin);
    print_end_line(end);
    print_text_lines(person);
    delete_key(entry, &nameindex);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: foldrane search-text [calendar file]\n", stdout);
        return 1;
    }
    set_search_string(argv[1]);
    if (argc > 2)
        TOVIN_set_data_file(argv[2]);
    int16_t status = openfiles(open_variant::creating);
    if (status != 0) {
        print_in_use_report();
        closefiles(status);
        return 1;
    }
    listnames(printname);
    closefiles(0);
    return 0;
}
