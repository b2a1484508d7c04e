// bivrant [calendar file]: lists every index entry with its record.
#include "tools/entry_lines.h"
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
    int16_t status = openfiles(open_variant::listing);
    if (status != 0) {
        print_in_use_report();
        closefiles(status);
        return 100;
    }
    listnames(printname);
    closefiles(0);
    return 0;
}
