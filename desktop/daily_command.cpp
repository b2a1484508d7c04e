// The daily view's commands: its push buttons, its menu bar and the keys
// of accelerator table 1.
#include "desktop/art_gallery.h"
#include "desktop/daily_transfer.h"
#include "desktop/daily_view.h"
#include "desktop/day_commands.h"
#include "desktop/day_line.h"
#include "desktop/entry_input.h"
#include "desktop/month_layout.h"
#include "desktop/month_select.h"
#include "desktop/note_window.h"
#include "desktop/reminder_writer.h"
#include "desktop/today.h"
#include "desktop/view_links.h"
#include "platform/kernel/sound.h"
#include "store/calendar_record.h"

#include <cstring>
#include <string>

namespace {

const char lead_time_text[] = "The lead time must be in the range from 0 to 999 minutes.  ";
const char memorandum_text[] = "The memorandum line and lead time field must not be empty.Please ensure that all "
                               "entry fields are filled in. ";
const char save_error_text[] = "An error has occurred when attempting to save data. The file may be readonly. ";

void short_tone() { DosBeep(10000, 10); }
void error_alarm() { WinAlarm(HWND_DESKTOP, WA_ERROR); }

// The answer is not used: OK and Cancel both just close the box.
void warn(HWND view, const char *text)
{
    error_alarm();
    WinMessageBox(HWND_DESKTOP, view, text, "Warning", 0, MB_OKCANCEL | MB_WARNING);
}

std::string field_text(HWND view, USHORT id)
{
    // Starts empty, and holds at most 159 characters of the field with the closing null.
    char text[160] = "";
    WinQueryDlgItemText(view, id, sizeof text, text);
    return text;
}

day_fields read_fields(HWND view)
{
    return {field_text(view, BEGIN_FIELD), field_text(view, END_FIELD),   field_text(view, LEAD_FIELD),
            field_text(view, LINE1_FIELD), field_text(view, LINE2_FIELD), field_text(view, LINE3_FIELD)};
}

// Each view carries its own date in three 16-bit window words, at byte offsets 0, 2 and 4: month,
// day and years since 1900. Commands read it from there, so several open views do not mix up their
// dates.
view_date date_of(HWND view)
{
    return {WinQueryWindowUShort(view, 0), WinQueryWindowUShort(view, 2), WinQueryWindowUShort(view, 4)};
}

std::string title_of(HWND view)
{
    char title[300] = "";
    WinQueryWindowText(view, sizeof title, title);
    return title;
}

std::string list_line(HWND view, int index)
{
    // Keeps at most 100 characters of the item. The buffer starts empty, which matters to callers
    // that ask for lines after the selected one.
    char text[101] = "";
    WinSendDlgItemMsg(view, ENTRY_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text), MPFROMP(text));
    return text;
}

SHORT selected_line(HWND view)
{
    return (SHORT)WinSendDlgItemMsg(view, ENTRY_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0);
}

void repaint_day_cell(const view_date &date)
{
    // Day 1 is first_cell itself, hence the minus one: with first_cell at 3, day 10 is cell 12.
    // Nothing is sent while there is no monthly view.
    if (monthly_view)
        WinSendMsg(monthly_view, WM_REPAINT_CELL, MPFROMSHORT(first_cell + date.day - 1), 0);
}

void rewrite_if_today(const view_date &date)
{
    // The reminder file is written again just for a change to today's entries; a change to another
    // day leaves it alone.
    if (is_today(date.month, date.day, date.year_1900))
        write_reminder_file();
}

// The alarm and message box of an outcome that refused the command.
void report(HWND view, command_outcome outcome)
{
    // Outcomes that already had their own message get no second box here: a bad time adds the
    // alarm alone, and a refused file adds nothing.
    switch (outcome) {
    case command_outcome::lead_too_long:
        warn(view, lead_time_text);
        break;
    case command_outcome::missing_memo:
        warn(view, memorandum_text);
        break;
    case command_outcome::save_failed:
        warn(view, save_error_text);
        break;
    case command_outcome::bad_time: // after the time warning
    case command_outcome::no_entry:
        error_alarm();
        break;
    case command_outcome::done:
    case command_outcome::nothing:
    case command_outcome::file_refused: // after the data-file message
        break;
    }
}

void add_command(HWND view)
{
    view_date date = date_of(view);
    command_outcome outcome = add_day_entry(title_of(view), date, read_fields(view));
    report(view, outcome);
    // A refused entry ends here with the fields untouched. A failed save goes on, so the reminder
    // file, month cell and list are brought up to date as after a success.
    if (outcome != command_outcome::done && outcome != command_outcome::save_failed)
        return;
    rewrite_if_today(date);
    repaint_day_cell(date);
    WinSendMsg(view, WM_REFILL, 0, 0);
    // A failed save keeps what the user typed.
    if (outcome == command_outcome::done)
        clear_day_fields(view);
}

// Removes the marks of the half hours a deleted line covered.
void unmark_line(HWND view, const std::string &line)
{
    int bh, bm, eh, em;
    // A line without readable times has no half hours to unmark.
    if (parse_day_line_times(line, bh, bm, eh, em, false) != 0)
        return;
    HWND times = WinWindowFromID(view, TIME_LIST);
    for_each_covered_half_hour(bh, bm, eh, em, [&](int item) {
        char text[21] = "";
        WinSendMsg(times, LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
        size_t n = strlen(text);
        // The mark is a single character at the end of the item, added by mark_half_hour. Testing
        // for it first keeps an unmarked item from losing a character of its own text.
        if (n > 0 && text[n - 1] == OVERLAP_MARK) {
            text[n - 1] = '\0';
            WinSendMsg(times, LM_SETITEMTEXT, MPFROMSHORT(item), MPFROMP(text));
        }
    });
}

void delete_command(HWND view)
{
    SHORT index = selected_line(view);
    if (index == LIT_NONE) {
        error_alarm();
        return;
    }
    // The text is copied before anything is deleted, because it both identifies the entry in the
    // store and later tells unmark_line which half hours to clear.
    std::string line = list_line(view, index);
    view_date date = date_of(view);
    command_outcome outcome = delete_line_entry(title_of(view), date, line);
    report(view, outcome);
    // The list is edited only once the store has deleted the entry, so a refusal leaves the line
    // on show.
    if (outcome != command_outcome::done)
        return;
    repaint_day_cell(date);
    rewrite_if_today(date);
    unmark_line(view, line);
    HWND entries = WinWindowFromID(view, ENTRY_LIST);
    WinSendMsg(entries, LM_DELETEITEM, MPFROMSHORT(index), 0);
    for (int k = 0; k < 2; ++k) {
        int count = (int)WinSendMsg(entries, LM_QUERYITEMCOUNT, 0, 0);
        if (index >= count)
            break;
        std::string next = list_line(view, index);
        if (!day_line_starts_entry(next))
            WinSendMsg(entries, LM_DELETEITEM, MPFROMSHORT(index), 0);
    }
    clear_day_fields(view);
}

void toggle_command(HWND view)
{
    SHORT index = selected_line(view);
    if (index == LIT_NONE) {
        error_alarm();
        return;
    }
    view_date date = date_of(view);
    // The selected line's text, not its index, tells the store which entry to change. The refill
    // afterwards shows the new state, so no line is edited in place.
    command_outcome outcome = toggle_line_alarm(title_of(view), date, list_line(view, index));
    report(view, outcome);
    if (outcome != command_outcome::done)
        return;
    repaint_day_cell(date);
    rewrite_if_today(date);
    WinSendMsg(view, WM_REFILL, 0, 0);
    clear_day_fields(view);
}

void weekly_command(HWND view)
{
    view_date date = date_of(view);
    command_outcome outcome = add_weekly_item(title_of(view), date, read_fields(view));
    report(view, outcome);
    // As in add_command, a failed save still refreshes the views but leaves the typed fields in
    // place.
    if (outcome != command_outcome::done && outcome != command_outcome::save_failed)
        return;
    if (outcome == command_outcome::done)
        clear_day_fields(view);
    repaint_day_cell(date);
    // The latest daily view need not be the one that gave the command, so it is refilled too. The
    // sent refill is finished before the next statement runs; the posted one waits in the queue
    // and comes after the work below.
    if (latest_daily_view) {
        WinInvalidateRect(WinWindowFromID(latest_daily_view, TIME_LIST), nullptr, FALSE);
        WinSendMsg(latest_daily_view, WM_REFILL, 0, 0);
        WinPostMsg(latest_daily_view, WM_REFILL, 0, 0);
    }
    WinSendMsg(view, WM_REFILL, 0, 0);
    // Written whatever date the view shows, where the add, delete and toggle commands first ask
    // whether it is today.
    write_reminder_file();
}

void delete_all_command(HWND view)
{
    short_tone();
    // At most ten go per use; the refill shows what is left rather than
    // an empty list that looks like a finished job.
    if (delete_day_entries(title_of(view), date_of(view)) == command_outcome::done)
        WinSendMsg(view, WM_REFILL, 0, 0);
}

void remember_command(HWND view)
{
    SHORT index = selected_line(view);
    int hour, minute;
    // The selection is tested before the list is read, since LIT_NONE is no item index. A selected
    // line with no readable begin time, such as a continuation line, is refused in the same way.
    std::string line = index == LIT_NONE ? "" : list_line(view, index);
    if (index == LIT_NONE || parse_day_line_begin(line, hour, minute, true) != 0) {
        error_alarm();
        return;
    }
    // The note shows what its record keeps, so that its Exit finds it.
    auto stored = [](std::string text) { return text.substr(0, CALENDAR_TEXT_SIZE - 1); };
    line = stored(line);
    std::string second = stored(list_line(view, index + 1)), third = stored(list_line(view, index + 2));
    view_date date = date_of(view);
    // The window and the record are given the same three shortened strings, and both take their
    // day from the view's date rather than from the clock.
    create_note_window(line.c_str(), second.c_str(), third.c_str(), view_midnight(date));
    remember_line(date, line, second, third);
    clear_day_fields(view);
}

// Unsaved text: with no line selected, the non-empty text fields; with a
// line selected, whether line 1 differs from that line's text.
int unsaved_count(HWND view)
{
    SHORT index = selected_line(view);
    if (index == LIT_NONE) {
        int count = 0;
        // The lead time field is not in this list, so text typed there alone does not count as
        // unsaved.
        for (USHORT id : {BEGIN_FIELD, END_FIELD, LINE1_FIELD, LINE2_FIELD, LINE3_FIELD})
            count += !field_text(view, id).empty();
        return count;
    }
    std::string typed = field_text(view, LINE1_FIELD);
    std::string shown = day_line_text(list_line(view, index));
    // Only as many characters as were typed are compared. Against "Dentist", a typed "Dent" or an
    // empty line counts as unchanged, while "Dental" counts as unsaved.
    return shown.compare(0, typed.size(), typed) != 0 ? 1 : 0;
}

MRESULT cancel_command(HWND view)
{
    short_tone();
    if (unsaved_count(view) > 0) {
        char text[160] = "";
        WinLoadString(0, 0, UNSAVED_TEXT_STRING, sizeof text, text);
        // The second button, No, is the default, so pressing Enter keeps the view open; anything
        // but Yes leaves it and its text as they were.
        if (WinMessageBox(HWND_DESKTOP, view, text, "", 0, MB_YESNO | MB_DEFBUTTON2 | MB_WARNING) != MBID_YES)
            return 1;
    }
    // 1000 can equal no day of a month, so the closed view's day is no longer remembered as the
    // last one opened.
    if (WinQueryWindowUShort(view, 2) == last_opened_day)
        last_opened_day = 1000;
    // The help instance is detached while the window handle is still valid, which it is not after
    // the destroy.
    WinAssociateHelpInstance(0, view);
    WinDestroyWindow(view);
    return 1;
}

} // namespace

// Dispatches on the source first and the id second, so an id is acted on only from the kind of
// control it belongs to: REMEMBER_COMMAND works from a button, not from the menu. Handled commands
// return directly, and an id not listed for its source drops through to the default dialog
// procedure.
MRESULT daily_command(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT id = SHORT1FROMMP(mp1), source = SHORT1FROMMP(mp2);
    if (source == CMDSRC_OTHER)
        return 0;
    if (source == CMDSRC_PUSHBUTTON) {
        switch (id) {
        case ADD_BUTTON:
            add_command(view);
            return 0;
        case CANCEL_BUTTON:
            return cancel_command(view);
        case DELETE_BUTTON:
            delete_command(view);
            return 0;
        case REMEMBER_COMMAND:
            remember_command(view);
            return 0;
        case NOTES_BUTTON:
            open_day_notes(view);
            return 0;
        }
    } else if (source == CMDSRC_MENU || source == CMDSRC_ACCELERATOR) {
        switch (id) {
        case CMD_PRINT:
            print_day_list(view);
            return 0;
        case CMD_COPY:
            short_tone();
            copy_fields(view);
            return 0;
        case CMD_PASTE:
            short_tone();
            paste_fields(view);
            return 0;
        case CMD_DELETE_ALL_ENTRIES:
            delete_all_command(view);
            return 0;
        case CMD_TOGGLE_ALARM:
            toggle_command(view);
            return 0;
        case CMD_EXPORT_ASCII:
            export_day_list(view);
            return 0;
        case CMD_DAY_TIMER_LIST:
            // Passes the same three window words that date_of reads.
            list_timed_entries(view, WinQueryWindowUShort(view, 0), WinQueryWindowUShort(view, 2),
                               WinQueryWindowUShort(view, 4));
            return 0;
        case CMD_ART_GALLERY:
            open_art_gallery(view);
            return 0;
        case CMD_WEEKLY_ITEM:
            weekly_command(view);
            return 0;
        case CMD_CLOSE_OWNER:
        case CMD_EXIT:
            // The view's owner is the desktop, which is not destroyed.
            short_tone();
            return 0;
        case CMD_EDIT_SPARE_1:
        case CMD_EDIT_SPARE_2:
        case CMD_EDIT_SPARE_3:
            short_tone();
            return 0;
        }
    }
    return WinDefDlgProc(view, msg, mp1, mp2);
}
