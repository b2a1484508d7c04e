// gastomir: writes the commands of the administration schedule that apply
// to one day into "$tovin$.$$$" in the current directory, where the daily
// view picks them up. It never runs a command itself.
//
//   gastomir -m<month> -d<day> -y<year less 1900> -w<weekday, 0 or 7 Sunday>
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "store/dates.h"
#include "store/decimal.h"
#include "tools/schedule_syntax.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

int16_t GASTOMIR_month = 1;
int16_t GASTOMIR_day = 1;
int16_t GASTOMIR_year = 1970; // matches no compiled year
int16_t GASTOMIR_week = 1;
int16_t VESTPROT_week_of_month;

std::string VESPROT_filename = "vesprot.adm";
std::string loc_VESPROT_filename = "vesprot.rmd";
const char GASTOMIR_file_name[] = "$tovin$.$$$";

schedule_list VESPROT;

// The digits at the start of an option's number, 0 when there are none,
// held at 32767.
int16_t option_number(const char *text)
{
    decimal_number number;
    if (!scan_decimal(text, {.hold_at = INT16_MAX}, number))
        return 0;
    return static_cast<int16_t>(number.magnitude);
}

// 0 with the name itself when such a file exists, else with its DPATH hit;
// 1 (and `result` unchanged) when neither exists.
int resolve(const char *name, std::string &result)
{
    if (kernel_is_regular_file(name)) {
        result = name;
        return 0;
    }
    std::string dpath, found;
    if (DosScanEnv("DPATH", dpath) == 0 && DosSearchPath(dpath, name, found)) {
        result = found;
        return 0;
    }
    return 1;
}

// Compiles the schedule file onto the list, looking along DPATH when the
// name does not open as given.
int append(const std::string &path)
{
    std::string opened = path;
    FILE *in = kernel_fopen(path, "r");
    if (!in) {
        std::string dpath;
        if (DosScanEnv("DPATH", dpath) != 0) {
            std::fprintf(stderr, "error scanning environment for '%s'\n", "DPATH");
            return 1;
        }
        if (!DosSearchPath(dpath, path, opened)) {
            std::fprintf(stderr,
                         "Can not find '%s'. Please place this file in a directory that is referenced by "
                         "the DPATH environment variable.\n",
                         path.c_str());
            return 1;
        }
        in = kernel_fopen(opened, "r");
        if (!in) {
            std::fprintf(stderr,
                         "Error opening '%s'. Please place this file in a directory that is referenced by "
                         "the DPATH environment variable.\n",
                         path.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "Reading '%s'...\n", opened.c_str());
    bool compiled = compile_schedule(VESPROT, in);
    std::fclose(in);
    if (!compiled) {
        std::fprintf(stderr, "not enough memory to read all of '%s'\n", opened.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (word[0] != '-' && word[0] != '/')
            break;
        int16_t value = word[1] ? option_number(word + 2) : 0;
        switch (std::tolower(static_cast<unsigned char>(word[1]))) {
        case 'm':
            GASTOMIR_month = value;
            break;
        case 'd':
            GASTOMIR_day = value;
            break;
        case 'y':
            GASTOMIR_year = static_cast<int16_t>(two_digit_year(value));
            break;
        case 'w':
            GASTOMIR_week = value;
            break;
        default:
            std::fprintf(stderr, "unrecognized option: '-%s'\n", word + 1);
            return 1;
        }
    }

    // The file is replaced whole at the end; creating it now reports an
    // unwritable directory before any work is done.
    if (!kernel_write_file_atomic(GASTOMIR_file_name, "")) {
        std::fprintf(stderr, "error opening file\n");
        return 1;
    }

    resolve("vesprot.adm", VESPROT_filename);
    std::fprintf(stderr, "resolved: '%s'\n", VESPROT_filename.c_str());
    resolve("vesprot.rmd", loc_VESPROT_filename); // only looked for, never read
    std::fprintf(stderr, "resolved: '%s'\n", loc_VESPROT_filename.c_str());

    if (init(VESPROT))
        append(VESPROT_filename);
    end_list(VESPROT);

    VESTPROT_week_of_month = static_cast<int16_t>((GASTOMIR_day - 1) / 7 + 1);
    if (GASTOMIR_week == 0)
        GASTOMIR_week = 7;
    const schedule_day day{VESTPROT_week_of_month, GASTOMIR_week, GASTOMIR_month, GASTOMIR_day, GASTOMIR_year};

    std::string output;
    const unsigned char *pos = VESPROT.list;
    const unsigned char *end = VESPROT.list + VESPROT.listend;
    while (pos && pos < end && *pos != CODE_END) {
        int flag;
        const char *command;
        pos = match_entry(pos, day, flag, command);
        if (flag == 0)
            output += command; // ends with its own line feed
    }

    if (!kernel_write_file_atomic(GASTOMIR_file_name, output)) {
        std::fprintf(stderr, "error opening file\n");
        return 1;
    }
    return 0;
}
