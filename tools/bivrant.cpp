// bivrant [calendar file]: lists every index entry with its record.
#include "store/tools_edition.h"
#include "tools/entry_lines.h"

#include <cstdio>

using namespace tools;

namespace {

// The entry's lines as far as they can be shown.
void put_entry(entry_lines &lines)
{
    if (!lines.begin_line(person.date)) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "\nHEX DATE:%lx",
                      static_cast<unsigned long>(static_cast<uint32_t>(person.date)));
        lines.add(hex);
    }
    if (!lines.begin_line(person.time) || !lines.end_line(person.end_time))
        return;
    lines.text_lines(person);
}

void printname(index_entry *entry)
{
    if (!read_entry_record(*entry))
        return;
    entry_lines lines;
    put_entry(lines);
    lines.write();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        TOVIN_set_data_file(argv[1]);
    use_block_output();
    if (!open_for_listing(open_variant::listing))
        return 100;
    listnames(printname);
    closefiles(0);
    return 0;
}
