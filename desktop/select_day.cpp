/*
 * Offers three fields for month, day and year and opens the daily view of the date typed there.
 * SELECTWNDPROC passes Ok to select_typed_day, which has check_select_day turn the texts into
 * numbers and then shows either its message or the day. Commands other than Ok and Cancel go on to
 * main_command, so they act here as they do in the main window.
 */
#include "desktop/select_day.h"

#include "desktop/daily_view.h"
#include "desktop/main_window.h"
#include "desktop/month_select.h"
#include "desktop/view_links.h"
#include "platform/pm/resources.h"
#include "store/dates.h"

namespace {

// The frame's 142 x 162 units take in its border and title bar: the rows
// stand below the title bar and the fields end inside the border.
const DlgTemplate select_day_template{
    static_cast<USHORT>(SELECT_DAY_TEMPLATE),
    "Select Day",
    0,
    0,
    142,
    162,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    WS_VISIBLE,
    {
        {SELECT_MONTH_LABEL, WC_STATIC, 6, 136, AUTO, AUTO, "Month (e.g.,1)", SS_TEXT},
        {SELECT_DAY_LABEL, WC_STATIC, 6, 124, AUTO, AUTO, "Day (e.g.,1)", SS_TEXT},
        {SELECT_YEAR_LABEL, WC_STATIC, 6, 112, AUTO, AUTO, "Year (e.g.,1992)", SS_TEXT},
        {SELECT_MONTH_FIELD, WC_ENTRYFIELD, 76, 136, 60, 8, "", ES_MARGIN | ES_AUTOSCROLL},
        {SELECT_DAY_OF_MONTH_FIELD, WC_ENTRYFIELD, 76, 124, 60, 8, "", ES_MARGIN | ES_AUTOSCROLL},
        {SELECT_YEAR_FIELD, WC_ENTRYFIELD, 76, 112, 60, 8, "", ES_MARGIN | ES_AUTOSCROLL},
        {DID_OK, WC_BUTTON, 6, 23, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT},
        {DID_CANCEL, WC_BUTTON, 50, 23, 32, 12, "Cancel", BS_PUSHBUTTON},
    },
};

void select_typed_day(HWND dialog)
{
    char month_text[256] = "", day_text[256] = "", year_text[256] = "";
    WinQueryDlgItemText(dialog, SELECT_MONTH_FIELD, sizeof month_text, month_text);
    WinQueryDlgItemText(dialog, SELECT_DAY_OF_MONTH_FIELD, sizeof day_text, day_text);
    WinQueryDlgItemText(dialog, SELECT_YEAR_FIELD, sizeof year_text, year_text);
    int month = 0, day = 0, year = 0;
    std::string message = check_select_day(month_text, day_text, year_text, month, day, year);
    // An empty message is the sign that month, day and year have been accepted; otherwise nothing
    // opens and the typed texts stay for correcting.
    if (!message.empty()) {
        WinMessageBox(HWND_DESKTOP, dialog, message.c_str(), date_entry_error_caption, 0, MB_OK | MB_MOVEABLE);
        return;
    }
    // The view takes the year in the form year_1900_of returns, not as the full year that the
    // dialog asks for.
    open_daily_view(static_cast<int16_t>(month), static_cast<int16_t>(day), static_cast<int16_t>(year_1900_of(year)));
}

} // namespace

void register_select_day_resources() { pm_register_dialog(SELECT_DAY_TEMPLATE, &select_day_template); }

MRESULT SELECTWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND:
        // Ok and Cancel return without reaching WinDefDlgProc, whose default for WM_COMMAND
        // dismisses the dialog. Start-up loads this window once and keeps its handle, so it has to
        // outlast both.
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            select_typed_day(dialog);
            return TRUE;
        case DID_CANCEL:
            return TRUE; // the dialog stays
        }
        return main_command(dialog, msg, mp1, mp2);
    case WM_INITDLG:
        // FALSE tells PM that the focus was not moved here, so PM sets it itself.
        return FALSE;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
