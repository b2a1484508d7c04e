#include "desktop/options.h"

#include "desktop/daily_view.h"
#include "desktop/entry_input.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/today.h"
#include "desktop/view_links.h"
#include "platform/pm/pm.h"
#include "store/calendob.h"
#include "store/dates.h"
#include "store/decimal.h"

#include <cctype>
#include <cstdio>
#include <cstring>

bool roaming_windows = false;
bool no_monthly_view = false;
bool minimize_main_window = false;

namespace {

int refuse(const char *rest)
{
    fprintf(stderr, "unrecognized option: '-%s'\n", rest);
    return 1;
}

// The sign behind a letter that takes one: '+', '-' or 0 (none, which
// the callers treat as '+'). Steps past it.
char take_sign(const char *&p)
{
    if (p[1] == '+' || p[1] == '-')
        return *++p;
    return 0;
}

// The decimal value of a word's leading digits, 0 when it has none; the
// digits past 100000 are not read.
int leading_number(const std::string &word)
{
    const char *p = word.c_str();
    decimal_number number;
    if (!scan_decimal(p, {.stop_above = 100000}, number))
        return 0;
    return static_cast<int>(number.magnitude);
}

} // namespace

int parse_options(int argc, char **argv, std::vector<std::string> &remaining)
{
    int i = 1;
    for (; i < argc && (argv[i][0] == '-' || argv[i][0] == '/'); ++i) {
        for (const char *p = argv[i] + 1; *p; ++p) {
            switch (tolower(static_cast<unsigned char>(*p))) {
            case 'a':
                twelve_hour_times = take_sign(p) != '-';
                break;
            case 'c': {
                // The rest of the word names the calendar; a name the
                // store cannot hold is refused rather than left empty.
                TOVIN_set_data_file(p + 1);
                if (TOVIN_data_file_name[0] == '\0')
                    return refuse(p);
                p += strlen(p) - 1;
                break;
            }
            case 'd':
                draw_entry_text = true;
                break;
            case 'f':
                monthly_paint = take_sign(p) == '-';
                break;
            case 'm':
                minimize_main_window = true;
                break;
            case 'n':
                daily_view_coloring = take_sign(p) == '-';
                break;
            case 'o':
                one_day_mode = take_sign(p) != '-';
                break;
            case 'r':
                roaming_windows = take_sign(p) != '-';
                break;
            case 's':
                no_monthly_view = take_sign(p) != '-';
                if (no_monthly_view)
                    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "MonthlyView", "No");
                break;
            case 'w':
                CALENDOB_close_file_at_write = 0;
                break;
            default:
                return refuse(p);
            }
        }
    }
    remaining.assign(argv + i, argv + argc);
    return 0;
}

void choose_start_date(const std::vector<std::string> &remaining)
{
    if (remaining.size() == 4) {
        int month = leading_number(remaining[1]);
        int day = leading_number(remaining[2]);
        int year = leading_number(remaining[3]);
        // A date that indexes past the month tables, or that no program
        // can file, is not shown: today is.
        if (view_date_valid(month, day, year)) {
            view_month = start_month = static_cast<int16_t>(month);
            view_day = static_cast<int16_t>(day);
            view_year = static_cast<int16_t>(year);
            return;
        }
    }
    view_month = start_month = static_cast<int16_t>(today.tm_mon + 1);
    view_day = static_cast<int16_t>(today.tm_mday);
    view_year = static_cast<int16_t>(full_year_of(today.tm_year));
}
