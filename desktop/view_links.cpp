#include "desktop/view_links.h"

HWND main_frame = 0;
HWND monthly_view = 0;
HWND weekly_view = 0;
HWND select_day_dialog = 0;
bool wide_screen = false;
int16_t start_month = 1;

view_calls view_links;
