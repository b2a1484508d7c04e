#include "desktop/view_links.h"

#include "desktop/today.h"
#include "desktop/tovin.h"
#include "platform/kernel/sound.h"
#include "store/date_key.h"
#include "store/dates.h"

#include <cctype>
#include <string>

HWND main_frame = 0;
HWND monthly_view = 0;
HWND weekly_view = 0;
HWND select_day_dialog = 0;
bool wide_screen = false;
int16_t start_month = 1;

view_calls view_links;

void bring_view_forward(HWND frame, HWND focus)
{
    WinShowWindow(frame, TRUE);
    WinSetFocus(HWND_DESKTOP, focus);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_RESTORE);
}

namespace {

std::string upper_case(const char *text)
{
    std::string upper = text;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace

bool search_command(HWND window, USHORT id, char *search_text)
{
    switch (id) {
    case CMD_FIND:
        if (view_links.search_prompt && view_links.search_prompt(window, search_text) && view_links.find_text)
            view_links.find_text("00000000", upper_case(search_text).c_str(), 1);
        return true;
    case CMD_FIND_NEXT:
        if (view_links.find_text && view_links.last_hit_key)
            view_links.find_text(view_links.last_hit_key().c_str(), upper_case(search_text).c_str(), 0);
        DosBeep(20000, 10);
        return true;
    case CMD_SET_SEARCH_TEXT:
        if (view_links.search_prompt)
            view_links.search_prompt(window, search_text);
        return true;
    }
    return false;
}

void load_todays_alarms(bool notes)
{
    if (!view_links.load_alarms)
        return;
    // A clock that cannot be read keeps the day we had.
    refresh_today();
    int32_t midnight = sundry_dates_to_time_t(static_cast<int16_t>(today.tm_mon + 1),
                                              static_cast<int16_t>(today.tm_mday),
                                              static_cast<int16_t>(today.tm_year), 0, 0);
    view_links.load_alarms(date_key(midnight).c_str());
    view_links.load_alarms(date_key(today.tm_wday + 1).c_str());
    if (notes)
        view_links.load_alarms(date_key(REMEMBER_KEY).c_str());
}
