/*
 * Copies a calendar pair to a backup pair, then runs two command line tools that prune a typed
 * range of dates. The OK button leads through the date checks, the refusal of calendar names, the
 * question about replacing files and both copies, in that order, and a failure at one of these
 * steps returns before a tool has run. The command lines are built from patterns held as string
 * resources, so registration must come before the dialog is opened. Outcomes reach the user as
 * message boxes, and OK closes the dialog whatever the outcome.
 */
#include "desktop/backup_delete.h"

#include "desktop/tovin.h"
#include "desktop/utility_check.h"
#include "platform/kernel/command.h"
#include "platform/kernel/files.h"
#include "platform/kernel/localtime.h"
#include "platform/kernel/paths.h"
#include "platform/pm/resources.h"
#include "store/calendar_arith.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"
#include "store/decimal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr ULONG field_style = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP;
constexpr ULONG label_style = SS_TEXT | DT_LEFT | DT_VCENTER;

// Positions are in dialog units counted up from the bottom edge, so the Begin Date row at 88 is
// the top one and the buttons at 8 are the lowest. The texts given here for the three entry fields
// are replaced by initialise before the user sees them.
const DlgTemplate backup_template{
    BACKUP_DELETE_TEMPLATE,
    "Backup and Delete Function",
    31,
    64,
    345,
    118,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {BEGIN_DATE_LABEL, WC_STATIC, 15, 88, 56, 8, "Begin Date...", label_style},
        {BEGIN_DATE_FIELD, WC_ENTRYFIELD, 100, 90, 60, 8, "1/1/89", field_style},
        {END_DATE_LABEL, WC_STATIC, 15, 68, 56, 8, "End Date...", label_style},
        {END_DATE_FIELD, WC_ENTRYFIELD, 100, 70, 60, 8, "12/31/89", field_style},
        {BACKUP_NAME_LABEL, WC_STATIC, 16, 48, 74, 8, "Backup Filename...", label_style},
        {BACKUP_NAME_FIELD, WC_ENTRYFIELD, 100, 50, 60, 8, "zeb1989", field_style},
        {DID_OK, WC_BUTTON, 28, 8, 28, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {DID_CANCEL, WC_BUTTON, 68, 8, 28, 12, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
        {BACKUP_HELP_BUTTON, WC_BUTTON, 108, 8, 28, 12, "Help", BS_PUSHBUTTON | WS_TABSTOP},
    },
};

const char help_text[] =
    "The delete function allows one to delete a range of notes. All notes that are between the date specified in "
    "the 'Begin Date...' field and the 'End Date...' field will be deleted. The database files (TOVIN.CAL and "
    "TOVIN.IND) will be copied to the backup file name specified in the 'Backup Filename...' field before the "
    "deletion takes place. The Backup file can be accessed from the 'File->Open' menu of TOVIN. Please note that "
    "ICONS are associated with the day and month and day range specified will be deleted.";

const char date_error_start[] = "There is an error in the date field";
const char date_error_end[] = "The format of the date  should be mm/dd/yy ";

void message(HWND dialog, const std::string &text)
{
    WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), "", 0, MB_CANCEL);
}

std::string field_text(HWND dialog, USHORT id)
{
    // Starts out empty, so a query that copies nothing yields an empty string. Text beyond 159
    // characters is cut.
    char text[160] = "";
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
}

std::string load_string(ULONG id)
{
    char text[100] = "";
    WinLoadString(0, 0, id, sizeof text, text);
    return text;
}

// A command from a fixed template whose "%s" places take the values in
// turn, each inside the word that holds it: a value never becomes more
// than part of one argument.
CommandLine command_from(const std::string &pattern, const std::vector<std::string> &values)
{
    // The pattern is split into words before the values go in, so blanks in a value do not split
    // it: "copy tovin.cal %s.cal" with "zeb 89" keeps three words, the last being "zeb 89.cal".
    CommandLine command = kernel_parse_command(pattern);
    size_t next = 0;
    for (auto &stage : command.stages)
        for (std::string &word : stage)
            for (size_t at = word.find("%s"); at != std::string::npos && next < values.size();
                 at = word.find("%s", at)) {
                word.replace(at, 2, values[next]);
                // Moves past the inserted value, so a "%s" typed by the user is not taken as the
                // next place. Places left over when the values run out stay as they are.
                at += values[next++].size();
            }
    return command;
}

std::string shown(const CommandLine &command) { return command.text(); }

void wait_pointer(bool on)
{
    // FALSE asks for the system's own pointer rather than a copy, so there is no handle to destroy
    // afterwards.
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, on ? SPTR_WAIT : SPTR_ARROW, FALSE));
}

// One file of the backup pair, from its copy command's words.
struct backup_copy {
    // Kept for the text of the failure message; the copy itself works from the two names below.
    CommandLine command;
    std::string from, to;
    bool replace = false; // the user said Yes to replacing the file there
};

// Gives "'a.cal' and 'a.ind'" for two names and "'a.cal'" for one. The list must not be empty, or
// a lone quote comes out.
std::string quoted_names(const std::vector<std::string> &names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i ? "' and '" : "'") + names[i];
    return out + "'";
}

// A backup over the calendar it is to keep, or over the pair the tools
// are about to prune, would be no backup.
bool names_a_calendar(HWND dialog, const std::vector<backup_copy> &copies)
{
    // Each target is held against both the names in the program's variables and the fixed pair
    // that the copy commands read. The name "tovin" gives the target "tovin.cal" and is refused
    // here. The first match ends the search, so the user gets a single message.
    for (const backup_copy &copy : copies)
        for (const char *calendar :
             std::initializer_list<const char *>{TOVIN_data_file_name, TOVIN_index_file_name, "tovin.cal", "tovin.ind"})
            if (kernel_same_file(copy.to, calendar)) {
                message(dialog, "The backup file '" + copy.to + "' is the calendar file '" + calendar +
                                    "' itself. Please choose another backup file name. Nothing has been deleted.");
                return true;
            }
    return false;
}

// Backup files that are there already (an earlier backup, or another
// calendar) are replaced only when the user says so.
bool may_replace(HWND dialog, std::vector<backup_copy> &copies)
{
    std::vector<std::string> there;
    // Goes through the whole pair without stopping, because the question has to name each file
    // found and back_up later reads the flag of each copy separately. One half may be replaced
    // while the other is created new.
    for (backup_copy &copy : copies)
        if ((copy.replace = kernel_path_exists(copy.to)))
            there.push_back(copy.to);
    if (there.empty())
        return true;
    bool one = there.size() == 1;
    std::string text = std::string(one ? "The backup file " : "The backup files ") + quoted_names(there) +
                       (one ? " already exists" : " already exist") + ". To replace " + (one ? "it" : "them") +
                       " and delete the range, press 'Yes'. To keep " + (one ? "it" : "them") +
                       " and delete nothing, press 'No'.";
    // "No" is the default button, and a result other than MBID_YES counts as a refusal, so
    // pressing Enter without reading deletes nothing.
    return WinMessageBox(HWND_DESKTOP, dialog, text.c_str(), "", 0, MB_YESNO | MB_DEFBUTTON2 | MB_WARNING) == MBID_YES;
}

// A new backup file is created exclusively, so that nothing that appears
// after the question is replaced unasked; a file the user agreed to
// replace is replaced through a temporary file.
bool back_up(const backup_copy &copy)
{
    return copy.replace ? kernel_copy_file(copy.from, copy.to) : kernel_copy_file_new(copy.from, copy.to);
}

// Month, day and year are set only when the result is true. On false the user has already been
// told, with the field named by its label, and the caller just returns.
bool check_date(HWND dialog, const std::string &text, const char *field, int &month, int &day, int &year)
{
    if (read_range_date(text.c_str(), month, day, year))
        return true;
    message(dialog, std::string(date_error_start) + " '" + field + "'. " + date_error_end);
    std::fputs("\aError in date specification\n", stdout);
    // Without the flush the line could wait in the buffer when the output is not a console.
    std::fflush(stdout);
    return false;
}

void run_backup_and_delete(HWND dialog)
{
    std::string begin = field_text(dialog, BEGIN_DATE_FIELD);
    std::string end = field_text(dialog, END_DATE_FIELD);
    std::string backup = field_text(dialog, BACKUP_NAME_FIELD);
    int bm, bd, by, em, ed, ey;
    // The first bad date ends the test, so two bad dates bring up one message, for the begin date.
    if (!check_date(dialog, begin, "Begin Date...", bm, bd, by) || !check_date(dialog, end, "End Date...", em, ed, ey))
        return;

    std::vector<backup_copy> copies;
    // Both commands are built before a file is touched, so that the checks below see the complete
    // pair. The name "zeb1989" gives tovin.cal to zeb1989.cal and tovin.ind to zeb1989.ind.
    for (ULONG id : {COPY_CAL_STRING, COPY_IND_STRING}) {
        CommandLine command = command_from(load_string(id), {backup});
        const auto &argv = command.stages.front();
        // The words must be the verb, the source and the target, since the next step takes the
        // names by position.
        if (argv.size() != 3)
            return;
        // The command is copied, not moved: argv refers into it and is still read for the two
        // names.
        copies.push_back({command, argv[1], argv[2]});
    }
    // Calendar names are refused first, so the user is never asked to agree to replacing the
    // calendar itself.
    if (names_a_calendar(dialog, copies) || !may_replace(dialog, copies))
        return;
    // Both copies must succeed before a tool runs. The arrow is restored before the result is
    // looked at, so the message box does not appear under the wait pointer.
    for (const backup_copy &copy : copies) {
        wait_pointer(true);
        bool ok = back_up(copy);
        wait_pointer(false);
        if (!ok) {
            message(dialog, "The backup '" + shown(copy.command) + "' did not succeed. Nothing has been deleted.");
            return;
        }
    }

    // A tool that could not do its work (the pair held by another program,
    // or damaged) says so on its console, which the desktop has none of.
    auto run_tool = [&](const CommandLine &tool) {
        // A tool reports success by the exit status 0; the name of the tool and its arguments go
        // into the message for all others.
        if (kernel_system(tool) == 0)
            return true;
        message(dialog, "'" + shown(tool) +
                            "' did not succeed: the calendar may be in use by another program. "
                            "Nothing more has been deleted; the backup is kept.");
        return false;
    };
    // This tool gets the dates as they were typed. It goes before the icons are pruned, and a
    // failed run returns, so the icons of days whose entries could not be deleted are kept.
    CommandLine skelborn = command_from(load_string(SKELBORN_STRING), {begin, end});
    if (need_utility_exe(skelborn.stages.front().front().c_str()) && !run_tool(skelborn))
        return;
    // Here the dates go as icon keys, made from the numbers that check_date read, with the year in
    // full: 89 becomes 1989. As the words are given one by one, no pattern is parsed.
    CommandLine trambel = kernel_command({"trambel", std::to_string(icon_key(bm, bd, full_year_of(by))),
                                          std::to_string(icon_key(em, ed, full_year_of(ey)))});
    if (need_utility_exe("trambel"))
        run_tool(trambel);
}

MRESULT initialise(HWND dialog)
{
    int64_t now = kernel_time();
    struct tm local {};
    int last_year = 0;
    // The conversion takes a 32-bit time, so the range is tested before the cast. A clock out of
    // range leaves the year at 0.
    if (now >= 0 && now <= INT32_MAX && os2_localtime(static_cast<int32_t>(now), &local))
        last_year = local.tm_year - 1;
    // The range offered is the whole of last year: in 1990 tm_year is 90, which gives "1/1/89",
    // "12/31/89" and the name "zeb1989".
    std::string n = std::to_string(last_year);
    WinSetDlgItemText(dialog, BEGIN_DATE_FIELD, ("1/1/" + n).c_str());
    WinSetDlgItemText(dialog, END_DATE_FIELD, ("12/31/" + n).c_str());
    WinSetDlgItemText(dialog, BACKUP_NAME_FIELD, ("zeb19" + n).c_str());
    // FALSE tells the system that the focus was not moved here, so it sets the initial focus
    // itself.
    return (MRESULT)FALSE;
}

// "%d/%d/%d": blanks before each number, anything after the third left.
bool scan_three(const char *text, int (&values)[3])
{
    const char *p = text;
    for (int i = 0; i < 3; ++i) {
        decimal_number number;
        if (!scan_decimal(p, {.skip_blanks = true, .sign = true}, number))
            return false;
        // The limits fit an int and are still no month or day, so a number with too many digits
        // fails the later range test instead of wrapping into a valid value.
        values[i] = static_cast<int>(clamp_decimal(number, -100000, 100000));
        if (i < 2 && *p++ != '/')
            return false;
    }
    return true;
}

} // namespace

void register_backup_delete()
{
    pm_register_dialog(BACKUP_DELETE_TEMPLATE, &backup_template);
    // The extension belongs to the pattern, so the name is meant to be typed without one:
    // "zeb.cal" would become "zeb.cal.cal".
    pm_register_string(COPY_CAL_STRING, "copy tovin.cal %s.cal");
    pm_register_string(COPY_IND_STRING, "copy tovin.ind %s.ind");
    pm_register_string(SKELBORN_STRING, "skelborn %s %s");
}

void open_backup_delete(HWND owner)
{
    WinDlgBox(HWND_DESKTOP, owner, DELETEWNDPROC, 0, BACKUP_DELETE_TEMPLATE, nullptr);
}

// The three results are written only after all tests have passed, so on false the caller's
// variables are as they were. A null text is refused.
bool read_range_date(const char *text, int &month, int &day, int &year_1900)
{
    int v[3];
    if (!text || !scan_three(text, v))
        return false;
    int year = static_cast<int>(two_digit_year(v[2]));
    // 1980 to 2037, where every fourth year is a leap year.
    if (year < 80 || year > 137 || v[0] < 1 || v[0] > 12 || v[1] < 1 || v[1] > days_in_month(v[0], full_year_of(year)))
        return false;
    month = v[0];
    day = v[1];
    year_1900 = year;
    return true;
}

MRESULT DELETEWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initialise(dialog);
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            run_backup_and_delete(dialog);
            WinDismissDlg(dialog, FALSE);
            return (MRESULT)TRUE;
        case DID_CANCEL:
            WinDismissDlg(dialog, FALSE);
            return (MRESULT)TRUE;
        case BACKUP_HELP_BUTTON:
            message(dialog, help_text);
            return (MRESULT)TRUE;
        }
        // Other commands end here, because WinDefDlgProc would answer WM_COMMAND by dismissing the
        // dialog.
        return (MRESULT)FALSE;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
