#include "tools/range_delete.h"
#include "store/tools_edition.h"
#include "tools/tool_text.h"

#include "store/calendar_arith.h"
#include "store/date_key.h"
#include "store/index_walk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tools;

namespace {

char saveee[100];
char saveeeend[100];
// Keys of 3000 and below are the special records; skelborn leaves them.
const char threshold_key[] = "00000BB8";

[[noreturn]] void date_error()
{
    std::fputs("\aError in date specification\n", stdout);
    std::exit(1);
}

// A bound given as a date: the key of that day's dated entries. A date
// that does not convert would give FFFFFFFF, which as an end bound takes
// every entry from the begin on, so it is an error like a bad format; so
// is a month or day that the conversion would carry into a later month
// (13/45/26 would delete up to 14 February 2027).
void set_key_from_date(const char *text, char *key)
{
    int month, day, year;
    if (!scan_date_text(text, month, day, year))
        date_error();
    int year_1900 = tool_year_since_1900(year);
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(month, year_1900 + 1900))
        date_error();
    int32_t midnight = midnight_key(month, day, year_1900);
    if (midnight == -1)
        date_error();
    make_date_key(midnight, key);
}

// A bound given as a key number. A word that is no number would be 0 and
// take the header, the weekly items and the notes with it.
void set_key_from_number(const char *text, char *key)
{
    int32_t number;
    if (!read_whole_decimal(text, number)) {
        std::fputs("\aError in number specification\n", stdout);
        std::exit(1);
    }
    make_date_key(number, key);
}

void ask_date(const char *prompt, char *key)
{
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    char line[100];
    if (!std::fgets(line, sizeof line, stdin))
        date_error();
    // The rest of an overlong line is no second answer.
    if (!std::strchr(line, '\n')) {
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {
        }
    }
    set_key_from_date(line, key);
}

void deletename(range_tool tool)
{
    if (saveee[0] == '\0')
        ask_date("\n\nEnter begin Date: ", saveee);
    if (saveeeend[0] == '\0')
        ask_date("\n\nEnter end   Date: ", saveeeend);

    // A walk that deletes may pass entries by; a pass that deleted
    // something is followed by another.
    int deleted = 1;
    for (int pass = 0; deleted != 0 && pass < 100; ++pass) {
        std::printf("attempts:%d\n", pass);
        deleted = 0;
        walk_all_or_end([&](index_entry &entry) {
            if (std::strcmp(entry.key, saveee) < 0 || std::strcmp(entry.key, saveeeend) > 0)
                return true;
            if (tool == range_tool::skelborn && std::strcmp(entry.key, threshold_key) <= 0)
                return true;
            ++deleted;
            if (delete_key(&entry, &nameindex) == 0) {
                std::fflush(stdout);
                std::fputs("\aerror deleting record...\n", stderr);
            }
            std::printf("deleting key...[%s]\n", entry.key);
            return true;
        });
    }
    // Deletions the index could not keep are no deletions.
    if (!closefiles(0)) {
        std::fflush(stdout);
        std::fputs("\aerror deleting record...\n", stderr);
        std::exit(1);
    }
}

} // namespace

int range_delete_main(int argc, char **argv, range_tool tool)
{
    char *bounds[2] = {saveee, saveeeend};
    for (int i = 1; i < argc && i <= 2; ++i) {
        if (tool == range_tool::skelborn)
            set_key_from_date(argv[i], bounds[i - 1]);
        else
            set_key_from_number(argv[i], bounds[i - 1]);
    }
    if (!open_for_walk(open_variant::creating))
        return 1;
    deletename(tool);
    return 0;
}
