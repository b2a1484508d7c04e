/*
 * Shows a week in six list boxes on a white client window. WM_CREATE makes the lists, WM_SIZE
 * divides the client among them, and WM_REFILL opens the store, lets fill_week load the lists and
 * closes the store before reporting damage. The day shown comes from the shared view_day,
 * view_month and view_year, which fill_week reads without changing them.
 */
#include "desktop/week_view.h"

#include "desktop/data_file_rule.h"
#include "desktop/main_window.h"
#include "desktop/month_layout.h"
#include "desktop/view_links.h"
#include "desktop/weekly_fill.h"
#include "platform/pm/resources.h"
#include "store/calendar_arith.h"
#include "store/calendob.h"

namespace {

const DlgTemplate week_template{
    static_cast<USHORT>(WEEKLY_VIEW_TEMPLATE),
    "Weekly View",
    0,
    0,
    142,
    162,
    FCF_SIZEBORDER | FCF_TITLEBAR | FCF_MINMAX | FCF_ICON,
    0,
    {
        {FID_CLIENT, "WeekProcedure", 0, 0, 142, 142, ""},
    },
};

// The client's lists, with their place in the template (dialog units):
// Monday to Wednesday down the left half, Thursday to Sunday down the
// right.
struct week_list_place {
    USHORT id;
    LONG x, y;
};
constexpr week_list_place list_places[] = {
    {FIRST_WEEK_LIST, 0, 80}, {TUESDAY_LIST, 0, 40}, {WEDNESDAY_LIST, 0, 0},
    {THURSDAY_LIST, 70, 80},  {FRIDAY_LIST, 70, 40}, {LAST_WEEK_LIST, 70, 0},
};

void create_lists(HWND client)
{
    // The dialog units are converted against the frame, although the lists become children of the
    // client.
    HWND frame = WinQueryWindow(client, QW_PARENT);
    for (const week_list_place &p : list_places)
        WinCreateWindow(client, WC_LISTBOX, "", WS_VISIBLE, pm_dialog_units_x(frame, p.x),
                        pm_dialog_units_y(frame, p.y), pm_dialog_units_x(frame, 70), pm_dialog_units_y(frame, 40),
                        client, HWND_TOP, p.id, nullptr, nullptr);
}

void place_lists(HWND client, LONG cx, LONG cy)
{
    // Presentation Manager counts y from the bottom, so 2 * h is the top row. The divisions round
    // down: a client of 301 by 200 gives lists of 150 by 66 and leaves one column at the right and
    // two rows at the top to the white background.
    LONG w = cx / 2, h = cy / 3;
    struct {
        USHORT id;
        LONG x, y;
    } places[] = {{WEDNESDAY_LIST, 0, 0}, {TUESDAY_LIST, 0, h}, {FIRST_WEEK_LIST, 0, 2 * h},
                  {LAST_WEEK_LIST, w, 0}, {FRIDAY_LIST, w, h},  {THURSDAY_LIST, w, 2 * h}};
    for (const auto &p : places)
        WinSetWindowPos(WinWindowFromID(client, p.id), 0, p.x, p.y, w, h, SWP_MOVE | SWP_SIZE | SWP_SHOW);
}

} // namespace

void register_week_view_resources() { pm_register_dialog(WEEKLY_VIEW_TEMPLATE, &week_template); }

bool fill_week(HWND client, int16_t open_result)
{
    // A day past the end of the shown month (left from a longer month)
    // stands for the month's last day.
    int day = view_day;
    int length = days_in_month(view_month, view_year);
    if (day > length)
        day = length;
    if (day < 1)
        day = 1;
    week_fill fill = collect_week(view_month, day, view_year, open_result);
    for (const week_day_fill &d : fill.days) {
        // Clearing goes by clear_list and inserting by insert_list, so that Sunday's turn does not
        // wipe out the Saturday lines just inserted.
        WinSendDlgItemMsg(client, d.clear_list, LM_DELETEALL, 0, 0);
        for (const std::string &line : d.lines)
            WinSendDlgItemMsg(client, d.insert_list, LM_INSERTITEM,
                              MPFROMSHORT(static_cast<USHORT>(d.sorted ? LIT_SORTASCENDING : LIT_END)),
                              MPFROMP(line.c_str()));
    }
    // A failed read only sounds the alarm, as the return value is kept for a damaged index.
    if (fill.read_failed)
        WinAlarm(HWND_DESKTOP, WA_ERROR);
    return fill.index_damaged;
}

MRESULT WEEKWNDPROC(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        // The template's lists belong to the client.
        create_lists(client);
        return 0;
    case WM_SIZE:
        place_lists(client, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        return 0;
    case WM_COMMAND:
        return main_command(client, msg, mp1, mp2);
    case WM_PAINT: {
        RECTL update{};
        // WinBeginPaint also validates the update region; without it WM_PAINT would keep coming
        // back. Only the rectangle it reports is filled.
        HPS hps = WinBeginPaint(client, 0, &update);
        WinFillRect(hps, &update, CLR_WHITE);
        WinEndPaint(hps);
        return 0;
    }
    case WM_INITDLG:
        WinSendMsg(WinQueryWindow(client, QW_OWNER), WM_UPDATEFRAME,
                   MPFROMLONG(FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE), 0);
        return 0;
    case WM_REFILL: {
        // The open status goes both to the fill, which decides from it whether to read at all, and
        // to closefiles, which is called even when the open did not succeed.
        int16_t status = openfiles1();
        bool damaged = fill_week(client, status);
        closefiles(status);
        if (damaged)
            report_damaged_index(TOVIN_data_file_name);
        return 0;
    }
    }
    return WinDefWindowProc(client, msg, mp1, mp2);
}
