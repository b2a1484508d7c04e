/*
 * Reads the lasting settings from the user profile into global flags and texts. The two flags
 * offer their present value as the default, so a missing key leaves them unchanged.
 */
#include "desktop/settings.h"

#include "desktop/daily_view.h"
#include "desktop/month_cells.h"
#include "platform/pm/pm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char editor_name[100] = "e";

namespace {

constexpr ULONG SETTING_SIZE = 200;

void read_setting(const char *key, const char *def, char (&text)[SETTING_SIZE])
{
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, key, def, text, SETTING_SIZE);
}

} // namespace

bool monthly_view_switched_off()
{
    char text[100];
    // With "Yes" as the default, a missing key leaves the monthly view on.
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "Monthly_View", "Yes", text, sizeof text);
    return text[0] == 'N' || text[0] == 'n';
}

void read_settings()
{
    char text[SETTING_SIZE];
    read_setting("PAINTDAY", monthly_paint ? "1" : "0", text);
    monthly_paint = atoi(text) != 0;
    read_setting("DAILYVIEWCOLORING", daily_view_coloring ? "1" : "0", text);
    daily_view_coloring = atoi(text) != 0;
    read_setting("FONT", "", text);
    // An empty font keeps the one already set.
    if (text[0])
        snprintf(daily_view_font, sizeof daily_view_font, "%s", text);
    read_setting("EDITOR", "e", text);
    if (text[0]) {
        // At most 99 characters are copied, which leaves room for the closing zero.
        size_t n = strnlen(text, sizeof editor_name - 1);
        memcpy(editor_name, text, n);
        editor_name[n] = '\0';
    }
}
