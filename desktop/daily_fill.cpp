// The refill of a daily view's entry list and the marks of its time list.
#include "desktop/daily_view.h"
#include "desktop/day_line.h"
#include "desktop/day_list.h"

#include <cstring>
#include <string>

namespace {

// Appends the mark to a time-list item unless it has one.
void mark_half_hour(HWND times, int item)
{
    char text[21] = "";
    WinSendMsg(times, LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
    size_t n = strlen(text);
    // Refills run again and again over the same time list, and unmark_line takes off one
    // character, so an item must never carry two marks.
    if (n > 0 && text[n - 1] == OVERLAP_MARK)
        return;
    std::string marked = std::string(text) + OVERLAP_MARK;
    WinSendMsg(times, LM_SETITEMTEXT, MPFROMSHORT(item), MPFROMP(marked.c_str()));
}

void fill_day_list(HWND view, const day_listing &listing)
{
    // Runs before the listing is checked, so the focus returns to the begin field even when there
    // is nothing to show.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(view, BEGIN_FIELD));
    WinSendDlgItemMsg(view, LINE1_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(70), 0);
    HWND entries = WinWindowFromID(view, ENTRY_LIST);
    // Emptied before the failure test, so that a failed or damaged listing shows no lines instead
    // of stale ones.
    WinSendMsg(entries, LM_DELETEALL, 0, 0);
    if (listing.failed || listing.damaged)
        return;
    for (const std::string &line : listing.lines)
        WinSendMsg(entries, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
    HWND times = WinWindowFromID(view, TIME_LIST);
    // Marks are added here and not removed; the delete command clears them.
    for (int i = 0; i < 48; ++i)
        if (listing.covered[i])
            mark_half_hour(times, i);
}

} // namespace

int16_t refresh_day_list(HWND view)
{
    char title[300] = "";
    WinQueryWindowText(view, sizeof title, title);
    int month = WinQueryWindowUShort(view, 0), day = WinQueryWindowUShort(view, 2);
    int year_1900 = WinQueryWindowUShort(view, 4);
    day_listing listing;
    if (refresh_day_listing(title, month, day, year_1900, listing) != 0)
        return 1;
    // An unfilled listing still returns 0, but leaves the list, marks and focus as they are.
    if (listing.filled)
        fill_day_list(view, listing);
    return 0;
}
