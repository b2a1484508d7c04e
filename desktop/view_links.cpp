/*
 * Maps a command id to a call into the search, daily, weekly, monthly, alarm or settings code, and
 * reports through the result whether the id was taken. The search text stays in the caller's
 * buffer, while the position of the last hit is kept behind last_hit_key() for both windows.
 * Loading alarms reads the clock into the shared `today` before any key is derived from it.
 */
#include "desktop/view_links.h"

#include "desktop/alarm_loader.h"
#include "desktop/alarm_view.h"
#include "desktop/daily_view.h"
#include "desktop/find_prompt.h"
#include "desktop/find_text.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/recurring_item.h"
#include "desktop/settings_dialogs.h"
#include "desktop/today.h"
#include "desktop/tovin.h"
#include "platform/kernel/sound.h"
#include "store/date_key.h"
#include "store/dates.h"

#include <cctype>
#include <string>

namespace {

// Works on a copy, so the buffer keeps the text as typed. toupper is undefined for negative
// values, hence the cast to unsigned char.
std::string upper_case(const char *text)
{
    std::string upper = text;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The main window's and the monthly view's search texts are both
// PROMPT_ANSWER_SIZE bytes.
bool search_prompt(HWND owner, char *search_text)
{
    // The cast gives the plain pointer its array size back, so a caller must pass a buffer of at
    // least PROMPT_ANSWER_SIZE bytes.
    return find_prompt(owner, SEARCH_PROMPT_TEMPLATE, *reinterpret_cast<char(*)[PROMPT_ANSWER_SIZE]>(search_text));
}

const char exit_question[] = "This function will exit TOVIN.To proceed, press 'Ok'. To cancel, press 'Cancel'. ";

} // namespace

bool view_command(HWND window, USHORT id, char *search_text)
{
    switch (id) {
    case CMD_FIND:
        if (search_prompt(window, search_text))
            find_text("00000000", upper_case(search_text).c_str(), 1);
        return true;
    case CMD_FIND_NEXT:
        find_text(last_hit_key().c_str(), upper_case(search_text).c_str(), 0);
        DosBeep(20000, 10);
        return true;
    case CMD_SET_SEARCH_TEXT:
        search_prompt(window, search_text);
        return true;
    case CMD_FIND_TODAY: {
        calendar_date now = local_date_now();
        // A date that fails the check opens nothing, yet the command still counts as handled.
        if (view_date_valid(now.month, now.day, now.year))
            open_daily_view(static_cast<int16_t>(now.month), static_cast<int16_t>(now.day),
                            static_cast<int16_t>(year_1900_of(now.year)));
        return true;
    }
    case CMD_WEEKLY:
        // WinSendMsg returns only after the message is handled, so the refill comes before the
        // view is brought forward.
        WinSendMsg(weekly_view, WM_REFILL, 0, 0);
        bring_view_forward(weekly_view, WinWindowFromID(weekly_view, FID_CLIENT));
        return true;
    case CMD_MONTHLY:
        bring_view_forward(monthly_view, monthly_view);
        return true;
    case CMD_CONFIGURATION:
        // The settings dialogs belong to the main frame, whoever asks.
        open_preferences_dialog(main_frame);
        return true;
    case CMD_RELOAD_ALARMS:
        load_todays_alarms(false);
        return true;
    case CMD_ALARM_VIEW:
        open_alarm_view(window);
        return true;
    case CMD_RECURRING_ITEMS:
        open_recurring_item_dialog(window);
        return true;
    }
    return false;
}

void ask_before_exit(HWND window)
{
    if (WinMessageBox(HWND_DESKTOP, window, exit_question, "", 0, MB_OKCANCEL) == MBID_OK)
        WinPostMsg(window, WM_QUIT, 0, 0);
}

void load_todays_alarms(bool notes)
{
    // A clock that cannot be read keeps the day we had.
    refresh_today();
    // tm_mon counts from 0, so March arrives as 2 and is passed as 3; tm_year already counts from
    // 1900.
    int32_t midnight = midnight_key(today.tm_mon + 1, today.tm_mday, today.tm_year);
    load_alarms(date_key(midnight).c_str());
    load_alarms(date_key(weekday_key(today.tm_wday)).c_str());
    if (notes)
        load_alarms(date_key(REMEMBER_KEY).c_str());
}
