// quenot [year [begin month [end month [calendar file]]]]: writes the
// dated entries of a year and a range of months as a PostScript array for
// a print procedure.
#include "store/tools_edition.h"
#include "tools/entry_lines.h"
#include "tools/tool_text.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace tools;

namespace {

int32_t year = 0;
int32_t beginmonth = 0;
int32_t endmonth = 0;

// A text as a PostScript string body: the string delimiters and the
// escape character would end or bend the string, and control bytes would
// not survive a print spooler, so they go out as escapes.
void print_ps_text(const char *text)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p == '\\' || *p == '(' || *p == ')') {
            out += '\\';
            out += static_cast<char>(*p);
        } else if (*p < 32 || *p > 126) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", *p);
            out += esc;
        } else {
            out += static_cast<char>(*p);
        }
    }
    std::fputs(out.c_str(), stdout);
}

// "12:00p", " 1:05p", "12:30a": the begin in 12-hour form.
std::string time_text(struct tm local)
{
    std::string text = local.tm_hour >= 12 ? "??:??p" : "??:??a";
    if (local.tm_hour > 12)
        local.tm_hour -= 12;
    if (local.tm_hour == 0)
        local.tm_hour = 12;
    text.replace(0, 5, date_text(local).substr(11, 5));
    if (text[0] == '0')
        text[0] = ' ';
    return text;
}

void printname(index_entry *entry)
{
    if (!read_entry_record(*entry))
        return;
    // An element is written only when it can be finished: both times need
    // a local form.
    struct tm begin, end;
    if (!local_form(person.time, begin) || !local_form(person.end_time, end))
        return;
    if (year != 0 && begin.tm_year + 1900 != year)
        return;
    if (beginmonth != 0 && endmonth != 0 && (begin.tm_mon + 1 < beginmonth || begin.tm_mon + 1 > endmonth))
        return;
    // Every string of the element belongs to the begin's day.
    int day = begin.tm_mday, month = begin.tm_mon + 1, full_year = begin.tm_year + 1900;
    std::printf("\n%d ( %s ", day, time_text(begin).c_str());
    print_ps_text(person.address1);
    std::printf(") %d %d", month, full_year);
    for (const char *line : {person.address2, person.address3}) {
        if (!line[0])
            continue;
        std::printf("\n%d ( ", day);
        print_ps_text(line);
        std::printf(") %d %d", month, full_year);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        year = read_decimal(argv[1]);
    if (argc > 2)
        beginmonth = read_decimal(argv[2]);
    if (argc > 3)
        endmonth = read_decimal(argv[3]);
    if (argc > 4)
        TOVIN_set_data_file(argv[4]);
    use_block_output();
    if (!open_for_listing(open_variant::read_only))
        return 100;
    std::printf("%%!\n");
    std::printf("/entries [\n");
    listnames(printname);
    std::printf("] def\n");
    closefiles(0);
    return 0;
}
