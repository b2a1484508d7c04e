/*
 * Adds, lists and deletes items that belong to a weekday instead of a date. Such a record carries
 * the weekday number, 1 for sunday to 7 for saturday, in its date field, and that number is also
 * the key the index is walked with. View lists one weekday and remembers its key; Delete then
 * works from the selected line, reading times and text back out of it to find the record under
 * that key. The layout made by recurring_line, TEXT_COLUMN and the parsing in delete_item
 * therefore have to change together. Adding and deleting pass the record through the shared global
 * person.
 */
#include "desktop/recurring_item.h"

#include "desktop/data_file_rule.h"
#include "desktop/entry_input.h"
#include "desktop/key_records.h"
#include "desktop/tovin.h"
#include "platform/pm/resources.h"
#include "store/calendob.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Add is the default button, so the Enter key adds an item with an alarm.
const DlgTemplate recurring_item_template{
    RECURRING_ITEM_FRAME,
    "Recurring Item",
    77,
    26,
    220,
    160,
    FCF_TITLEBAR | FCF_DLGBORDER,
    FS_DLGBORDER | WS_VISIBLE,
    {
        {RECURRING_LIST, WC_LISTBOX, 0, 85, 220, 40, "", WS_TABSTOP},
        {RECURRING_TIME_FIELD, WC_ENTRYFIELD, 0, 75, 50, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {RECURRING_TEXT_FIELD, WC_ENTRYFIELD, 0, 65, 220, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {RECURRING_MODE_LIST, WC_LISTBOX, 0, 20, 40, 40, "", WS_TABSTOP},
        {RECURRING_UNIT_LIST, WC_LISTBOX, 40, 20, 40, 40, "", WS_TABSTOP},
        {RECURRING_WEEKDAY_LIST, WC_LISTBOX, 80, 20, 40, 40, "", WS_TABSTOP},
        {RECURRING_EVENT_BUTTON, WC_BUTTON, 170, 3, 32, 12, "Event", BS_PUSHBUTTON | WS_TABSTOP},
        {RECURRING_DELETE_BUTTON, WC_BUTTON, 130, 3, 32, 12, "Delete", BS_PUSHBUTTON | WS_TABSTOP},
        {RECURRING_VIEW_BUTTON, WC_BUTTON, 90, 3, 32, 12, "View", BS_PUSHBUTTON | WS_TABSTOP},
        {RECURRING_CANCEL_BUTTON, WC_BUTTON, 50, 3, 32, 12, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
        {RECURRING_ADD_BUTTON, WC_BUTTON, 6, 3, 32, 12, "Add", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
    },
};

const char *const every_items[] = {"every", "period"};
const char *const period_items[] = {"day", "month"};
// The order matters: a name's position plus 1 is the key its records are filed under.
const char *const weekday_items[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

constexpr int TEXT_LIMIT = 70;
// Where the text starts in a line from recurring_line: 8 characters for the begin time and dash, 7
// for the end time and dash, 3 for the lead. A lead of more than three characters would push the
// text further right.
constexpr size_t TEXT_COLUMN = 18;

// The weekday key of the last View; 0 until the first.
struct dialog_state {
    // Weekday keys start at 1, so 0 cannot be confused with a viewed day.
    int32_t viewed_key = 0;
};

// The pointer is set in WM_INITDLG. Until then, or if the dialog was opened without a state, a
// shared static one stands in, so callers get a usable reference in either case.
dialog_state &state_of(HWND dialog)
{
    static dialog_state unowned;
    auto *state = static_cast<dialog_state *>(WinQueryWindowPtr(dialog, QWL_USER));
    return state ? *state : unowned;
}

void refuse() { WinAlarm(HWND_DESKTOP, WA_ERROR); }

std::string field_text(HWND dialog, USHORT id)
{
    char text[160] = "";
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
}

// The position counted from 0, or LIT_NONE when nothing is selected.
SHORT selection(HWND dialog, USHORT list)
{
    return (SHORT)WinSendDlgItemMsg(dialog, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0);
}

// LIT_END keeps the items in array order. A sorted insert would break the link between position
// and weekday key.
void fill(HWND dialog, USHORT list, const char *const *items, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        WinSendDlgItemMsg(dialog, list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(items[i]));
}

// Alarm is 1 from the Add button and 0 from Event; the two are otherwise the same. Input that
// fails a check sounds the alarm and leaves the fields as typed.
void add_item(HWND dialog, int16_t alarm)
{
    std::string text = field_text(dialog, RECURRING_TEXT_FIELD), time = field_text(dialog, RECURRING_TIME_FIELD);
    int hour = 0, minute = 0;
    if (parse_time(time.c_str(), hour, minute, true) != 0) {
        refuse();
        return;
    }
    SHORT weekday = selection(dialog, RECURRING_WEEKDAY_LIST);
    // All three lists need a selection, though only the weekday goes into the record.
    if (selection(dialog, RECURRING_MODE_LIST) == LIT_NONE || selection(dialog, RECURRING_UNIT_LIST) == LIT_NONE ||
        weekday == LIT_NONE || text.empty()) {
        refuse();
        return;
    }
    // person is shared, so it is cleared first; otherwise fields from its last use would be filed
    // with this item.
    person = calendar_record{};
    // Wednesday is at position 3 and is filed under 4.
    person.date = weekday + 1;
    // Seconds since midnight: 14:30 gives 50400 + 1800 = 52200.
    person.time = hour * 3600 + minute * 60;
    // 0 stands for no end time; the listing and the search below both treat it so.
    person.end_time = 0;
    person.TOVIN_alarm = alarm;
    person.TOVIN_leadtime = 0;
    set_record_text(person.address1, text);
    if (addrecord() != 1)
        refuse();
}

void view_items(HWND dialog)
{
    SHORT weekday = selection(dialog, RECURRING_WEEKDAY_LIST);
    if (weekday == LIT_NONE) {
        refuse();
        return;
    }
    // Delete relies on this key and not on the weekday list, whose selection may have moved since
    // the lines were listed.
    state_of(dialog).viewed_key = weekday + 1;
    char key[16];
    // Written in hexadecimal because list_weekly_items reads its key in base 16.
    snprintf(key, sizeof key, "%08lx", (long)(weekday + 1));
    // list_weekly_items only inserts, so the lines of the last View have to go first.
    WinSendDlgItemMsg(dialog, RECURRING_LIST, LM_DELETEALL, 0, 0);
    list_weekly_items(dialog, RECURRING_LIST, key);
}

// The record a list line shows: the first under the key whose times of
// day and first text line are the line's. Items of the daily view's form
// keep the local-time values of their day, which the line shows only as
// times of day, so the store is given the record's own values.
// False, after the data-file message, when the index is damaged: the
// line's record cannot be told then.
bool find_shown_record(int32_t key, int32_t begin, int32_t end, const std::string &text, calendar_record &found,
                       bool &hit)
{
    int16_t status = openfiles1();
    hit = false;
    if (status != 2)
        walk_key_records(key, [&](const calendar_record &rec) {
            // An end of 0 means none and is kept as it is, not converted like a real time;
            // recurring_line does the same, so the two sides compare equal.
            int32_t end_of_day = rec.end_time == 0 ? 0 : weekly_time_of_day(rec.end_time);
            if (weekly_time_of_day(rec.time) == begin && end_of_day == end &&
                strcasecmp(rec.address1, text.c_str()) == 0) {
                found = rec;
                hit = true;
            }
            // Returning false ends the walk, so the first match is the one kept when several
            // records look alike.
            return !hit;
        });
    // The verdict is taken before the files are closed, and the message waits until after.
    bool damaged = index_damaged(status);
    closefiles(status);
    if (damaged)
        report_damaged_index(TOVIN_data_file_name);
    return !damaged;
}

// Only a line listed by View can be deleted. The line holds no record number, so it is taken apart
// and matched against the records of the viewed key.
void delete_item(HWND dialog)
{
    SHORT selected = selection(dialog, RECURRING_LIST);
    if (selected == LIT_NONE) {
        refuse();
        return;
    }
    char buffer[160] = "";
    WinSendDlgItemMsg(dialog, RECURRING_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(selected, sizeof buffer), MPFROMP(buffer));
    int32_t key = state_of(dialog).viewed_key;
    // Nothing has been viewed yet, so there is no key to search under.
    if (key == 0)
        return;
    std::string line = buffer;
    int bh = 0, bm = 0, eh = 0, em = 0;
    // A line too short to hold both times and the text is no item.
    if (line.size() < TEXT_COLUMN || parse_time(line.c_str(), bh, bm, false) != 0 ||
        parse_time(line.c_str() + 8, eh, em, false) != 0) {
        refuse();
        return;
    }
    // The text begins at TEXT_COLUMN; the lead in front of it is not used for the match.
    std::string text = line.substr(TEXT_COLUMN);
    int32_t begin = bh * 3600 + bm * 60, end = eh * 3600 + em * 60;
    calendar_record shown{};
    bool known = false;
    // The index is damaged and the user has been told; the line stays and nothing is deleted.
    if (!find_shown_record(key, begin, end, text, shown, known))
        return;
    person = calendar_record{};
    person.date = key;
    // A record's stored time may differ from the time of day on the line, so the stored one is
    // used when the record was found. Otherwise the line's own values have to do.
    person.time = known ? shown.time : begin;
    person.end_time = known ? shown.end_time : end;
    set_record_text(person.address1, text);
    deleterecord();
    WinSendDlgItemMsg(dialog, RECURRING_LIST, LM_DELETEITEM, MPFROMSHORT(selected), 0);
}

} // namespace

// For times of day 52200 and no end, lead 5 and the text "lunch", the line is "14:30 -  0:00 -5
// lunch". The second time starts at position 8 and the text at 18, where delete_item looks for
// them.
std::string recurring_line(int32_t time, int32_t end_time, int lead, const char *text)
{
    int32_t begin = weekly_time_of_day(time), end = end_time == 0 ? 0 : weekly_time_of_day(end_time);
    int bh = begin / 3600, bm = (begin - bh * 3600) / 60, eh = end / 3600, em = (end - eh * 3600) / 60;
    std::string line(TEXT_COLUMN + strlen(text) + 32, '\0');
    snprintf(line.data(), line.size(), "%2d:%02d%c- %2d:%02d%c-%-3d%s", bh, bm, ' ', eh, em, ' ', lead, text);
    // The string was made larger than needed; this cuts the unused null bytes behind the text.
    line.resize(strlen(line.c_str()));
    return line;
}

void register_recurring_item_dialog() { pm_register_dialog(RECURRING_ITEM_TEMPLATE, &recurring_item_template); }

void open_recurring_item_dialog(HWND owner)
{
    // The state can live on the stack because WinDlgBox returns only after the dialog has ended.
    // Its address reaches the dialog procedure as mp2 of WM_INITDLG.
    dialog_state state;
    WinDlgBox(HWND_DESKTOP, owner, ALARM_RECURRING_ADD_PROC, 0, RECURRING_ITEM_TEMPLATE, &state);
}

void fill_recurring_lists(HWND dialog)
{
    fill(dialog, RECURRING_MODE_LIST, every_items, std::size(every_items));
    fill(dialog, RECURRING_UNIT_LIST, period_items, std::size(period_items));
    fill(dialog, RECURRING_WEEKDAY_LIST, weekday_items, std::size(weekday_items));
}

// Returns 0 when the day was read, even if it has no items, and 1 otherwise. The lines are
// collected first and shown only once the index is known to be undamaged, so a broken walk leaves
// no partial list.
int16_t list_weekly_items(HWND dialog, USHORT list_id, const char *key_text)
{
    int32_t key = (int32_t)strtol(key_text, nullptr, 16);
    HWND list = WinWindowFromID(dialog, list_id);
    int16_t status = openfiles1();
    std::vector<std::string> lines;
    bool readable = status != 2 && walk_key_records(key, [&](const calendar_record &rec) {
                        lines.push_back(recurring_line(rec.time, rec.end_time, rec.TOVIN_leadtime, rec.address1));
                        return true;
                    });
    // A damaged index lists nothing: what the walk gave is not the day.
    bool damaged = index_damaged(status);
    // The list box sorts by text. Hours are padded with a blank to two places, so " 9:00" comes
    // before "14:30" and the order is also that of the begin times.
    if (!damaged)
        for (const std::string &line : lines)
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(line.c_str()));
    closefiles(status);
    // One signal at most: the message for a damaged index, or the alarm for a failed walk. Status
    // 2 gives neither here, but the result is still 1.
    if (damaged)
        report_damaged_index(TOVIN_data_file_name);
    else if (status != 2 && !readable)
        refuse();
    return readable && !damaged ? 0 : 1;
}

MRESULT ALARM_RECURRING_ADD_PROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        // Done first, so that state_of finds this dialog's own state from here on.
        WinSetWindowPtr(dialog, QWL_USER, PVOIDFROMMP(mp2));
        WinSendDlgItemMsg(dialog, RECURRING_TEXT_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(TEXT_LIMIT), 0);
        // Replaces the template's title "Recurring Item".
        WinSetWindowText(dialog, "Recurring Alarm");
        fill_recurring_lists(dialog);
        return (MRESULT)FALSE;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case RECURRING_ADD_BUTTON:
            add_item(dialog, 1);
            return 0;
        case RECURRING_EVENT_BUTTON:
            add_item(dialog, 0);
            return 0;
        case RECURRING_VIEW_BUTTON:
            view_items(dialog);
            return 0;
        case RECURRING_DELETE_BUTTON:
            delete_item(dialog);
            return 0;
        case RECURRING_CANCEL_BUTTON:
            WinPostMsg(dialog, WM_CLOSE, 0, 0);
            WinDismissDlg(dialog, FALSE);
            return 0;
        }
        // Other commands, such as DID_CANCEL from the Esc key, go to the default procedure, which
        // closes the dialog.
        break;
    case WM_CLOSE:
        WinDismissDlg(dialog, FALSE);
        return 0;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
