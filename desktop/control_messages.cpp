/*
 * Turns messages from other processes into actions on the daily, weekly and monthly views. Callers
 * test a number with is_control_message and hand it to control_message, which reads the month, day
 * and full year from the parameters. Dates and months are checked before the shared view variables
 * change. Messages about fields and buttons go to the latest daily view.
 */
#include "desktop/control_messages.h"

#include "desktop/daily_view.h"
#include "desktop/month_layout.h"
#include "desktop/month_view.h"
#include "desktop/view_links.h"
#include "store/dates.h"

namespace {

// The fields and buttons of the latest daily view that the focus
// messages move to, in message order, and the fields the clear messages
// empty.
constexpr USHORT focus_targets[] = {BEGIN_FIELD, END_FIELD,  LEAD_FIELD,    LINE1_FIELD,   LINE2_FIELD,
                                    LINE3_FIELD, ADD_BUTTON, DELETE_BUTTON, CANCEL_BUTTON, NOTES_BUTTON};
constexpr USHORT clear_targets[] = {BEGIN_FIELD, END_FIELD, LEAD_FIELD, LINE1_FIELD, LINE2_FIELD, LINE3_FIELD};
// The message number less the first one is the index into the table, so numbers and entries must
// run in step: WM_FOCUS_BEGIN + 2 reaches LEAD_FIELD. A message added without its entry stops the
// build.
static_assert(sizeof focus_targets / sizeof *focus_targets == WM_FOCUS_NOTES - WM_FOCUS_BEGIN + 1);
static_assert(sizeof clear_targets / sizeof *clear_targets == WM_CLEAR_LINE3 - WM_CLEAR_BEGIN + 1);

// The stored handle can outlive its window, so it is checked at each use; 0 stands for no open
// view.
HWND open_daily_view_window() { return WinIsWindow(0, latest_daily_view) ? latest_daily_view : 0; }

void show_month_of(int month, int year)
{
    view_month = static_cast<int16_t>(month);
    view_year = static_cast<int16_t>(year);
    show_month(monthly_view, month, year);
}

} // namespace

bool is_control_message(ULONG msg) { return msg >= WM_OPEN_DAY && msg <= WM_ONE_DAY_OFF && msg != WM_NOT_CONTROL; }

MRESULT control_message(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    int month = SHORT1FROMMP(mp1), day = SHORT2FROMMP(mp1), year = SHORT1FROMMP(mp2);
    HWND view = open_daily_view_window();
    switch (msg) {
    case WM_OPEN_DAY:
        if (view_date_valid(month, day, year))
            open_daily_view(static_cast<int16_t>(month), static_cast<int16_t>(day),
                            static_cast<int16_t>(year_1900_of(year)));
        return 0;
    case WM_SHOW_MONTH:
        if (view_month_valid(month, year)) {
            show_month_of(month, year);
            bring_view_forward(monthly_view, monthly_view);
        }
        return 0;
    case WM_SHOW_WEEK:
        if (view_date_valid(month, day, year)) {
            // WM_REFILL carries no date, so the shared day, month and year must be set before it
            // is sent.
            view_day = static_cast<int16_t>(day);
            show_month_of(month, year);
            WinSendMsg(weekly_view, WM_REFILL, 0, 0);
            bring_view_forward(weekly_view, WinWindowFromID(weekly_view, FID_CLIENT));
        }
        return 0;
    case WM_COPY_FIELDS:
    case WM_PASTE_FIELDS:
        WinSendMsg(view, WM_COMMAND, MPFROMSHORT(msg == WM_COPY_FIELDS ? CMD_COPY : CMD_PASTE),
                   MPFROM2SHORT(CMDSRC_MENU, TRUE));
        return 0;
    case WM_ONE_DAY_ON:
    case WM_ONE_DAY_OFF:
        one_day_mode = msg == WM_ONE_DAY_ON;
        return 0;
    }
    if (msg >= WM_FOCUS_BEGIN && msg <= WM_FOCUS_NOTES && view)
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(view, focus_targets[msg - WM_FOCUS_BEGIN]));
    else if (msg >= WM_CLEAR_BEGIN && msg <= WM_CLEAR_LINE3 && view)
        WinSetDlgItemText(view, clear_targets[msg - WM_CLEAR_BEGIN], "");
    return 0;
}
