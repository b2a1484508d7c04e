// foldrane search-text [calendar file]: deletes the index entries of the
// entries whose text lines hold the search text, showing each.
#include "store/tools_edition.h"
#include "tools/entry_lines.h"
#include "tools/text_search.h"

#include <cstdio>

using namespace tools;

namespace {

void printname(index_entry *entry)
{
    if (!read_entry_record(*entry))
        return;
    if (!matches_search(person))
        return;
    // Only entries that can be shown whole are deleted: the header, icons,
    // notes and weekly items kept as times of day lack a local form for
    // their begin or end, and stay.
    struct tm begin, end;
    if (!local_form(person.time, begin) || !local_form(person.end_time, end))
        return;
    entry_lines lines;
    lines.add("\nDeleting...");
    lines.begin_line(begin);
    lines.end_line(end);
    lines.text_lines(person);
    lines.write();
    delete_key(entry, &nameindex);
}

} // namespace

int main(int argc, char **argv)
{
    if (!take_search_arguments(argc, argv, "foldrane") || !open_for_listing(open_variant::creating))
        return 1;
    listnames(printname);
    // Deletions the index could not keep are no deletions.
    return closefiles(0) ? 0 : 1;
}
