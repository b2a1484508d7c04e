// The lasting settings in the user profile (application "TOVIN") as
// start-up reads them.
#pragma once

constexpr const char *PROFILE_APP = "TOVIN";

// The command that opens a day's notes file; at most 99 characters.
extern char editor_name[100];

// Whether the profile switches the monthly view off ("Monthly_View"
// beginning with "N" or "n").
bool monthly_view_switched_off();

// Reads PAINTDAY, DAILYVIEWCOLORING, FONT and EDITOR into their flags
// and texts; called once at start-up, before the options.
void read_settings();
