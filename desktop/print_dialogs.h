// The two "Postscript Printing Facility" dialogs: a month range (template
// 15) and one day (template 16). They store their values in the profile
// and start the outside print programs.
#pragma once
#include "desktop/tovin.h"
#include "platform/pm/pm.h"

#include <string>

// The host printer and host names the "Brodex" options fall back on when
// neither the print program's profile nor the environment names them.
extern const char *const default_host_printer;
extern const char *const default_print_host;

// The "Brodex" options default: "PS ON <printer> for <user> host <host>"
// from application "KUMTE" (Pid, Huid, Hid), else PRINTER, USER and
// BRENKHOST, else the built-in names.
std::string brodex_options_default();

// What is wrong with the typed values, or "" when they will do: months
// 1-12, the year in full from 1980 to 2037, the day (when `day` is given)
// a day of the begin month, the port (when given) a printer device.
std::string check_print_values(const char *begin_month, const char *end_month, const char *year, const char *day,
                               const char *port);

void register_print_dialogs();
MRESULT WIMSELWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WIMSELDAYWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Run the dialogs modally on the desktop, owned by `owner`.
void open_month_print_dialog(HWND owner);
void open_day_print_dialog(HWND owner);
