/*
 * Asks for a month range or a single day and starts the outside program that prints it. Both
 * dialogs run through the same code, and a day_dialog flag picks the extra fields, the program and
 * its argument order. Opening a dialog fills it from the clock and the profile; Ok or Brodex then
 * passes the typed values through check_print_values, stores some of them, builds a command and
 * runs it. Refused values leave the dialog open with nothing stored or run, while every accepted
 * set closes it, even if the command fails. The templates must be registered before a dialog is
 * opened.
 */
#include "desktop/print_dialogs.h"

#include "desktop/settings.h"
#include "desktop/utility_check.h"
#include "platform/kernel/command.h"
#include "platform/kernel/env.h"
#include "platform/kernel/localtime.h"
#include "platform/pm/resources.h"
#include "store/calendar_arith.h"
#include "store/dates.h"
#include "store/decimal.h"

#include <string_view>
#include <vector>

// A const at namespace scope is private to its file by default; the extern declarations in the
// header are what let other files link to these two names.
const char *const default_host_printer = "lp";
const char *const default_print_host = "localhost";

namespace {

const char *const title = "Postscript Printing Facility";
const char *const options_label =
    "Print options for \"Brodex\" (the Brodex button prints to the host printer with them):";

using control_list = std::vector<DlgItemTemplate>;

// Both dialogs share these controls, with the same ids, places and texts;
// the day dialog adds its day fields between the months and the year.
const control_list printer_and_months{
    {PRINTER_LABEL, WC_STATIC, 6, 106, 88, 8, "Printer", SS_TEXT},
    {PRINTER_FIELD, WC_ENTRYFIELD, 92, 107, 60, 8, "LPT1", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
    {BEGIN_MONTH_LABEL, WC_STATIC, 7, 95, 88, 8, "Begin Month", SS_TEXT},
    {BEGIN_MONTH_FIELD, WC_ENTRYFIELD, 92, 95, 60, 8, "1", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
    {END_MONTH_LABEL, WC_STATIC, 6, 85, 88, 8, "End Month", SS_TEXT},
    {END_MONTH_FIELD, WC_ENTRYFIELD, 92, 85, 60, 8, "12", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
};
// These go in as one block, so they also fall between the months and the year in the order of the
// controls.
const control_list day_controls{
    {BEGIN_DAY_LABEL, WC_STATIC, 160, 95, 88, 8, "Begin Day", SS_TEXT},
    {BEGIN_DAY_FIELD, WC_ENTRYFIELD, 250, 95, 60, 8, "1", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
    {END_DAY_LABEL, WC_STATIC, 160, 85, 88, 8, "End Day", SS_TEXT, true},
    {END_DAY_FIELD, WC_ENTRYFIELD, 250, 85, 60, 8, "30", ES_MARGIN | ES_AUTOSCROLL, true},
};
// The texts "1991", "LPT1" and the like are placeholders, since initialise overwrites the entry
// fields before the user can type.
const control_list year_buttons_and_options{
    {PRINT_YEAR_LABEL, WC_STATIC, 8, 72, 88, 8, "Year", SS_TEXT},
    {PRINT_YEAR_FIELD, WC_ENTRYFIELD, 92, 72, 60, 8, "1991", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
    {DID_OK, WC_BUTTON, 6, 3, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
    {DID_CANCEL, WC_BUTTON, 50, 3, 32, 12, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
    {BRODEX_BUTTON, WC_BUTTON, 94, 2, 33, 14, "Brodex", BS_PUSHBUTTON | WS_TABSTOP},
    {BRODEX_OPTIONS_LABEL, WC_STATIC, 6, 46, 350, 8, options_label, SS_TEXT},
    {BRODEX_OPTIONS_FIELD, WC_ENTRYFIELD, 8, 32, 228, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
};

// Works on a copy of the shared list, so building one template leaves the list whole for the
// other.
DlgTemplate print_template(USHORT frame_id, bool day_dialog)
{
    control_list items = printer_and_months;
    if (day_dialog)
        items.insert(items.end(), day_controls.begin(), day_controls.end());
    items.insert(items.end(), year_buttons_and_options.begin(), year_buttons_and_options.end());
    return {frame_id, title, 49, 28, 400, 131, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, WS_VISIBLE | FS_DLGBORDER,
            items};
}

// Both are built at start-up from the lists above. Objects in one file are initialised in the
// order they are written, so these must stay below the lists and the title.
const DlgTemplate month_print_template = print_template(SMALL_DIALOG_FRAME, false);
const DlgTemplate day_print_template = print_template(SMALL_DIALOG_FRAME, true);

// Holds 256 characters and the null, which matches the limit set on the options field; longer text
// is cut. The buffer starts empty, so a query that copies nothing gives "".
std::string field_text(HWND dialog, USHORT id)
{
    char text[257] = "";
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
}

// A profile value of the outside print program, else the variable, else
// the built-in value; read into 39 bytes as that program keeps them.
std::string kumte_value(const char *key, const char *variable, const char *builtin)
{
    // The built-in value steps in only when the variable is not set at all. A variable set to
    // nothing gives an empty fallback, which is why brodex_options_default tests for empty
    // results.
    std::string fallback = kernel_getenv(variable).value_or(builtin);
    char value[39] = "";
    PrfQueryProfileString(HINI_USERPROFILE, "KUMTE", key, fallback.c_str(), value, sizeof value);
    return value;
}

// A whole number of digits (blanks around it allowed) within [low, high];
// -1 otherwise.
int number_in(const char *text, int low, int high)
{
    // A null pointer is treated as an empty text and so ends in -1.
    std::string_view s(text ? text : "");
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    // Four characters are enough for a year and keep the value far inside an int. The length
    // counts leading zeros, so "00012" is refused although it stands for 12.
    if (s.empty() || s.size() > 4)
        return -1;
    // A view trimmed at the back has no null where it ends; the copy gives the scanner one to stop
    // at.
    std::string digits(s);
    const char *p = digits.c_str();
    decimal_number number;
    // The scan has to use up the whole text: "12a" leaves p at the 'a' and is refused.
    if (!scan_decimal(p, {}, number) || *p != '\0')
        return -1;
    int value = static_cast<int>(number.magnitude);
    // With the range 1 to 12, "12" gives 12 and "13" gives -1. The callers' ranges all start at 1
    // or higher, so -1 cannot be mistaken for a value.
    return value >= low && value <= high ? value : -1;
}

// The words of the options field, each one argument of its own.
std::vector<std::string> words_of(const std::string &text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        size_t end = text.find(' ', at);
        // For the last word end is npos, and substr then takes the rest of the text. The next
        // search starts at npos, finds nothing and ends the loop. Repeated blanks give no empty
        // words: "PS ON  lp" yields "PS", "ON" and "lp".
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Months, year and day start from today at each opening; the months and year that print stores are
// not read back here. Only the options and the printer port come from the profile.
void initialise(HWND dialog, bool day_dialog)
{
    struct tm now {};
    os2_localtime(int32_t(kernel_time()), &now);
    WinSendDlgItemMsg(dialog, BRODEX_OPTIONS_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(256), 0);
    char options[257] = "";
    // The default text is a temporary string; it lives until this call has finished, which is as
    // long as its pointer is needed.
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "TOVIN_BRODEX_OPTIONS", brodex_options_default().c_str(),
                          options, sizeof options);
    WinSetDlgItemText(dialog, BRODEX_OPTIONS_FIELD, options);
    char port[256] = "";
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "PRINTER_PORT", "LPT1", port, sizeof port);
    WinSetDlgItemText(dialog, PRINTER_FIELD, port);
    // tm_mon counts from 0, so January's 0 is shown as 1.
    std::string month = std::to_string(now.tm_mon + 1);
    WinSetDlgItemText(dialog, BEGIN_MONTH_FIELD, month.c_str());
    WinSetDlgItemText(dialog, END_MONTH_FIELD, month.c_str());
    WinSetDlgItemText(dialog, PRINT_YEAR_FIELD, std::to_string(full_year_of(now.tm_year)).c_str());
    if (day_dialog) {
        std::string day = std::to_string(now.tm_mday);
        WinSetDlgItemText(dialog, BEGIN_DAY_FIELD, day.c_str());
        WinSetDlgItemText(dialog, END_DAY_FIELD, day.c_str());
    }
}

// Refused values: the alarm and a box that says what is wrong; nothing is
// stored or run and the dialog stays.
bool values_refused(HWND dialog, const std::string &problem)
{
    if (problem.empty())
        return false;
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    WinMessageBox(HWND_DESKTOP, dialog, problem.c_str(), "Warning", 0, MB_OK | MB_WARNING | MB_MOVEABLE);
    return true;
}

// Reads all the fields first, then checks, tidies, stores and runs, in that order, so a refusal
// can still leave everything untouched. With brodex set the output goes to the host printer and
// the port field plays no part.
void print(HWND dialog, bool day_dialog, bool brodex)
{
    std::string begin = field_text(dialog, BEGIN_MONTH_FIELD), end = field_text(dialog, END_MONTH_FIELD),
                year = field_text(dialog, PRINT_YEAR_FIELD), port = field_text(dialog, PRINTER_FIELD),
                options = field_text(dialog, BRODEX_OPTIONS_FIELD),
                day = day_dialog ? field_text(dialog, BEGIN_DAY_FIELD) : "";
    // A null pointer tells the check to leave that value out: the day in the month dialog, the
    // port for Brodex.
    if (values_refused(dialog, check_print_values(begin.c_str(), end.c_str(), year.c_str(),
                                                  day_dialog ? day.c_str() : nullptr, brodex ? nullptr : port.c_str())))
        return;
    // The values as numbers, so blanks typed around them go no further.
    begin = std::to_string(number_in(begin.c_str(), 1, 12));
    // The check above used the same ranges, so no -1 can turn up here; " 3 " simply becomes "3".
    end = std::to_string(number_in(end.c_str(), 1, 12));
    year = std::to_string(number_in(year.c_str(), 1980, 2037));
    // The check has already held the day to the length of the begin month, so the wider range 1 to
    // 31 is enough here.
    if (day_dialog)
        day = std::to_string(number_in(day.c_str(), 1, 31));

    // Each button stores just the values it uses: Brodex the options, Ok the port, months and
    // year. The day is not stored.
    if (brodex) {
        PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "TOVIN_BRODEX_OPTIONS", options.c_str());
    } else {
        PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "PRINTER_PORT", port.c_str());
        PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "BEGIN_MONTH", begin.c_str());
        PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "END_MONTH", end.c_str());
        PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "PRINT_YEAR", year.c_str());
    }

    CommandLine command;
    const char *program = day_dialog ? "quenotdy.exe" : "wimsel.cmd";
    if (day_dialog) {
        // This program takes the year first, then month and day pairs. The one typed day serves as
        // both the begin and the end day.
        command = kernel_command({program, year, begin, day, end, day});
        if (brodex) {
            // The print transfer reads its options after an opening "(".
            std::vector<std::string> brenk{"brenk"};
            auto words = words_of(options);
            // An empty options field still needs a first word to carry the bracket, so the
            // argument is then a bare "(". Otherwise "PS ON lp" becomes "(PS", "ON", "lp".
            if (words.empty())
                words.push_back("");
            words[0] = "(" + words[0];
            brenk.insert(brenk.end(), words.begin(), words.end());
            command.stages.push_back(brenk);
        } else {
            // For Ok the command has no further stage; its output is directed to the chosen port.
            command.output_file = port;
        }
    } else {
        // Here the months come first and the year last, unlike the day program. The next argument
        // is the target: a file name for Brodex, followed by the option words, or the printer
        // port.
        std::vector<std::string> argv{program, begin, end, year};
        if (brodex) {
            argv.push_back("brodex.ps");
            for (auto &word : words_of(options))
                argv.push_back(word);
        } else {
            argv.push_back(port);
        }
        command = kernel_command(argv);
        command.detached = true;
    }

    // When this says no, the command and its message are skipped, but the values are already
    // stored and the dialog still closes.
    if (need_utility(program)) {
        int status = kernel_system(command);
        // The title shows the command in the form the program's templates use.
        CommandLine plain = command;
        // The flag is cleared on a copy because the word "detach" is put in front by hand; the
        // test below still needs the command's own flag.
        plain.detached = false;
        std::string shown = (command.detached ? "detach " : "") + plain.text();
        // The month command is detached, so its status is not consulted and the message speaks
        // only of a start. The day command's status decides between the two messages.
        if (!day_dialog || status == 0)
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                          "The process to create the Postscript calendar has been initiated. ", shown.c_str(), 0,
                          MB_CANCEL);
        else
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                          ("The Postscript calendar could not be created: the command ended with status " +
                           std::to_string(status) + ".")
                              .c_str(),
                          shown.c_str(), 0, MB_CANCEL | MB_ERROR);
    }
    WinDismissDlg(dialog, DID_OK);
}

// Serves both dialogs; only day_dialog tells them apart.
MRESULT print_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2, bool day_dialog)
{
    switch (msg) {
    case WM_INITDLG:
        initialise(dialog, day_dialog);
        return FALSE;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            print(dialog, day_dialog, false);
            break;
        case BRODEX_BUTTON:
            print(dialog, day_dialog, true);
            break;
        case DID_CANCEL:
            WinPostMsg(dialog, WM_CLOSE, 0, 0);
            WinDismissDlg(dialog, DID_CANCEL);
            break;
        }
        // Commands stop here, whatever their id. The default procedure would dismiss the dialog on
        // WM_COMMAND, and refused values could then not be corrected.
        return 0;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

} // namespace

// With nothing set in the profile or the environment the result is "PS ON lp for user host
// localhost".
std::string brodex_options_default()
{
    std::string printer = kumte_value("Pid", "PRINTER", default_host_printer);
    std::string user = kumte_value("Huid", "USER", "user");
    std::string host = kumte_value("Hid", "BRENKHOST", default_print_host);
    // An entry or variable that is present but empty gets a word in capitals, so the phrase keeps
    // its shape and the user sees what to fill in.
    return "PS ON " + (printer.empty() ? std::string("PRINTERNAME") : printer) + " for " +
           (user.empty() ? std::string("USERNAME") : user) + " host " +
           (host.empty() ? std::string("BRENKHOST") : host);
}

// Reports the first problem found. The begin month and the year are settled before the day,
// because days_in_month needs both: day 31 with begin month 4 is refused, and day 29 with month 2
// passes for 1992 but not for 1991.
std::string check_print_values(const char *begin_month, const char *end_month, const char *year, const char *day,
                               const char *port)
{
    int begin = number_in(begin_month, 1, 12);
    if (begin < 0 || number_in(end_month, 1, 12) < 0)
        return "The months must be numbers from 1 to 12.";
    int full_year = number_in(year, 1980, 2037);
    if (full_year < 0)
        return "The year must be given in full, from 1980 to 2037.";
    if (day && number_in(day, 1, days_in_month(begin, full_year)) < 0)
        return "The day must be a day of the begin month.";
    if (port && !kernel_is_printer_device(port))
        return "The printer must be a printer port: LPT1 to LPT9 or PRN.";
    return "";
}

void register_print_dialogs()
{
    pm_register_dialog(MONTHLY_PRINT_TEMPLATE, &month_print_template);
    pm_register_dialog(DAILY_PRINT_TEMPLATE, &day_print_template);
}

// PM calls a dialog procedure with four fixed arguments, so each dialog has a thin procedure of
// its own that adds the day_dialog flag.
MRESULT WIMSELWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return print_dialog_proc(dialog, msg, mp1, mp2, false);
}

MRESULT WIMSELDAYWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return print_dialog_proc(dialog, msg, mp1, mp2, true);
}

void open_month_print_dialog(HWND owner)
{
    WinDlgBox(HWND_DESKTOP, owner, WIMSELWNDPROC, 0, MONTHLY_PRINT_TEMPLATE, nullptr);
}

void open_day_print_dialog(HWND owner)
{
    WinDlgBox(HWND_DESKTOP, owner, WIMSELDAYWNDPROC, 0, DAILY_PRINT_TEMPLATE, nullptr);
}
