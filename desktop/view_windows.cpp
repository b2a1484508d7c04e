/*
 * Holds the window handles and start-up values the views share, and brings a view to the front.
 */
#include "desktop/view_windows.h"

HWND main_frame = 0;
HWND monthly_view = 0;
HWND weekly_view = 0;
HWND select_day_dialog = 0;
bool wide_screen = false;
int16_t start_month = 1;

void bring_view_forward(HWND frame, HWND focus)
{
    WinShowWindow(frame, TRUE);
    WinSetFocus(HWND_DESKTOP, focus);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_RESTORE);
}
