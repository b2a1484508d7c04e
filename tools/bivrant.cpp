// bivrant [calendar file]: lists every index entry with its record.
#include "tools/entry_lines.h"
#include "tools/tools_store.h"

#include <cstdio>

using namespace tools;

namespace {

void printname(index_entry *entry)
{
    if (!read_entry_record(*entry))
        return;
    struct tm local;
    if (local_form(person.date, local))
        print_begin_line(local);
    else
        std::printf("\nHEX DATE:%lx", static_cast<unsigned long>(static_cast<uint32_t>(person.date)));
    if (!local_form(person.time, local))
        return;
    print_begin_line(local);
    if (!local_form(person.end_time, local))
        return;
    print_end_line(local);
    print_text_lines(person);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        TOVIN_set_data_file(argv[1]);
    if (!open_for_walk(open_variant::listing))
        return 100;
    listnames(printname);
    closefiles(0);
    return 0;
}
