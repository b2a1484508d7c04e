// The two "Postscript Printing Facility" dialogs: a month range (template
// 15) and one day (template 16). They store their values in the profile
// and start the outside print programs.
#pragma once
#include "platform/pm/pm.h"

#include <string>

constexpr ULONG MONTH_PRINT_TEMPLATE = 15;
constexpr ULONG DAY_PRINT_TEMPLATE = 16;

// Controls of templates 15 and 16.
constexpr USHORT PRINT_BEGIN_MONTH_FIELD = 19007, PRINT_END_MONTH_FIELD = 19009, PRINT_YEAR_FIELD = 19010,
                 PRINT_PORT_FIELD = 19011, PRINT_DAY_FIELD = 19008, PRINT_END_DAY_FIELD = 19099,
                 PRINT_OPTIONS_FIELD = 22259;
constexpr USHORT BRODEX_BUTTON = 22257;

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
std::string check_print_values(const char *begin_month, const char *end_month, const char *year,
                               const char *day, const char *port);

void register_print_dialogs();
MRESULT WIMSELWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WIMSELDAYWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Run the dialogs modally on the desktop, owned by `owner`.
void open_month_print_dialog(HWND owner);
void open_day_print_dialog(HWND owner);
