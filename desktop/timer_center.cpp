/*
 * Edits a schedule file as a list of text lines in a dialog. Picks from the lower lists go into
 * the entry fields, the Program and Remind buttons join the fields into a new line, and selecting
 * a line splits it back into the fields. The file changes only when write_lines runs, for Ok and
 * for the save and append commands; other edits touch just the list. load_lines leaves the path
 * and the outcome of the read in two globals, from which write_lines decides where to write and
 * whether to ask first.
 */
#include "desktop/timer_center.h"

#include "desktop/month_layout.h"
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/localtime.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"
#include "platform/pm/resources.h"
#include "store/dates.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

const char *const admin_file_name = "VESPROT.ADM";
const char *const admin_fallback = "C:\\VESPROT.ADM";

const DlgTemplate timer_center_template{
    TIMER_CONTROL_CENTER_FRAME,
    "Timer Control Center",
    5,
    53,
    361,
    136,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    WS_VISIBLE | FS_DLGBORDER,
    {
        // 30 high rather than 43, so the list ends below the title bar.
        {SCHEDULE_LIST, WC_LISTBOX, 5, 94, 348, 30, "", LS_HORZSCROLL | WS_TABSTOP},
        {COMMAND_LABEL, WC_STATIC, 8, 82, 45, 8, "Command", SS_TEXT},
        {COMMAND_FIELD, WC_ENTRYFIELD, 58, 82, 292, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {MODE_LABEL, WC_STATIC, 8, 71, 45, 8, "Mode", SS_TEXT},
        {MINUTE_LABEL, WC_STATIC, 98, 71, 30, 8, "Minute", SS_TEXT},
        {HOUR_LABEL, WC_STATIC, 78, 71, 20, 8, "Hour", SS_TEXT},
        {DAY_LABEL, WC_STATIC, 279, 71, 24, 8, "Day", SS_TEXT},
        {MONTH_LABEL, WC_STATIC, 228, 71, 45, 8, "Month", SS_TEXT},
        {WEEKDAY_LABEL, WC_STATIC, 178, 71, 45, 8, "Week day", SS_TEXT},
        {NTH_WEEK_LABEL, WC_STATIC, 128, 71, 45, 8, "nth week", SS_TEXT},
        {YEAR_LABEL, WC_STATIC, 308, 72, 45, 7, "Year", SS_TEXT},
        {HOUR_FIELD, WC_ENTRYFIELD, 78, 62, 21, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {MINUTE_FIELD, WC_ENTRYFIELD, 102, 62, 21, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {WEEK_OF_MONTH_FIELD, WC_ENTRYFIELD, 128, 62, 45, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {WEEKDAY_FIELD, WC_ENTRYFIELD, 178, 62, 45, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {MONTH_FIELD, WC_ENTRYFIELD, 228, 62, 45, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {DAY_FIELD, WC_ENTRYFIELD, 281, 62, 22, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {YEAR_FIELD, WC_ENTRYFIELD, 308, 62, 45, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {MODE_PICK, WC_LISTBOX, 2, 18, 70, 51, "", WS_TABSTOP},
        {HOUR_PICK, WC_LISTBOX, 77, 18, 23, 43, "", WS_TABSTOP},
        {MINUTE_PICK, WC_LISTBOX, 100, 18, 25, 43, "", WS_TABSTOP},
        {WEEK_OF_MONTH_PICK, WC_LISTBOX, 125, 18, 50, 43, "", WS_TABSTOP},
        {WEEKDAY_PICK, WC_LISTBOX, 175, 18, 50, 43, "", WS_TABSTOP},
        {MONTH_PICK, WC_LISTBOX, 225, 18, 50, 43, "", WS_TABSTOP},
        {DAY_PICK, WC_LISTBOX, 280, 18, 25, 43, "", WS_TABSTOP},
        {YEAR_PICK, WC_LISTBOX, 305, 18, 50, 43, "", WS_TABSTOP},
        {REMIND_BUTTON, WC_BUTTON, 48, 0, 36, 12, "Remind", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {SCHEDULE_DELETE_BUTTON, WC_BUTTON, 88, 0, 36, 12, "Delete", BS_PUSHBUTTON | WS_TABSTOP},
        {DID_OK, WC_BUTTON, 168, 0, 36, 12, "~Ok", BS_PUSHBUTTON | WS_TABSTOP},
        {DID_CANCEL, WC_BUTTON, 208, 0, 36, 12, "~Cancel", BS_PUSHBUTTON | WS_TABSTOP},
        {PROGRAM_BUTTON, WC_BUTTON, 8, 0, 36, 12, "~Program", BS_PUSHBUTTON | WS_TABSTOP},
    },
};

// The position of a name is the mode number, used directly as the row of mode_hides: "weekly" is
// item 4 and takes row 4. Both tables must keep the same order.
const char *const mode_names[9] = {"one-time",    "minutely",     "hourly",     "daily",      "weekly",
                                   "monthly/day", "monthly/week", "yearly/day", "yearly/week"};
// The "*" at index 0 lets a month number serve as its own index: March has tm_mon 2, and 2 + 1
// finds "march".
const char *const month_picks[13] = {"*",    "january", "february",  "march",   "april",    "may",     "june",
                                     "july", "august",  "september", "october", "november", "december"};
const char *const weekday_picks[8] = {"*",        "monday", "tuesday",  "wednesday",
                                      "thursday", "friday", "saturday", "sunday"};
const char *const week_picks[6] = {"*", "first", "second", "third", "fourth", "fifth"};

// The pick lists in the mode table's column order.
constexpr USHORT mode_columns[7] = {MINUTE_PICK,  HOUR_PICK,          DAY_PICK, MONTH_PICK,
                                    WEEKDAY_PICK, WEEK_OF_MONTH_PICK, YEAR_PICK};
// Which of those columns each mode hides (and fixes to "*").
constexpr bool mode_hides[9][7] = {
    {false, false, false, false, false, false, false}, // one-time
    {true, true, true, true, true, true, true},        // minutely
    {false, true, true, true, true, true, true},       // hourly
    {false, false, true, true, true, true, true},      // daily
    {false, false, true, true, false, true, true},     // weekly
    {false, false, false, true, true, true, true},     // monthly/day
    {false, false, true, true, false, false, true},    // monthly/week
    {false, false, false, false, true, true, true},    // yearly/day
    {false, false, true, false, false, false, true},   // yearly/week
};

// The fields of a line in line order.
constexpr USHORT line_fields[8] = {HOUR_FIELD,  MINUTE_FIELD, WEEK_OF_MONTH_FIELD, WEEKDAY_FIELD,
                                   MONTH_FIELD, DAY_FIELD,    YEAR_FIELD,          COMMAND_FIELD};

// Whether the list was loaded from an existing file that could not be
// read: writing then would replace lines the user never saw.
bool load_failed = false;
// Where the last load looked. Replacing writes back to this path, even if a new search would now
// find another file.
std::string loaded_path;

void insert_item(HWND dialog, USHORT list, const std::string &text)
{
    WinSendDlgItemMsg(dialog, list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
}

// Without a selection the list box answers LIT_NONE, which is negative as a SHORT, so callers test
// the sign.
SHORT selected_item(HWND dialog, USHORT list)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
}

std::string item_text(HWND dialog, USHORT list, SHORT index)
{
    // The cast to SHORT lets an error answer come out negative instead of as a large length; such
    // an item gives an empty text.
    LONG length = SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dialog, list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(index), 0)));
    if (length < 0)
        return {};
    std::vector<char> text(size_t(length) + 1, '\0');
    // The size passed includes the terminating zero: a text of 12 characters needs 13 bytes.
    WinSendDlgItemMsg(dialog, list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, length + 1), MPFROMP(text.data()));
    return text.data();
}

SHORT item_count(HWND dialog, USHORT list)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, list, LM_QUERYITEMCOUNT, 0, 0));
}

void show_wait_pointer(bool wait)
{
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, wait ? SPTR_WAIT : SPTR_ARROW, FALSE));
}

void beep_file_error() { DosBeep(10000, 100); }

// Loading ends in one of three ways. No file beeps and leaves load_failed off, a file that is
// there but cannot be opened beeps and sets it, and an opened file replaces the list.
void load_lines(HWND dialog)
{
    timer_file_place place = find_timer_file(false);
    loaded_path = place.path;
    load_failed = false;
    std::ifstream file;
    // Something other than a regular file at that path, such as a directory, is not opened and
    // counts as unreadable.
    if (place.exists && kernel_is_regular_file(place.path))
        file.open(kernel_resolve_path(place.path), std::ios::binary);
    if (!file.is_open()) {
        // A file that is there but cannot be read must not be replaced
        // unasked by the empty list.
        load_failed = place.exists;
        beep_file_error();
        return;
    }
    show_wait_pointer(true);
    // The list is emptied only once the file is open, so a failed reload keeps the lines on show.
    WinSendDlgItemMsg(dialog, SCHEDULE_LIST, LM_DELETEALL, 0, 0);
    std::string line;
    while (std::getline(file, line)) {
        // The file is read as binary, so the carriage return of a CR LF line end is still there
        // and has to be taken off.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        insert_item(dialog, SCHEDULE_LIST, line);
    }
    // A read error part way keeps the lines already listed but marks the load as failed, so that
    // replacing the file asks first.
    if (file.bad())
        load_failed = true;
    show_wait_pointer(false);
}

// Writes the list to the file it was loaded from (or appends it). False,
// with the reason shown, when the file could not be written.
bool write_lines(HWND dialog, bool append)
{
    // Appending keeps the old lines and so needs no question. Any answer other than Yes leaves the
    // file alone, and Ok then keeps the dialog open.
    if (load_failed && !append) {
        std::string question = "The schedule file " + loaded_path +
                               " could not be read when this dialog opened. Writing now replaces its "
                               "lines with the ones shown here. Replace it?";
        if (WinMessageBox(HWND_DESKTOP, dialog, question.c_str(), "Warning", 0, MB_YESNO | MB_WARNING | MB_MOVEABLE) !=
            MBID_YES)
            return false;
    }
    // Appending searches for the file again, while replacing goes back to the loaded path. The
    // true set here is not looked at when replacing.
    timer_file_place place = append ? find_timer_file(true) : timer_file_place{loaded_path, true};
    // An empty path is the state before any load; the same search as in load_lines then chooses
    // the place.
    if (place.path.empty())
        place = find_timer_file(false);
    show_wait_pointer(true);
    std::string content;
    // Appending is done as a full rewrite: the old content is read first, the list is put behind
    // it, and both are written together.
    if (append && place.exists) {
        std::ifstream existing(kernel_resolve_path(place.path), std::ios::binary);
        std::ostringstream old;
        old << existing.rdbuf();
        content = old.str();
        // Stops before anything is written, because going on would replace the unread old lines
        // with the list alone.
        if (!existing.is_open()) {
            show_wait_pointer(false);
            beep_file_error();
            return false;
        }
    }
    for (SHORT i = 0, n = item_count(dialog, SCHEDULE_LIST); i < n; ++i)
        content += item_text(dialog, SCHEDULE_LIST, i) + "\n";
    // Cleared first so that a value left by an earlier call is not shown as the reason, and saved
    // right after the write, before the window calls can change it.
    errno = 0;
    bool written = kernel_write_file_atomic(place.path, content);
    int why = errno;
    show_wait_pointer(false);
    if (!written) {
        beep_file_error();
        std::string message = "The schedule file " + place.path + " could not be written";
        message += why ? std::string(": ") + std::strerror(why) + "." : ".";
        WinMessageBox(HWND_DESKTOP, dialog, message.c_str(), "Error", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
        return false;
    }
    // Only after a replace do list and file hold the same lines. An append leaves the path and the
    // failure mark as they were.
    if (!append) {
        loaded_path = place.path;
        load_failed = false;
    }
    return true;
}

// Needs text in all eight fields; the first empty one sounds the alarm and adds nothing. A missing
// word would move each later word one place to the left when the line is split again. Columns that
// a mode hides pass this test because apply_timer_mode sets them to "*".
void add_built_line(HWND dialog, bool remind)
{
    timer_fields fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        char text[100] = "";
        WinQueryDlgItemText(dialog, line_fields[i], sizeof text, text);
        if (!text[0]) {
            WinAlarm(HWND_DESKTOP, WA_ERROR);
            return;
        }
        fields[i] = text;
    }
    insert_item(dialog, SCHEDULE_LIST, build_timer_line(fields, remind));
    // LM_SELECTITEM wants the index, and the new line stands last: with 5 lines it is item 4.
    SHORT last = SHORT(item_count(dialog, SCHEDULE_LIST) - 1);
    WinSendDlgItemMsg(dialog, SCHEDULE_LIST, LM_SELECTITEM, MPFROMSHORT(last), MPFROMSHORT(TRUE));
}

void show_line_fields(HWND dialog)
{
    SHORT selected = selected_item(dialog, SCHEDULE_LIST);
    if (selected < 0)
        return;
    timer_fields fields = split_timer_line(item_text(dialog, SCHEDULE_LIST, selected));
    // A line with fewer than eight words clears the fields it has no word for, so nothing of the
    // line shown before remains.
    for (size_t i = 0; i < fields.size(); ++i)
        WinSetDlgItemText(dialog, line_fields[i], fields[i].c_str());
}

void copy_pick(HWND dialog, USHORT list)
{
    SHORT selected = selected_item(dialog, list);
    // Each pick list's entry field has the list's id plus 10. apply_timer_mode relies on the same
    // spacing, so the ids have to be changed together.
    if (selected >= 0)
        WinSetDlgItemText(dialog, list + 10, item_text(dialog, list, selected).c_str());
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

// Joins the fields in the order of line_fields with a blank after each: 9, 30, *, *, march, 7,
// 1995 and backup give 9 30 * * march 7 1995 backup and a final blank. With remind set, the last
// field is put in double quotes behind the word REMINDER.
std::string build_timer_line(const timer_fields &fields, bool remind)
{
    std::string line;
    for (size_t i = 0; i < 7; ++i)
        line += fields[i] + " ";
    if (remind)
        line += "REMINDER \"" + fields[7] + "\" ";
    else
        line += fields[7] + " ";
    return line;
}

// The first seven words fill one field each and the eighth takes the rest of the line, blanks
// included. A line ending in 1995 REMINDER "Call home" gives "1995" in field 6 and the whole
// reminder command in field 7. When the words run out early, the remaining fields stay empty.
timer_fields split_timer_line(std::string_view line)
{
    timer_fields fields;
    size_t at = 0;
    for (size_t word = 0; word < 8; ++word) {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        if (at >= line.size())
            break;
        size_t end = at;
        while (end < line.size() && !is_blank(line[end]))
            ++end;
        if (word < 7) {
            fields[word] = std::string(line.substr(at, end - at));
            at = end;
        } else {
            // The command is the rest of the line; the blank or tab that
            // ended its first word becomes a blank.
            std::string rest(line.substr(at));
            if (end < line.size())
                rest[end - at] = ' ';
            // The blank that ends every built line is not part of the
            // command, so picking a line and building it again gives the
            // same line.
            while (!rest.empty() && is_blank(rest.back()))
                rest.pop_back();
            fields[7] = rest;
        }
    }
    return fields;
}

// An existing file wins, first along DPATH and then at the fixed path. If there is none, the
// result names where to create it, with exists false: in the USER.DATA directory, so that D:\ME
// gives D:\ME\VESPROT.ADM, or at the fixed path when that variable is not set. Appending skips
// USER.DATA and always creates at the fixed path.
timer_file_place find_timer_file(bool append)
{
    if (auto dpath = kernel_getenv("DPATH")) {
        std::string found;
        if (DosSearchPath(*dpath, admin_file_name, found))
            return {found, true};
    }
    if (kernel_path_exists(admin_fallback))
        return {admin_fallback, true};
    if (!append)
        if (auto user_data = kernel_getenv("USER.DATA"))
            return {*user_data + "\\" + admin_file_name, false};
    return {admin_fallback, false};
}

void register_timer_center() { pm_register_dialog(TIMER_CONTROL_CENTER_TEMPLATE, &timer_center_template); }

void fill_timer_pick_lists(HWND dialog)
{
    // With this limit a command fits the 100-byte buffer in add_built_line, including its
    // terminating zero.
    WinSendDlgItemMsg(dialog, COMMAND_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(70), 0);
    for (const char *mode : mode_names)
        insert_item(dialog, MODE_PICK, mode);
    insert_item(dialog, MINUTE_PICK, "*");
    // Offers 0 to 55 in steps of five; other minutes can still be typed into the field.
    for (int minute = 0; minute < 60; minute += 5)
        insert_item(dialog, MINUTE_PICK, std::to_string(minute));
    // Because "*" comes first, an hour stands one place below its number: item 10 is hour 9.
    insert_item(dialog, HOUR_PICK, "*");
    for (int hour = 0; hour < 24; ++hour)
        insert_item(dialog, HOUR_PICK, std::to_string(hour));
    insert_item(dialog, DAY_PICK, "*");
    for (int day = 1; day <= 31; ++day)
        insert_item(dialog, DAY_PICK, std::to_string(day));
    for (const char *month : month_picks)
        insert_item(dialog, MONTH_PICK, month);
    for (const char *weekday : weekday_picks)
        insert_item(dialog, WEEKDAY_PICK, weekday);
    for (const char *week : week_picks)
        insert_item(dialog, WEEK_OF_MONTH_PICK, week);
    insert_item(dialog, YEAR_PICK, "*");
    // Ten years beginning with view_year: if that is 1995, the list ends at 2004.
    for (int year = view_year; year < view_year + 10; ++year)
        insert_item(dialog, YEAR_PICK, std::to_string(year));
}

// Shows the pick lists that a mode uses and hides the others, keeping the entry fields in step.
// Weekly, for example, leaves minute, hour and weekday on show and sets the other four fields to
// "*". One-time hides nothing, and its fields are then overwritten with the present time.
void apply_timer_mode(HWND dialog, int mode)
{
    // Also catches the negative answer of selected_item when no mode is selected.
    if (mode < 0 || mode > 8)
        return;
    for (size_t column = 0; column < 7; ++column) {
        USHORT list = mode_columns[column];
        HWND list_window = WinWindowFromID(dialog, list);
        if (mode_hides[mode][column]) {
            WinShowWindow(list_window, FALSE);
            WinSetDlgItemText(dialog, list + 10, "*");
        } else {
            WinShowWindow(list_window, TRUE);
            SHORT selected = selected_item(dialog, list);
            // A list that is shown passes its own selection on again, so going back to a mode
            // restores earlier picks; without a selection the field is emptied and has to be
            // filled before a line can be built.
            WinSetDlgItemText(dialog, list + 10, selected >= 0 ? item_text(dialog, list, selected).c_str() : "");
        }
    }
    if (mode != 0)
        return;
    struct tm now {};
    // If the time cannot be converted, the fields keep what the loop above gave them.
    if (!os2_localtime(int32_t(kernel_time()), &now))
        return;
    WinSetDlgItemText(dialog, HOUR_FIELD, std::to_string(now.tm_hour).c_str());
    WinSetDlgItemText(dialog, MINUTE_FIELD, std::to_string(now.tm_min).c_str());
    // Week and weekday stay open because month, day and year already fix the date.
    WinSetDlgItemText(dialog, WEEK_OF_MONTH_FIELD, "*");
    WinSetDlgItemText(dialog, WEEKDAY_FIELD, "*");
    WinSetDlgItemText(dialog, MONTH_FIELD, month_picks[now.tm_mon + 1]);
    WinSetDlgItemText(dialog, DAY_FIELD, std::to_string(now.tm_mday).c_str());
    WinSetDlgItemText(dialog, YEAR_FIELD, std::to_string(full_year_of(now.tm_year)).c_str());
}

MRESULT POLLINGWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        fill_timer_pick_lists(dialog);
        // Loads through the same command as a later reload. WinSendMsg returns only when the file
        // has been read.
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(SCHEDULE_LOAD), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        // Item 10 is hour 9, as "*" is item 0. Selecting it makes the list notify the dialog,
        // which copies "9" into the field, so the field is cleared afterwards and not before. The
        // selection itself stays, and picking a mode that uses hours brings the 9 back.
        WinSendDlgItemMsg(dialog, HOUR_PICK, LM_SELECTITEM, MPFROMSHORT(10), MPFROMSHORT(TRUE));
        WinSetDlgItemText(dialog, HOUR_FIELD, "");
        return FALSE;
    case WM_CONTROL: {
        USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
        // Other notifications, such as focus changes, go to the default procedure.
        if (code != LN_SELECT && code != LN_ENTER)
            break;
        // The mode list has no entry field of its own and so is not copied. The range test below
        // relies on the ids from MINUTE_PICK to YEAR_PICK being consecutive.
        if (id == MODE_PICK)
            apply_timer_mode(dialog, selected_item(dialog, MODE_PICK));
        else if (id >= MINUTE_PICK && id <= YEAR_PICK)
            copy_pick(dialog, id);
        else if (id == SCHEDULE_LIST)
            show_line_fields(dialog);
        return 0;
    }
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case PROGRAM_BUTTON:
            add_built_line(dialog, false);
            return 0;
        case REMIND_BUTTON:
            add_built_line(dialog, true);
            return 0;
        case SCHEDULE_DELETE_BUTTON: {
            SHORT selected = selected_item(dialog, SCHEDULE_LIST);
            if (selected >= 0)
                WinSendDlgItemMsg(dialog, SCHEDULE_LIST, LM_DELETEITEM, MPFROMSHORT(selected), 0);
            return 0;
        }
        case DID_OK:
            // A failed or declined write leaves the dialog open, so the edited lines are not lost.
            if (write_lines(dialog, false))
                WinDismissDlg(dialog, DID_OK);
            return 0;
        case DID_CANCEL:
            // Leaves without writing; edits made since the last save are dropped with the dialog.
            WinDismissDlg(dialog, DID_CANCEL);
            return 0;
        case SCHEDULE_LOAD:
            load_lines(dialog);
            return 0;
        case SCHEDULE_SAVE:
            write_lines(dialog, false);
            return 0;
        case SCHEDULE_APPEND:
            write_lines(dialog, true);
            return 0;
        case SCHEDULE_CLEAR:
            // Empties only the list; the file keeps its lines until the next write.
            WinSendDlgItemMsg(dialog, SCHEDULE_LIST, LM_DELETEALL, 0, 0);
            return 0;
        }
        // Commands without a case end here, because WinDefDlgProc would dismiss the dialog on
        // them.
        return 0;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void open_timer_control_center(HWND owner)
{
    // Runs modally and returns once the dialog is dismissed. Every opening reads the file anew, so
    // edits that were cancelled do not come back.
    WinDlgBox(HWND_DESKTOP, owner, POLLINGWNDPROC, 0, TIMER_CONTROL_CENTER_TEMPLATE, nullptr);
}
