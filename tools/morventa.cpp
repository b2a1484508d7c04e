// morventa [-cfile] input-file: adds the events of a QUELM host calendar
// export to a calendar file pair (quelm.cal unless -c names another),
// echoing what it reads.
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"

#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#ifdef MORVENTA_PROMPT_MODULE
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t QUELM_line_size = 1000;
char QUELM_data[QUELM_line_size];

// Columns of an event line, counted from 1.
constexpr size_t julian_day_column = 1, julian_day_length = 5;
constexpr size_t event_code_column = 6, event_code_length = 1;
constexpr size_t start_time_column = 7, start_time_length = 4;
constexpr size_t end_time_column = 11, end_time_length = 4;
constexpr size_t message_column = 15;

void Invocation()
{
    std::fputs("MORVENTA  QUELM import for the TOVIN calendar, by the TOVIN for Linux developers\n"
               "function:   convert QUELM format to TOVIN format\n"
               "usage   :   MORVENTA [-options] [d:][\\path]\n"
               "where   :   -cfilespec  sets the name of the output file (default:quelm.cal)\n"
               "where   :   d:      is the drive letter  to investigate\n"
               "where   :   \\path   is the path to investigate\n"
               "N.B.    :   The drive and path must be present.\n"
               "examples:\n"
               " MORVENTA -cfile.cal c:\\src\\input.eve\n"
               "  convert the file called c:\\src\\input.eve to TOVIN format and \n"
               "  place the result in file.cal \n",
               stdout);
}

[[noreturn]] void output_error()
{
    std::fprintf(stderr, "error writing '%s'\n", TOVIN_data_file_name);
    std::exit(1);
}

[[noreturn]] void date_error()
{
    std::fputs("\aError in date specification\n", stdout);
    std::exit(1);
}

[[noreturn]] void time_error()
{
    std::fputs("\aError in time specification\n", stdout);
    std::exit(1);
}

// Clears length + 1 bytes of `to` and copies at most `length` characters
// of the line from `column` on. Columns past the end of a short line are
// empty: the buffer's bytes from a longer line before are not this line's.
void QUELM_clear_strncpy(char *to, const char *line, size_t column, size_t length)
{
    std::memset(to, 0, length + 1);
    size_t line_length = std::strlen(line);
    if (column - 1 >= line_length)
        return;
    std::memcpy(to, line + column - 1, std::min(length, line_length - (column - 1)));
}

// The console form of the create prompt: the text and a question, and a
// line of standard input for the answer.
create_prompt_answer console_create_prompt(const char *text)
{
    std::printf("%s\nCreate the TOVIN database files? (Ok/Cancel): ", text);
    std::fflush(stdout);
    char answer[100];
    if (!std::fgets(answer, sizeof answer, stdin))
        return CREATE_PROMPT_CANCEL;
    std::string word = answer;
    while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back())))
        word.pop_back();
    size_t start = word.find_first_not_of(" \t");
    word = start == std::string::npos ? "" : word.substr(start);
    for (char &c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "y" || word == "yes" || word == "ok" ? CREATE_PROMPT_OK : CREATE_PROMPT_CANCEL;
}

#ifdef MORVENTA_PROMPT_MODULE
// Standard input that is no terminal and carries no input (/dev/null, as
// for a program that the desktop starts): no one could answer there.
bool without_terminal()
{
    if (isatty(STDIN_FILENO))
        return false;
    struct stat st;
    return fstat(STDIN_FILENO, &st) != 0 || S_ISCHR(st.st_mode);
}

// A display that the user sees. On the VNC platform the desktop holds the
// server, and a box of this program would show nowhere; offscreen is a
// headless test run, whose boxes the window layer's test seam answers.
bool display_present()
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strncmp(platform, "vnc", 3) == 0)
        return false;
    if (platform && std::strncmp(platform, "offscreen", 9) == 0)
        return true;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *value = std::getenv(name); value && *value)
            return true;
    return false;
}

// The create prompt in a message box on the display, from the prompt
// module (MORVENTA_PROMPT_MODULE, a path relative to this program's
// folder). Null when the module cannot be loaded.
using window_prompt_fn = int (*)(const char *text);
window_prompt_fn load_window_prompt()
{
    std::string folder = kernel_program_dir();
    if (folder.empty())
        return nullptr;
    std::string path = folder + "/" + MORVENTA_PROMPT_MODULE;
    void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void *ask = module ? ::dlsym(module, "morventa_window_prompt") : nullptr;
    // Without it the question goes to the console, which a run from the
    // desktop does not have: say why.
    if (!ask)
        std::fprintf(stderr, "morventa: the window prompt cannot be loaded: %s\n", ::dlerror());
    return reinterpret_cast<window_prompt_fn>(ask);
}
#endif

create_prompt_answer create_prompt(const char *text)
{
#ifdef MORVENTA_PROMPT_MODULE
    if (without_terminal() && display_present()) {
        if (window_prompt_fn ask = load_window_prompt())
            return ask(text) == 1 ? CREATE_PROMPT_OK : CREATE_PROMPT_CANCEL;
    }
#endif
    return console_create_prompt(text);
}

// A time of day "HHMM" on the event's day; an event that does not
// convert would be stored under FFFFFFFF, so it is refused.
int32_t event_time(const date_t &day, const char *field)
{
    int hour, minute;
    if (std::sscanf(field, "%2d%2d", &hour, &minute) != 2)
        time_error();
    int32_t value = sundry_dates_to_time_t(day.month, day.day, static_cast<int16_t>(day.year - 1900),
                                           static_cast<int16_t>(hour), static_cast<int16_t>(minute));
    if (value == -1)
        date_error();
    return value;
}

void QUELM_event(const char *line)
{
    std::printf("%s", line);

    char julian_day[julian_day_length + 1];
    QUELM_clear_strncpy(julian_day, line, julian_day_column, julian_day_length);
    std::printf("QUELM_julian_day:%s\n", julian_day);
    char with_century[julian_day_length + 3];
    std::snprintf(with_century, sizeof with_century, "19%s", julian_day);
    int year, day_of_year;
    if (std::sscanf(with_century, "%4d%3d", &year, &day_of_year) != 2)
        date_error();
    // Two-digit years 00 to 79 are those of the 2000s.
    if (year >= 1900 && year < 1980)
        year += 100;
    date_t first{static_cast<int16_t>(year), 1, 1};
    date_t day;
    nailuj(julian(&first) + day_of_year - 1, &day);
    // Every program files the years 1980 to 2037, and no later one.
    if (day.year > 2037)
        date_error();
    int32_t midnight = midnight_key(day.month, day.day, day.year - 1900);
    if (midnight == -1)
        date_error();

    char event_code[event_code_length + 1];
    QUELM_clear_strncpy(event_code, line, event_code_column, event_code_length);
    std::printf("QUELM_event_code:%s\n", event_code);

    char start_time[start_time_length + 1];
    QUELM_clear_strncpy(start_time, line, start_time_column, start_time_length);
    std::printf("QUELM_start_time:%s\n", start_time);
    int32_t begin = event_time(day, start_time);

    char end_time[end_time_length + 1];
    QUELM_clear_strncpy(end_time, line, end_time_column, end_time_length);
    std::printf("QUELM_end_time:%s\n", end_time);
    int32_t end = event_time(day, end_time);

    const char *message = std::strlen(line) >= message_column ? line + message_column - 1 : "";
    std::printf("QUELM_message:%s\n", message);
    std::string text = message;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();

    std::memset(&person, 0, sizeof person);
    person.date = midnight;
    person.time = begin;
    person.end_time = end;
    set_record_text(person.address1, text);
    if (addrecord() != 1)
        output_error();
}

// Option words begin with "-" or "/"; a word that begins with "/" and
// holds another "/" is an absolute path (the input file), not options.
bool is_option_word(const char *word) { return word[0] == '-' || (word[0] == '/' && !std::strchr(word + 1, '/')); }

} // namespace

int main(int argc, char **argv)
{
    TOVIN_set_data_file("quelm.cal");
    int arg = 1;
    for (; arg < argc && is_option_word(argv[arg]); ++arg) {
        for (const char *letter = argv[arg] + 1; *letter; ++letter) {
            if (*letter == 'c' || *letter == 'C') {
                const char *name = letter + 1;
                TOVIN_set_data_file(name);
                if (TOVIN_data_file_name[0] == '\0') {
                    std::fprintf(stderr, "unusable output file name: '%s'\n", name);
                    return 1;
                }
                break;
            }
            std::fprintf(stderr, "unrecognized option: '-%s'\n", letter);
            return 1;
        }
    }
    const char *input_name = arg < argc ? argv[arg] : nullptr;

    store_set_create_prompt(create_prompt);
    if (openfiles() != 0) {
        // Stopped before anything was added, and the message says why.
        std::fprintf(stderr, "error writing '%s'\n%sNothing was added.\n", TOVIN_data_file_name,
                     pair_problem_line(TOVIN_data_file_name, store_last_problem).c_str());
        return 1;
    }

    FILE *input = input_name ? kernel_fopen(input_name, "r") : nullptr;
    if (!input) {
        std::fprintf(stderr, "error opening '%s'\n", input_name ? input_name : "(null)");
        Invocation();
        return 1;
    }
    if (std::fgets(QUELM_data, sizeof QUELM_data, input)) {
        std::printf("%s", QUELM_data);
        while (std::fgets(QUELM_data, sizeof QUELM_data, input))
            QUELM_event(QUELM_data);
    }
    std::fclose(input);
    closefiles(0);
    return 0;
}
