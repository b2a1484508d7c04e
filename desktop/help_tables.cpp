/*
 * Binds help panels to the program's windows and menu items in one constant table, which is
 * registered with the platform layer under HELP_TABLE.
 */
#include "desktop/help_tables.h"

#include "desktop/about_dialog.h"
#include "desktop/daily_view.h"
#include "desktop/main_window.h"
#include "desktop/month_view.h"
#include "desktop/week_view.h"
#include "platform/pm/resources.h"

namespace {

// Panels of the help library.
constexpr USHORT MAIN_PANEL = 1502, MONTHLY_PANEL = 1503, WEEKLY_PANEL = 1504, DAILY_PANEL = 1505, FILE_PANEL = 1506,
                 SEARCH_PANEL = 1507, KEYS_PANEL = 1508;

// Each row gives a window id, the items with a panel of their own, and the window's general panel.
// An empty item list leaves just the general panel; the about box shares the main window's.
const HelpTableTemplate help_table = {
    {MAIN_FRAME_ID,
     {{MENU_FILE, FILE_PANEL},
      {CMD_OPEN, FILE_PANEL},
      {CMD_SAVE, FILE_PANEL},
      {CMD_DELETE_NOTES_ICONS, FILE_PANEL},
      {CMD_DELETE_ALL_ICONS, FILE_PANEL},
      {MENU_SEARCH, SEARCH_PANEL},
      {CMD_FIND_TODAY, SEARCH_PANEL},
      {CMD_FIND_ALL, SEARCH_PANEL},
      {CMD_FIND_CURRENT_MONTH, SEARCH_PANEL},
      {MENU_MONTH, KEYS_PANEL},
      {MENU_EXIT, KEYS_PANEL}},
     MAIN_PANEL},
    {static_cast<USHORT>(MONTHLY_VIEW_TEMPLATE), {}, MONTHLY_PANEL},
    {static_cast<USHORT>(WEEKLY_VIEW_TEMPLATE), {}, WEEKLY_PANEL},
    {DAILY_VIEW_FRAME, {}, DAILY_PANEL},
    {ABOUT_FRAME, {}, MAIN_PANEL},
};

} // namespace

void register_help_tables() { pm_register_help_table(HELP_TABLE, &help_table); }
