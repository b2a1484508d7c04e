// The Daily View Configuration dialog: the width, length and lower left
// corner of the daily views, kept in the profile as typed.
#include "desktop/daily_view.h"
#include "desktop/settings.h"
#include "desktop/settings_dialogs.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/pm/resources.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

// Limits in characters as typed; buffers are one larger for the closing null.
constexpr LONG LOCATION_LIMIT = 255;
constexpr LONG SIZE_LIMIT = 143;

const DlgTemplate daily_size_template{
    SMALL_DIALOG_FRAME,
    "Daily View Configuration",
    77,
    26,
    220,
    80,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {LOCATION_LABEL, WC_STATIC, 6, 42, 88, 8, "Lower Left Location", SS_TEXT},
        {WIDTH_LABEL, WC_STATIC, 6, 30, AS_ABOVE, AS_ABOVE, "Daily View Width", SS_TEXT},
        {LENGTH_LABEL, WC_STATIC, 6, 18, AS_ABOVE, AS_ABOVE, "Daily View Length", SS_TEXT},
        {LOCATION_FIELD, WC_ENTRYFIELD, 90, 40, 60, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {WIDTH_FIELD, WC_ENTRYFIELD, 90, 30, AS_ABOVE, AS_ABOVE, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {LENGTH_FIELD, WC_ENTRYFIELD, 90, 18, AS_ABOVE, AS_ABOVE, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {DID_OK, WC_BUTTON, 6, 3, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {DID_CANCEL, WC_BUTTON, 50, 3, AS_ABOVE, AS_ABOVE, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
    },
};

// Fills a field from the profile, or from the default for the screen when the key is absent: with
// no width stored, a wide screen shows "325" and another "275". The one buffer is sized by the
// larger limit and so serves all the fields.
void show_setting(HWND dialog, USHORT field, const char *key, const char *wide, const char *narrow, LONG limit)
{
    char text[LOCATION_LIMIT + 1];
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, key, wide_screen ? wide : narrow, text, sizeof text);
    // Keeps typed text within the buffers that accept reads into: 143 characters and a null fill
    // the 144 bytes of a width.
    WinSendDlgItemMsg(dialog, field, EM_SETTEXTLIMIT, MPFROMSHORT(limit), 0);
    WinSetDlgItemText(dialog, field, text);
}

MRESULT initialise(HWND dialog)
{
    show_setting(dialog, LENGTH_FIELD, "DAILY_VIEW_LENGTH", "425", "350", SIZE_LIMIT);
    show_setting(dialog, WIDTH_FIELD, "DAILY_VIEW_WIDTH", "325", "275", SIZE_LIMIT);
    show_setting(dialog, LOCATION_FIELD, "DAILY_VIEW_LOCATION", "400", "135", LOCATION_LIMIT);
    return FALSE;
}

// Only the first character is tested: "3x" is taken and stored as typed.
bool begins_with_digit(const char *text) { return std::isdigit(static_cast<unsigned char>(text[0])) != 0; }

// The location's decimal value; one too large for a position is held at
// the largest one, so it cannot wrap round to a negative place.
int16_t location_value(const char *text)
{
    // Reading stops at the first character that is no digit, so "3x" gives 3. "99999" gives 32767,
    // and a number too large for a long is held by strtol at its own maximum and ends at 32767
    // too. The caller has checked for a leading digit, so no negative value arrives.
    long value = std::strtol(text, nullptr, 10);
    return static_cast<int16_t>(value > SHRT_MAX ? SHRT_MAX : value);
}

MRESULT accept(HWND dialog)
{
    char location[LOCATION_LIMIT + 1], width[SIZE_LIMIT + 1], length[SIZE_LIMIT + 1];
    WinQueryDlgItemText(dialog, LOCATION_FIELD, sizeof location, location);
    WinQueryDlgItemText(dialog, WIDTH_FIELD, sizeof width, width);
    WinQueryDlgItemText(dialog, LENGTH_FIELD, sizeof length, length);
    // All three are tested before the first write, so a refused entry leaves the profile and the
    // position unchanged, and the dialog stays open for another try.
    if (!begins_with_digit(location) || !begins_with_digit(width) || !begins_with_digit(length)) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return 0;
    }
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "DAILY_VIEW_WIDTH", width);
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "DAILY_VIEW_LENGTH", length);
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "DAILY_VIEW_LOCATION", location);
    // One number serves both directions: "400" puts the corner 400 from the left and 400 from the
    // bottom. The position is also updated in memory, whereas width and length go to the profile
    // only.
    daily_view_x = daily_view_y = location_value(location);
    WinDismissDlg(dialog, TRUE);
    return TRUE;
}

} // namespace

MRESULT DAILYSIZEWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initialise(dialog);
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            return accept(dialog);
        case DID_CANCEL:
            WinPostMsg(dialog, WM_CLOSE, 0, 0);
            WinDismissDlg(dialog, TRUE);
            return TRUE;
        }
        // Stops other commands from reaching WinDefDlgProc, which would dismiss the dialog.
        return 0;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void open_daily_view_configuration(HWND owner)
{
    WinDlgBox(HWND_DESKTOP, owner, DAILYSIZEWNDPROC, 0, DAILY_VIEW_CONFIGURATION_TEMPLATE, nullptr);
}

// Must run before the dialog is opened, which finds the template by its number. The template is a
// namespace constant, so the address stays valid for the whole run.
void register_daily_size_dialog() { pm_register_dialog(DAILY_VIEW_CONFIGURATION_TEMPLATE, &daily_size_template); }
