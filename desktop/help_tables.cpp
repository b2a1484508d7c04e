#include "desktop/help_tables.h"

#include "desktop/about_dialog.h"
#include "desktop/daily_view.h"
#include "desktop/main_window.h"
#include "desktop/month_view.h"
#include "desktop/week_view.h"
#include "platform/pm/resources.h"

namespace {

// Panels of the help library.
constexpr USHORT MAIN_PANEL = 1502, MONTHLY_PANEL = 1503, WEEKLY_PANEL = 1504, DAILY_PANEL = 1505,
                 FILE_PANEL = 1506, SEARCH_PANEL = 1507, KEYS_PANEL = 1508;

const HelpTableTemplate help_table = {
    {MAIN_FRAME_ID,
     {{600, FILE_PANEL}, {602, FILE_PANEL}, {603, FILE_PANEL}, {609, FILE_PANEL}, {811, FILE_PANEL},
      {620, SEARCH_PANEL}, {624, SEARCH_PANEL}, {625, SEARCH_PANEL}, {626, SEARCH_PANEL}, {729, KEYS_PANEL},
      {650, KEYS_PANEL}},
     MAIN_PANEL},
    {static_cast<USHORT>(MONTHLY_VIEW_TEMPLATE), {}, MONTHLY_PANEL},
    {static_cast<USHORT>(WEEKLY_VIEW_TEMPLATE), {}, WEEKLY_PANEL},
    {DAILY_VIEW_FRAME, {}, DAILY_PANEL},
    {808, {}, MAIN_PANEL},
};

} // namespace

void register_help_tables() { pm_register_help_table(HELP_TABLE, &help_table); }
