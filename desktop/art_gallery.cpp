#include "desktop/art_gallery.h"

#include "desktop/daily_view.h"
#include "desktop/data_file_rule.h"
#include "desktop/entry_input.h"
#include "desktop/icons.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/kernel/sound.h"
#include "platform/pm/resources.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"
#include "store/decimal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char *const icon_names[ICON_IMAGES] = {
    "\xFFICON - Plane - Air Travel",
    "\xFFICON - Car - Automobile Travel",
    "\xFFICON - Star",
    "\xFFICON - Doctor's Symbol",
    "\xFFICON - Ship - Vacation",
    "\xFFICON - Tree",
    "\xFFICON - Bell - Holiday",
    "\xFFICON - Scale",
    "\xFFICON - Phone",
    "\xFFICON - Trademark",
    "\xFFICON - Tree",
    "\xFFICON - Candle - Party",
    "\xFFICON - Question Mark",
    "\xFFICON - Copyright",
    "\xFFICON - Coat of arms",
    "\xFFICON - Dollar",
    "\xFFICON - Flag",
    "\xFFICON - Flower",
    "\xFFICON - Handicap",
    "\xFFICON - Hundred Dollars",
    "\xFFICON - Forty Dollars",
    "\xFFICON - Pumpkin",
    "\xFFICON - Pony - Personal",
    "\xFFICON - Stamp",
    "\xFFICON - Lobster",
    "\xFFICON - Tablets",
};

namespace {

constexpr ULONG field_style = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP;
constexpr ULONG label_style = SS_TEXT | DT_LEFT | DT_VCENTER;
// Answer to WM_MEASUREITEM for the rows of the icon list.
constexpr int ITEM_HEIGHT = 50;
// Text of an icon's own record, as opposed to the timed entry beside it. Add and Delete both take
// it from icon_pattern, so the record to delete is described as it was written.
const char icon_text[] = "ICONICONICON";
const char art_mark = '\xFF';

const DlgTemplate gallery_template{
    ART_GALLERY_TEMPLATE,
    "Art Gallery",
    // Twelve units above the table's height keep the Day row clear of the
    // title bar, which this layer draws inside the frame's height.
    9,
    44,
    196,
    148,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {ART_DAY_LABEL, WC_STATIC, 5, 124, 25, 8, "Day", label_style},
        {ART_FIRST_DAY_FIELD, WC_ENTRYFIELD, 30, 124, 20, 8, "", field_style},
        {ART_DASH_LABEL, WC_STATIC, 60, 124, 8, 8, "-", label_style},
        {ART_LAST_DAY_FIELD, WC_ENTRYFIELD, 70, 124, 20, 8, "", field_style},
        {ART_BEGIN_LABEL, WC_STATIC, 60, 114, 40, 8, "Begin", label_style},
        {ART_BEGIN_FIELD, WC_ENTRYFIELD, 60, 104, 40, 8, "8:00a", field_style},
        {ART_END_LABEL, WC_STATIC, 60, 94, 40, 8, "End", label_style},
        {ART_END_FIELD, WC_ENTRYFIELD, 60, 84, 40, 8, "6:00p", field_style},
        {ART_ENTRY_LABEL, WC_STATIC, 60, 74, 40, 8, "Entry", label_style},
        {ART_TEXT_FIELD, WC_ENTRYFIELD, 60, 64, 100, 8, "Sample Icon Text", field_style},
        {ART_ICON_LIST, WC_LISTBOX, 5, 20, 50, 100, "", LS_OWNERDRAW | WS_TABSTOP},
        {ART_CANCEL_BUTTON, WC_BUTTON, 40, 3, 32, 12, "~Cancel", BS_PUSHBUTTON | WS_TABSTOP},
        {ART_ADD_BUTTON, WC_BUTTON, 6, 3, 32, 12, "~Add", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {ART_DELETE_BUTTON, WC_BUTTON, 74, 3, 32, 12, "~Delete", BS_PUSHBUTTON | WS_TABSTOP},
    },
};

void error_alarm() { kernel_sound({SoundKind::alarm_error, 0, 0}); }

std::string field_text(HWND dialog, USHORT id, LONG max)
{
    // One byte more than `max` leaves room for the terminator; the string is then cut to the
    // length really read.
    std::string text(static_cast<size_t>(max) + 1, '\0');
    WinQueryDlgItemText(dialog, id, max + 1, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The leading number of a day field, held to a range that no day
// arithmetic can overflow.
bool leading_day(const char *text, int &value)
{
    decimal_number number;
    if (!text || !scan_decimal(text, {}, number))
        return false;
    value = static_cast<int>(clamp_decimal(number, 0, 100000));
    return true;
}

struct owner_date {
    int month, day, year_1900;
};

owner_date date_of(HWND owner)
{
    return {WinQueryWindowUShort(owner, 0), WinQueryWindowUShort(owner, 2), WinQueryWindowUShort(owner, 4)};
}

// The owner is a daily view when it is not the monthly view and its
// title names a calendar file: its store operations then go to that file.
bool owned_by_daily_view(HWND owner, std::string &title)
{
    // The monthly view is ruled out first, so work for it goes on without a change of calendar
    // file.
    if (!owner || owner == monthly_view)
        return false;
    char text[300] = "";
    WinQueryWindowText(owner, sizeof text, text);
    std::string name;
    if (!view_data_file_name(text, name))
        return false;
    title = text;
    return true;
}

// Runs `write` on the owner's calendar file; afterwards the monthly view
// repaints and a daily view owner is refilled.
template <typename Write> void on_owners_file(HWND owner, Write write)
{
    std::string title;
    bool daily = owned_by_daily_view(owner, title);
    // When the view's file cannot be entered, nothing is written and there is nothing to leave.
    if (daily && enter_view_data_file(title) != 0)
        return;
    write();
    if (daily) {
        // The file is left before the view is told to refill, so the refill does not run inside
        // this function's use of the file.
        leave_view_data_file();
        WinSendMsg(owner, WM_REFILL, 0, 0);
    }
}

void repaint_month() { WinInvalidateRect(monthly_view, nullptr, TRUE); }

bool day_run(HWND dialog, owner_date &date, gallery_run &run)
{
    HWND owner = WinQueryWindow(dialog, QW_OWNER);
    date = date_of(owner);
    std::string first = field_text(dialog, ART_FIRST_DAY_FIELD, 99);
    std::string last = field_text(dialog, ART_LAST_DAY_FIELD, 99);
    // The count may carry the run past the end of the month: days 20 to 40 give 21 days, which
    // passes the check below.
    run = gallery_day_range(date.day, first.c_str(), last.c_str());
    // A run stays within a month's length, and starts on a day a month
    // can have.
    return run.first >= 1 && run.first <= 31 && run.count <= MAX_GALLERY_DAYS;
}

void icon_pattern(int32_t key)
{
    // Clearing the whole record keeps fields of an earlier one out of the pattern.
    person = calendar_record{};
    person.date = key;
    set_record_text(person.address1, icon_text);
}

// The icon number of the selected list item, -1 when none is selected.
int selected_icon(HWND dialog)
{
    SHORT selected =
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, ART_ICON_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (selected == LIT_NONE)
        return -1;
    char item[160] = "";
    WinSendDlgItemMsg(dialog, ART_ICON_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(selected, sizeof item), MPFROMP(item));
    int icon = std::atoi(item);
    return icon >= 0 && icon < ICON_IMAGES ? icon : -1;
}

// Times worked out for one day of the run, held until the whole run is known to convert: `date` is
// the day's midnight, the others its begin and end.
struct timed_entry {
    int32_t date, time, end_time;
};

void add_command(HWND dialog)
{
    owner_date date{};
    gallery_run run;
    if (!day_run(dialog, date, run)) {
        error_alarm();
        return;
    }
    int icon = selected_icon(dialog);
    if (icon < 0) {
        error_alarm();
        return;
    }

    // Both times, and every day's local times, before anything is written.
    int begin_hour = 0, begin_minute = 0, end_hour = 0, end_minute = 0;
    std::string begin = field_text(dialog, ART_BEGIN_FIELD, 99);
    if (parse_time(begin.c_str(), begin_hour, begin_minute, true) != 0) {
        repaint_month();
        return;
    }
    std::string end = field_text(dialog, ART_END_FIELD, 99);
    if (parse_time(end.c_str(), end_hour, end_minute, true) != 0) {
        repaint_month();
        return;
    }
    std::vector<timed_entry> entries;
    for (int i = 0; i < run.count; ++i) {
        auto at = [&](int hour, int minute) {
            return sundry_dates_to_time_t(static_cast<int16_t>(date.month), static_cast<int16_t>(run.first + i),
                                          static_cast<int16_t>(date.year_1900), static_cast<int16_t>(hour),
                                          static_cast<int16_t>(minute));
        };
        timed_entry e{at(0, 0), at(begin_hour, begin_minute), at(end_hour, end_minute)};
        if (e.date == -1 || e.time == -1 || e.end_time == -1) {
            error_alarm();
            return;
        }
        entries.push_back(e);
    }
    std::string text = std::string(1, art_mark) + field_text(dialog, ART_TEXT_FIELD, 99).substr(0, GALLERY_TEXT_LIMIT);

    HWND owner = WinQueryWindow(dialog, QW_OWNER);
    int32_t first_key = icon_key(date.month, run.first, full_year_of(date.year_1900));
    on_owners_file(owner, [&] {
        for (int i = 0; i < run.count; ++i) {
            icon_pattern(first_key + i);
            person.TOVIN_alarm = static_cast<int16_t>(icon);
            addrecord();
        }
        for (const timed_entry &e : entries) {
            person = calendar_record{};
            person.date = e.date;
            person.time = e.time;
            person.end_time = e.end_time;
            person.TOVIN_alarm = 1;
            set_record_text(person.address1, text);
            addrecord();
        }
    });
    repaint_month();
}

void delete_command(HWND dialog)
{
    owner_date date{};
    gallery_run run;
    if (!day_run(dialog, date, run)) {
        error_alarm();
        return;
    }
    HWND owner = WinQueryWindow(dialog, QW_OWNER);
    int32_t first_key = icon_key(date.month, run.first, full_year_of(date.year_1900));
    on_owners_file(owner, [&] {
        for (int i = 0; i < run.count; ++i) {
            icon_pattern(first_key + i);
            deleterecord();
        }
    });
    repaint_month();
}

void select_icon(HWND dialog)
{
    int icon = selected_icon(dialog);
    // Skips the mark byte, which add_command puts in front again when it builds the record.
    if (icon >= 0)
        WinSetDlgItemText(dialog, ART_TEXT_FIELD, icon_names[icon] + 1);
}

MRESULT initialise(HWND dialog)
{
    HWND list = WinWindowFromID(dialog, ART_ICON_LIST);
    // The row text is the icon number itself, which draw_icon_item and selected_icon parse back.
    for (int i = 0; i < ICON_IMAGES; ++i)
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(std::to_string(i).c_str()));
    WinSendDlgItemMsg(dialog, ART_TEXT_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(GALLERY_TEXT_LIMIT), 0);
    HWND owner = WinQueryWindow(dialog, QW_OWNER);
    // The owner's day word becomes the first day, so leaving the fields alone means a run of that
    // one day.
    WinSetDlgItemText(dialog, ART_FIRST_DAY_FIELD, std::to_string(WinQueryWindowUShort(owner, 2)).c_str());
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, ART_FIRST_DAY_FIELD));
    // TRUE tells the dialog manager that the focus has been set here, so it does not move it to
    // its own default.
    return (MRESULT)TRUE;
}

} // namespace

void register_art_gallery() { pm_register_dialog(ART_GALLERY_TEMPLATE, &gallery_template); }

void open_art_gallery(HWND owner) { WinDlgBox(HWND_DESKTOP, owner, ANNOTATEWNDPROC, 0, ART_GALLERY_TEMPLATE, nullptr); }

gallery_run gallery_day_range(int owner_day, const char *first_field, const char *last_field)
{
    gallery_run run;
    run.first = owner_day;
    // With owner day 12, an empty first field and "15" as last, the run starts at 12 and counts 15
    // - 12 + 1 = 4 days. Fields "20" and "15" give the single day 20. The result is not checked
    // against a month's length here; day_run does that.
    leading_day(first_field, run.first);
    int last = 0;
    leading_day(last_field, last);
    run.count = run.first < last ? last - run.first + 1 : 1;
    return run;
}

MRESULT draw_icon_item(const OWNERITEM *item)
{
    char text[160] = "";
    WinSendMsg(item->hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(item->idItem, sizeof text), MPFROMP(text));
    if (!text[0])
        return (MRESULT)0;
    // The list inverts a selected item itself once it is drawn.
    RECTL rect = item->rclItem;
    WinFillRect(item->hps, &rect, CLR_WHITE);
    int icon = std::atoi(text);
    // The row stays a white box when the number is out of range or its pointer was not loaded, and
    // it still counts as drawn.
    if (icon >= 0 && icon < ICON_IMAGES && icon_pointers[icon])
        WinDrawPointer(item->hps, rect.xLeft, rect.yBottom, icon_pointers[icon], DP_NORMAL);
    return (MRESULT)1;
}

MRESULT ANNOTATEWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initialise(dialog);
    case WM_MEASUREITEM:
        return (MRESULT)ITEM_HEIGHT;
    case WM_DRAWITEM:
        if (SHORT1FROMMP(mp1) == ART_ICON_LIST)
            return draw_icon_item(static_cast<const OWNERITEM *>(PVOIDFROMMP(mp2)));
        return (MRESULT)FALSE;
    case WM_CONTROL:
        // Selecting a row overwrites whatever was typed in the Entry field with the icon's name.
        if (SHORT1FROMMP(mp1) == ART_ICON_LIST && SHORT2FROMMP(mp1) == LN_SELECT) {
            select_icon(dialog);
            return (MRESULT)TRUE;
        }
        return (MRESULT)FALSE;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ART_CANCEL_BUTTON:
            WinDismissDlg(dialog, FALSE);
            return (MRESULT)TRUE;
        case ART_ADD_BUTTON:
            add_command(dialog);
            return (MRESULT)TRUE;
        case ART_DELETE_BUTTON:
            delete_command(dialog);
            return (MRESULT)TRUE;
        }
        // Nothing else ends the dialog.
        return (MRESULT)FALSE;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
