/*
 * Helpers that dialog procedures call while they start up and while the pointer moves over them.
 * panel_keep_windata must run before panel_hover, which finds the last control's id through the
 * pointer stored in QWL_USER. SetTime expects its two list boxes to be filled already, since it
 * selects rows in them.
 */
#include "client/panel_common.h"

#include "client/client_state.h"
#include "platform/kernel/localtime.h"
#include "platform/pm/pm.h"

#include <algorithm>
#include <vector>

void panel_keep_windata(HWND hwnd, MPARAM mp2)
{
    auto *data = static_cast<_WINDATA *>(PVOIDFROMMP(mp2));
    WinSetWindowPtr(hwnd, QWL_USER, data);
    if (data)
        data->sPrevID = 0;
}

// Does nothing while the pointer stays on the same control, which spares the help line a rewrite
// on every pointer message.
void panel_hover(HWND hwnd, USHORT id, USHORT help_line, const char *text)
{
    auto *data = static_cast<_WINDATA *>(WinQueryWindowPtr(hwnd, QWL_USER));
    if (!data || data->sPrevID == id)
        return;
    data->sPrevID = id;
    if (text)
        WinSetDlgItemText(hwnd, help_line, text);
}

void panel_help_color(HWND hwnd, USHORT help_line)
{
    ULONG color = help_color;
    WinSetPresParam(WinWindowFromID(hwnd, help_line), PP_FOREGROUNDCOLOR, sizeof color, &color);
}

void panel_place(HWND hwnd)
{
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    // The owner may be a client window: its frame gives the place.
    HWND parent = WinQueryWindow(owner, QW_PARENT);
    HWND around = parent && parent != HWND_DESKTOP ? parent : owner;
    SWP o{}, d{};
    if (!WinQueryWindowPos(around, &o) || !WinQueryWindowPos(hwnd, &d))
        return;
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    LONG x = o.x + (o.cx - d.cx) / 2, y = o.y + (o.cy - d.cy) / 2;
    // The lower bound is applied last, so a panel wider than the screen starts at 0. An owner at x
    // 100 that is 400 wide puts a panel 200 wide at 100 + (400 - 200) / 2 = 200.
    x = std::max<LONG>(0, std::min(x, cx - d.cx));
    y = std::max<LONG>(0, std::min(y, cy - d.cy));
    WinSetWindowPos(hwnd, 0, x, y, 0, 0, SWP_MOVE);
}

void panel_fill_persons(HWND hwnd, USHORT mle)
{
    HWND persons = WinWindowFromID(hwnd, mle);
    WinSetWindowText(persons, "");
    std::string joined;
    for (int i = 0; i < num_names && i < MAX_PERSONS; ++i)
        joined += szCurrentName[i] + "\n\r";
    if (!joined.empty())
        WinSendMsg(persons, MLM_INSERT, MPFROMP(joined.c_str()), 0);
}

void SetTime(HWND hwnd, USHORT idmonth, USHORT idday, USHORT idlistmonth, USHORT idlistday)
{
    time_t now = static_cast<time_t>(kernel_time());
    struct tm local {};
    localtime_r(&now, &local);
    WinSetDlgItemText(hwnd, idmonth, std::to_string(local.tm_mon + 1).c_str());
    WinSetDlgItemText(hwnd, idday, std::to_string(local.tm_mday).c_str());
    // Rows count from 0: on 14 March tm_mon is 2, so the field reads 3 while row 2 is selected,
    // and day 14 is row 13.
    WinSendDlgItemMsg(hwnd, idlistmonth, LM_SELECTITEM, MPFROMSHORT(local.tm_mon), MPFROMSHORT(TRUE));
    WinSendDlgItemMsg(hwnd, idlistday, LM_SELECTITEM, MPFROMSHORT(local.tm_mday - 1), MPFROMSHORT(TRUE));
}

std::string item_text(HWND hwnd, USHORT id, LONG max)
{
    // Zero-filled, so the result is an empty string if nothing is written. max must be at least 1.
    std::vector<char> buffer(static_cast<size_t>(max));
    WinQueryDlgItemText(hwnd, id, max, buffer.data());
    return buffer.data();
}

bool item_empty(HWND hwnd, USHORT id) { return WinQueryWindowTextLength(WinWindowFromID(hwnd, id)) == 0; }
