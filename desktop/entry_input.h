// Reading the daily view's typed fields: times, numbers and flags.
#pragma once
#include <functional>

// Times in 12-hour form with an "a"/"p" suffix, else 24-hour form. Set by
// the program's options; read by the day list and the time parser.
extern bool twelve_hour_times;

// 0 when the text reads as hour ":" minute and one more character, 1
// otherwise. "p" adds 12 to an hour other than 12. In 24-hour mode the
// suffix may be missing, since the 24-hour time list carries none. On
// failure the hour and minute keep what was read before it, and with
// `warn` the time warning is shown.
int parse_time(const char *text, int &hour, int &minute, bool warn);

// Shows the warning about a time that does not parse; the window program
// installs its message box here.
void set_time_warning(std::function<void()> show);

// 1 with the value when the text begins with a decimal number (after
// blanks), else 0 and the value unchanged.
int scan_int(const char *text, int &value);

// 0 when the text's first character is "N", else 1; stored and returned.
int yes_no(const char *text, int &flag);
