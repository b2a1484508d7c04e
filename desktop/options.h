// The command line of the desktop program: option letters after "-" or
// "/", then the date to show first.
#pragma once
#include <string>
#include <vector>

// Flags that only the options (and later the Preferences dialog) set;
// the other option flags live with the views that read them.
extern bool roaming_windows;      // the monthly and weekly view roam the desktop
extern bool no_monthly_view;      // the monthly view is not created
extern bool minimize_main_window; // option m: minimize at the end of start-up

// Parses the option words of argv[1..]; the words behind the options go
// to `remaining`. 0 on success; 1 after writing the unrecognized-option
// line to standard error (the caller ends the program with that code).
int parse_options(int argc, char **argv, std::vector<std::string> &remaining);

// The date shown first: with exactly four remaining words the last three
// (month, day, full year), when they name a day the programs can file;
// otherwise today. Sets view_month, view_day, view_year and start_month.
void choose_start_date(const std::vector<std::string> &remaining);
