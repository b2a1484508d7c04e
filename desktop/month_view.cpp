/*
 * Runs the monthly view: it builds the dialog template, lays the shown month on the day buttons
 * and answers paint, mouse, key, command and timer messages through MONTHWNDPROC. A step first
 * changes view_month or view_year; show_month then writes the cell texts and first_cell, by which
 * a later click turns a cell id back into a day. Day cells are not drawn on their own paint
 * notices but together by paint_cells, from one open of the store. MYWINDOWPROC sits in front of
 * the dialog procedure and takes the menu keys.
 */
#include "desktop/month_view.h"

#include "desktop/about_dialog.h"
#include "desktop/art_gallery.h"
#include "desktop/cell_painter.h"
#include "desktop/clock_line.h"
#include "desktop/daily_view.h"
#include "desktop/data_file_rule.h"
#include "desktop/key_records.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/month_select.h"
#include "desktop/today.h"
#include "desktop/view_links.h"
#include "platform/kernel/localtime.h"
#include "platform/kernel/sound.h"
#include "platform/pm/resources.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

char month_search_text[256] = "";

namespace {

// Set by a double click and cleared by the next WM_COMMAND, which is dropped.
bool swallow_next_command = false;
bool first_paint = true;
bool first_cell_paint = true;
// Replaced by the real procedure when subclassing succeeds; until then messages still have
// somewhere to go.
PFNWP month_replaced_proc = WinDefDlgProc;

// Bitmaps of the arrow buttons.
constexpr ULONG UP_ARROW_BITMAP = 35;
constexpr ULONG DOWN_ARROW_BITMAP = 36;

const char wide_weekday_header[] = "Sun Mon Tue Wed Thu Fri   Sat";
constexpr ULONG WIDE_WEEKDAY_STRING = 3006;

// The template's day cells: six rows of seven, Sunday first. Their text
// is their id until show_month writes the day number.
const char *const cell_ids[MONTH_CELLS] = {
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
    "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27",
    "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "41",
};

DlgTemplate make_month_template()
{
    DlgTemplate t{};
    t.id = MONTHLY_VIEW_TEMPLATE;
    t.title = "Monthly View";
    t.x = 0;
    t.y = 0;
    t.cx = 142;
    t.cy = 162;
    t.fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_ICON;
    t.style = 0;
    constexpr ULONG cell_style = BS_USERBUTTON | BS_NOPOINTERFOCUS;
    // Dialog y grows upwards, so later weeks get smaller y. Cell 8 is column 1 of row 1: x = 8 +
    // 18 = 26, y = 98 - 18 = 80.
    for (int id = 0; id < MONTH_CELLS; ++id)
        t.items.push_back({static_cast<USHORT>(id), WC_BUTTON, 8 + 18 * (id % 7), 98 - 18 * (id / 7), 12, 12,
                           cell_ids[id], cell_style});
    t.items.push_back({PREVIOUS_MONTH_BUTTON, WC_BUTTON, 3, 134, 6, 6, "month1", BS_USERBUTTON});
    t.items.push_back({NEXT_MONTH_BUTTON, WC_BUTTON, 126, 134, 6, 6, "month2", BS_USERBUTTON});
    t.items.push_back({PREVIOUS_YEAR_BUTTON, WC_BUTTON, 3, 2, 6, 6, "year1", BS_USERBUTTON});
    t.items.push_back({NEXT_YEAR_BUTTON, WC_BUTTON, 126, 2, 6, 6, "year2", BS_USERBUTTON});
    t.items.push_back({SELECT_DAY_BUTTON, WC_BUTTON, 16, 122, 60, 10, "~Select Day->", BS_PUSHBUTTON});
    t.items.push_back({SELECT_DAY_FIELD, WC_ENTRYFIELD, 80, 124, 30, 7, "", ES_MARGIN | ES_AUTOSCROLL});
    t.items.push_back(
        {WEEKDAY_HEADER, WC_STATIC, 4, 112, 128, 8, "S    M    T    W    T    F    S", SS_TEXT | DT_CENTER});
    t.items.push_back({CLOCK_LINE, WC_STATIC, 16, 2, 105, 8, "", SS_TEXT | DT_CENTER});
    return t;
}

const DlgTemplate &month_template()
{
    // Built on the first call and kept for the whole run, so the address handed to
    // pm_register_dialog stays valid.
    static const DlgTemplate t = make_month_template();
    return t;
}

HWND cell_window(HWND window, int id) { return WinWindowFromID(window, static_cast<ULONG>(id)); }

// A damaged index has been reported and no whole paint has gone well
// since: the paints that the message box itself brings say nothing more.
bool damage_reported = false;

// Repaints the shown cells from one open of the store.
void paint_cells(HWND window, int only = -1)
{
    // Computed from the shown month rather than read from the cell texts. A negative `only` paints
    // every shown cell, otherwise just the cell with that id.
    month_layout layout = layout_month(view_month, view_year);
    // One status serves all the cells and goes back to closefiles, so the loop must not leave the
    // function early.
    int16_t status = openfiles1();
    for (int id = 0; id < MONTH_CELLS; ++id) {
        if ((only >= 0 && id != only) || cell_day(layout, id) == 0)
            continue;
        HWND cell = cell_window(window, id);
        // Each presentation space obtained is released in the same pass; a cell that gets none is
        // skipped and the others are still painted.
        HPS hps = WinGetPS(cell);
        if (!hps)
            continue;
        paint_day_cell(cell, hps, status);
        WinReleasePS(hps);
    }
    // Judged before the store is closed, but reported after it, so the message box does not run
    // while this paint has the store open.
    bool damaged = monthly_paint && index_damaged(status);
    closefiles(status);
    if (damaged && !damage_reported) {
        // Set before the box opens, because the paints it brings come back through this function
        // while it is still up.
        damage_reported = true;
        report_damaged_index(TOVIN_data_file_name);
    } else if (!damaged && only < 0) {
        // A paint of one cell proves nothing about the others, so only a whole paint can clear the
        // flag.
        damage_reported = false;
    }
}

void open_day(int day)
{
    open_daily_view(view_month, static_cast<int16_t>(day), static_cast<int16_t>(year_1900_of(view_year)));
}

void day_cell_click(HWND window, int id)
{
    // This call also updates the repeat guard, so it must run exactly once for a click.
    switch (day_cell_clicked(id, static_cast<uint32_t>(kernel_milliseconds()))) {
    case day_pick::open:
        // The same formula as in day_cell_clicked, which has already found this day valid for the
        // shown month.
        open_day(id - first_cell + 1);
        break;
    case day_pick::beep:
        DosBeep(10000, 10);
        break;
    case day_pick::beep_warn:
        DosBeep(10000, 10);
        WinMessageBox(HWND_DESKTOP, window, already_displayed_text, "Warning", 0, MB_OKCANCEL | MB_WARNING);
        break;
    case day_pick::ignore:
        break;
    }
}

void select_day_button(HWND window)
{
    char text[160] = "";
    WinQueryDlgItemText(window, SELECT_DAY_FIELD, sizeof text, text);
    int day = 0;
    if (select_day_field(text, day) == day_pick::open)
        open_day(day);
}

MRESULT menu_command(HWND window, USHORT id)
{
    if (id == CMD_EXIT)
        ask_before_exit(window);
    else
        view_command(window, id, month_search_text);
    return 0;
}

// A right click: the icon dialog for the day of the cell under the
// pointer, with the date in the view's own date words.
void right_click(HWND window, MPARAM mp1)
{
    // The casts to SHORT keep the sign of the coordinates.
    POINTL at{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    HWND under = WinWindowFromPoint(window, &at, TRUE);
    // The view itself is returned when the pointer is between its controls.
    if (!under || under == window)
        return;
    char text[20] = "";
    WinQueryWindowText(under, sizeof text, text);
    // The day comes from the text of the control that was hit: "17" gives 17, while an arrow's
    // "month1" starts with no digit and gives 0.
    int day = day_of_cell_text(text);
    if (day == 0 || !view_date_valid(view_month, day, view_year))
        return;
    // The date is left in the view's window words, month at 0, day at 2 and year at 4, before the
    // gallery is opened on the same window.
    WinSetWindowUShort(window, 0, static_cast<USHORT>(view_month));
    WinSetWindowUShort(window, 2, static_cast<USHORT>(day));
    WinSetWindowUShort(window, 4, static_cast<USHORT>(year_1900_of(view_year)));
    open_art_gallery(window);
}

// Down moves the focus one week down, from a day cell to the shown cell
// seven places on.
bool focus_week_down(HWND window)
{
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    int id = WinQueryWindowUShort(focus, QWS_ID);
    // The id alone is not enough, since a control of another window may also have an id below 42;
    // the parent must be this view.
    if (WinQueryWindow(focus, QW_PARENT) != window || id >= MONTH_CELLS)
        return false;
    // True without a move: the key is used up and the focus stays. With first_cell 3 and 31 days,
    // cell 27 (day 25) leads to cell 34, which would be day 32.
    if (cell_day(layout_month(view_month, view_year), id + 7) == 0)
        return true;
    WinSetFocus(HWND_DESKTOP, cell_window(window, id + 7));
    return true;
}

MRESULT month_key(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT flags = SHORT1FROMMP(mp1);
    // Releases and plain characters take the default path, so a key acts when pressed and not
    // again when let go.
    if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
        return WinDefDlgProc(window, msg, mp1, mp2);
    switch (SHORT2FROMMP(mp2)) {
    case VK_PAGEUP: // as the previous-month arrow
        month_arrow(window, PREVIOUS_MONTH_BUTTON);
        return TRUE;
    case VK_PAGEDOWN:
        month_arrow(window, NEXT_MONTH_BUTTON);
        return TRUE;
    case VK_HOME:
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(window, SELECT_DAY_FIELD));
        return TRUE;
    case VK_DOWN:
        if (focus_week_down(window))
            return TRUE;
        // The focus is not on a day cell, so the dialog's own handling of the key applies.
        break;
    }
    return WinDefDlgProc(window, msg, mp1, mp2);
}

MRESULT paint(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (first_paint) {
        first_paint = false;
        // Nothing is drawn this time, but the area must be validated or the system would keep
        // sending WM_PAINT.
        WinValidateRect(window, nullptr, FALSE);
        return 0;
    }
    // The default paint comes first, since it would otherwise cover what is drawn after it. The
    // invalidated controls then repaint themselves, and the day cells are drawn directly.
    WinDefDlgProc(window, msg, mp1, mp2);
    for (USHORT id :
         {PREVIOUS_MONTH_BUTTON, NEXT_MONTH_BUTTON, PREVIOUS_YEAR_BUTTON, NEXT_YEAR_BUTTON, WEEKDAY_HEADER, CLOCK_LINE})
        WinInvalidateRect(WinWindowFromID(window, id), nullptr, FALSE);
    paint_cells(window);
    return 0;
}

MRESULT button_paint(HWND window, MPARAM mp1, MPARAM mp2)
{
    if (first_cell_paint) {
        // At creation the view's handle was not known yet: now the title
        // can be set.
        first_cell_paint = false;
        // The flag is already down here, because show_month hides and shows cells and can bring
        // further paint notices to this function.
        show_month(window, view_month, view_year);
    }
    USHORT id = SHORT1FROMMP(mp1);
    if (id < MONTH_CELLS)
        return TRUE; // cells are drawn by the view's paint and on request
    auto *button = static_cast<USERBUTTON *>(PVOIDFROMMP(mp2));
    if (!button)
        return FALSE;
    RECTL face{};
    WinQueryWindowRect(button->hwnd, &face);
    // An id that is not an arrow draws nothing and gives 0, hence FALSE.
    return draw_arrow_button(button->hps, button->fsState & BDS_HILITED, id, &face) ? TRUE : FALSE;
}

} // namespace

void register_month_view_resources()
{
    pm_register_dialog(MONTHLY_VIEW_TEMPLATE, &month_template());
    pm_register_string(WIDE_WEEKDAY_STRING, wide_weekday_header);
}

void show_month(HWND window, int month, int year)
{
    // Without this, opening the 5th of one month would make a click on the 5th of the next one a
    // repeat. It happens even when the month is then refused.
    last_opened_day = -1;
    if (!view_month_valid(month, year))
        return;
    // The title goes to the global view handle, whereas the cells are those of `window`.
    WinSetWindowText(monthly_view, month_title(month, year, TOVIN_data_file_name).c_str());
    // Hidden while the cells change, so the new month appears in one go at the end.
    WinShowWindow(window, FALSE);
    // The previous month may have hidden cells that this one needs, so all are shown before the
    // unused ones are hidden again.
    for (int id = 0; id < MONTH_CELLS; ++id)
        WinShowWindow(cell_window(window, id), TRUE);
    month_layout layout = layout_month(month, year);
    // Must agree with the texts written below, since clicks compute their day from it.
    first_cell = static_cast<int16_t>(layout.first_cell);
    for (int id = 0; id < MONTH_CELLS; ++id) {
        int day = cell_day(layout, id);
        if (day == 0)
            WinShowWindow(cell_window(window, id), FALSE);
        else
            WinSetWindowText(cell_window(window, id), cell_text(day).c_str());
    }
    WinShowWindow(window, TRUE);
}

void show_step(HWND window, bool stepped)
{
    if (!stepped) {
        // The first or last month the programs can file: nothing beyond.
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    show_month(window, view_month, view_year);
}

bool month_arrow(HWND window, USHORT id)
{
    // The step runs while the argument is evaluated, so show_step already finds the new month and
    // year in the globals.
    switch (id) {
    case PREVIOUS_MONTH_BUTTON:
        show_step(window, previous_month(view_month));
        return true;
    case NEXT_MONTH_BUTTON:
        show_step(window, next_month(view_month));
        return true;
    case PREVIOUS_YEAR_BUTTON:
        show_step(window, step_view_year(-1));
        return true;
    case NEXT_YEAR_BUTTON:
        show_step(window, step_view_year(1));
        return true;
    }
    return false;
}

void show_clock_line(HWND window) { WinSetDlgItemText(window, CLOCK_LINE, clock_line_now().c_str()); }

ULONG draw_arrow_button(HPS hps, ULONG hilite, USHORT id, const RECTL *face)
{
    ULONG bitmap = 0;
    if (id == PREVIOUS_MONTH_BUTTON || id == PREVIOUS_YEAR_BUTTON)
        bitmap = UP_ARROW_BITMAP;
    else if (id == NEXT_MONTH_BUTTON || id == NEXT_YEAR_BUTTON)
        bitmap = DOWN_ARROW_BITMAP;
    else
        return 0;
    HBITMAP image = WinGetSysBitmap(HWND_DESKTOP, bitmap);
    // A button at rest is drawn inverted and a pressed one in normal colours.
    ULONG mode = hilite ? DBM_NORMAL : DBM_INVERT;
    // With DBM_STRETCH, WinDrawBitmap reads its target argument as a rectangle, which is why a
    // RECTL is passed there as a POINTL pointer.
    if (face) {
        // Scaled to the face, so that the whole arrow shows on a small button.
        WinDrawBitmap(hps, image, nullptr, reinterpret_cast<const POINTL *>(face), CLR_PINK, CLR_GREEN,
                      mode | DBM_STRETCH);
    } else {
        POINTL at{0, 0};
        WinDrawBitmap(hps, image, nullptr, &at, CLR_PINK, CLR_GREEN, mode);
    }
    // The bitmap handle is fetched anew for each draw and has to be freed each time.
    GpiDeleteBitmap(image);
    return bitmap;
}

MRESULT month_command(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT id = SHORT1FROMMP(mp1);
    switch (SHORT1FROMMP(mp2)) {
    case CMDSRC_OTHER:
        return 0;
    case CMDSRC_PUSHBUTTON:
        // The arrows are tried first, then Select Day; whatever id is left is taken as a cell
        // number and judged by day_cell_clicked.
        if (month_arrow(window, id))
            return 0;
        switch (id) {
        case SELECT_DAY_BUTTON:
            select_day_button(window);
            break;
        default:
            day_cell_click(window, id);
        }
        return 0;
    case CMDSRC_MENU:
    case CMDSRC_ACCELERATOR:
        return menu_command(window, id);
    }
    return WinDefDlgProc(window, msg, mp1, mp2);
}

MRESULT MONTHWNDPROC(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    // Both flags are raised before show_month, which can already cause paints.
    case WM_CREATE:
        // One monthly view lives for the whole run.
        first_paint = true;
        first_cell_paint = true;
        show_month(window, view_month, view_year);
        return 0;
    case WM_INITDLG: {
        if (wide_screen) {
            char header[160];
            WinLoadString(WinQueryAnchorBlock(window), 0, WIDE_WEEKDAY_STRING, sizeof header, header);
            WinSetDlgItemText(window, WEEKDAY_HEADER, header);
        }
        // The clock text is refreshed every 60 seconds; show_clock_line is also called below, so
        // the line is not blank for the first minute.
        WinStartTimer(WinQueryAnchorBlock(window), window, CLOCK_TIMER, 60 * 1000);
        WinSendMsg(WinQueryWindow(window, QW_OWNER), WM_UPDATEFRAME,
                   MPFROMLONG(FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE), 0);
        show_month(window, start_month, view_year);
        show_clock_line(window);
        // Cell 20 is shown in every month: with first_cell from 0 to 6 it holds a day from 21 down
        // to 15. Returning TRUE tells the dialog manager that the focus has been set, so it does
        // not move it.
        WinSetFocus(HWND_DESKTOP, cell_window(window, 20));
        return TRUE;
    }
    case WM_TIMER:
        show_clock_line(window);
        return 0;
    case WM_PAINT:
        return paint(window, msg, mp1, mp2);
    case WM_CONTROL:
        if (SHORT2FROMMP(mp1) == BN_PAINT)
            return button_paint(window, mp1, mp2);
        break;
    case WM_COMMAND:
        if (swallow_next_command) {
            swallow_next_command = false;
            return 0;
        }
        return month_command(window, msg, mp1, mp2);
    case WM_HELP:
        open_about_dialog(window);
        return 0;
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
        swallow_next_command = true;
        return TRUE;
    case WM_BUTTON2DOWN:
        right_click(window, mp1);
        return TRUE;
    case WM_CHAR:
        return month_key(window, msg, mp1, mp2);
    // The first parameter carries the cell id; -1 would repaint them all.
    case WM_REPAINT_CELL:
        paint_cells(window, static_cast<int>(LONGFROMMP(mp1)));
        return 0;
    }
    return WinDefDlgProc(window, msg, mp1, mp2);
}

MRESULT MYWINDOWPROC(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CHAR) {
        USHORT flags = SHORT1FROMMP(mp1);
        USHORT key = SHORT2FROMMP(mp2);
        // Only the press is taken; the release goes on to the replaced procedure.
        if (!(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY) && (key == VK_F10 || key == VK_ALT)) {
            HWND client = WinWindowFromID(main_frame, FID_CLIENT);
            WinSetActiveWindow(HWND_DESKTOP, main_frame);
            WinSetFocus(HWND_DESKTOP, client);
            // Posted rather than sent, so the menu starts after this key message is finished and
            // the main window has become active.
            WinPostMsg(main_frame, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0);
            WinPostMsg(client, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0);
            return TRUE;
        }
    }
    return month_replaced_proc(window, msg, mp1, mp2);
}

void subclass_monthly_view(HWND window)
{
    // The replaced procedure must be kept, as MYWINDOWPROC passes on everything it does not use.
    // Call this once for a window: a second call would get MYWINDOWPROC back and make it call
    // itself without end.
    PFNWP replaced = WinSubclassWindow(window, MYWINDOWPROC);
    if (replaced)
        month_replaced_proc = replaced;
}
