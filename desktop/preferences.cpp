// The Preferences dialog: its check boxes change the flags at once (and
// for the run only, unless Enter stores them), Enter stores the two
// painting flags and the editor command.
#include "desktop/daily_view.h"
#include "desktop/month_cells.h"
#include "desktop/options.h"
#include "desktop/settings.h"
#include "desktop/settings_dialogs.h"
#include "desktop/startup.h"
#include "desktop/tovin.h"
#include "platform/pm/resources.h"
#include "store/calendob.h"

#include <cstring>

namespace {

// BS_CHECKBOX does not change its own mark on a click, unlike the automatic style, so toggle has
// to set the mark itself.
constexpr ULONG CHECK_BOX = BS_CHECKBOX | WS_TABSTOP;
// One byte of editor_name is kept for the terminating null.
constexpr LONG EDITOR_LIMIT = sizeof editor_name - 1;

// PM measures y upward from the bottom, so the Editor row at 91 is the top one and the buttons at
// 4 the lowest. There is no WS_VISIBLE here: the dialog stays hidden until initialise shows it.
const DlgTemplate preferences_template{
    PREFERENCES_FRAME,
    "Preferences-Windows",
    5,
    53,
    361,
    136,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {EDITOR_LABEL, WC_STATIC, 6, 91, 30, 8, "Editor", SS_TEXT},
        {EDITOR_FIELD, WC_ENTRYFIELD, 40, 91, 100, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {SAVE_EACH_ADDITION_CHECK, WC_BUTTON, 6, 77, 110, 11, "Save after each Addition", CHECK_BOX},
        {MONTHLY_PAINT_CHECK, WC_BUTTON, 6, 63, 110, 11, "Monthly Paint", CHECK_BOX},
        {ROAMING_WINDOWS_CHECK, WC_BUTTON, 6, 49, 110, 11, "Roaming Windows", CHECK_BOX},
        {ONE_DAY_CHECK, WC_BUTTON, 6, 35, 110, 11, "Only display one day", CHECK_BOX},
        {DAILY_VIEW_COLORING_CHECK, WC_BUTTON, 6, 21, 110, 11, "Daily View coloring", CHECK_BOX},
        {PREFERENCES_ENTER_BUTTON, WC_BUTTON, 6, 4, 28, 12, "Enter", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {PREFERENCES_CANCEL_BUTTON, WC_BUTTON, 44, 4, 32, 12, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
    },
};

// The ids here must match those in flag_of, set_flag and the loop in initialise. A box missing
// from this list would have its clicks passed to the default procedure and would never change.
bool is_check_box(USHORT id)
{
    switch (id) {
    case SAVE_EACH_ADDITION_CHECK:
    case MONTHLY_PAINT_CHECK:
    case ROAMING_WINDOWS_CHECK:
    case ONE_DAY_CHECK:
    case DAILY_VIEW_COLORING_CHECK:
        return true;
    }
    return false;
}

// Reads the running flags rather than the profile, so the boxes also show what the command line
// has set. An id that is not a check box reads as false.
bool flag_of(USHORT id)
{
    switch (id) {
    case SAVE_EACH_ADDITION_CHECK:
        return CALENDOB_close_file_at_write != 0;
    case MONTHLY_PAINT_CHECK:
        return monthly_paint;
    case ROAMING_WINDOWS_CHECK:
        return roaming_windows;
    case ONE_DAY_CHECK:
        return one_day_mode;
    case DAILY_VIEW_COLORING_CHECK:
        return daily_view_coloring;
    }
    return false;
}

// The counterpart of flag_of; the change is in force as soon as this returns, without waiting for
// Enter. An unknown id is ignored.
void set_flag(USHORT id, bool on)
{
    switch (id) {
    case SAVE_EACH_ADDITION_CHECK:
        CALENDOB_close_file_at_write = on ? 1 : 0;
        break;
    case MONTHLY_PAINT_CHECK:
        monthly_paint = on;
        break;
    case ROAMING_WINDOWS_CHECK:
        roaming_windows = on;
        // The flag alone does not move the views; set_roaming is called for that, after the flag
        // already holds the new value.
        set_roaming(on);
        break;
    case ONE_DAY_CHECK:
        one_day_mode = on;
        break;
    case DAILY_VIEW_COLORING_CHECK:
        daily_view_coloring = on;
        break;
    }
}

// Replaces editor_name with the stored command, or "e" when the profile has none. The local buffer
// has the same size as editor_name, so the whole-array copy takes the terminating null along.
void read_editor_setting()
{
    char text[sizeof editor_name];
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "EDITOR", "e", text, sizeof text);
    memcpy(editor_name, text, sizeof editor_name);
}

MRESULT initialise(HWND dialog)
{
    read_editor_setting();
    // The field takes as much as the setting holds.
    WinSendDlgItemMsg(dialog, EDITOR_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(EDITOR_LIMIT), 0);
    WinSetDlgItemText(dialog, EDITOR_FIELD, editor_name);
    // Neither SWP_MOVE nor SWP_SIZE is given, so the four zeros are ignored and the template's
    // place and size stand.
    WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
    for (USHORT id : {SAVE_EACH_ADDITION_CHECK, MONTHLY_PAINT_CHECK, ROAMING_WINDOWS_CHECK, ONE_DAY_CHECK,
                      DAILY_VIEW_COLORING_CHECK})
        WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(flag_of(id) ? 1 : 0), 0);
    // TRUE tells PM that the procedure has dealt with the focus itself, so the default focus is
    // not set.
    return TRUE;
}

// Mark and flag change together: the old mark is read once, and its opposite goes both to the box
// and to set_flag.
void toggle(HWND dialog, USHORT id)
{
    bool marked = SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0)) != 0;
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(marked ? 0 : 1), 0);
    set_flag(id, !marked);
    // The views that came onto the desktop stay behind the dialog.
    if (id == ROAMING_WINDOWS_CHECK)
        WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
}

// Only Enter comes here. The save, roaming and one-day flags are not written, so they last no
// longer than the run.
void store_preferences(HWND dialog)
{
    // A one-character string: true gives '0' + 1, stored as "1", and false gives "0". The buffer
    // is used again for the second flag, its null staying in place.
    char digit[2] = {static_cast<char>('0' + (monthly_paint ? 1 : 0)), '\0'};
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "PAINTDAY", digit);
    digit[0] = static_cast<char>('0' + (daily_view_coloring ? 1 : 0));
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "DAILYVIEWCOLORING", digit);
    // The text is read straight into editor_name, so the running program has the new command as
    // well as the profile.
    WinQueryDlgItemText(dialog, EDITOR_FIELD, sizeof editor_name, editor_name);
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "EDITOR", editor_name);
}

} // namespace

MRESULT NOTEDIALOGPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initialise(dialog);
    case WM_CONTROL:
        // The low half of mp1 is the control's id and the high half its notification code. Other
        // notifications, such as those of the entry field, go on to the default procedure.
        if (SHORT2FROMMP(mp1) == BN_CLICKED && is_check_box(SHORT1FROMMP(mp1))) {
            toggle(dialog, SHORT1FROMMP(mp1));
            return 0;
        }
        break;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case PREFERENCES_ENTER_BUTTON:
            store_preferences(dialog);
            WinDismissDlg(dialog, TRUE);
            return TRUE;
        // Closes without storing, but boxes already clicked keep their effect, since set_flag
        // acted at each click and nothing here puts the old values back.
        case PREFERENCES_CANCEL_BUTTON:
            WinDismissDlg(dialog, TRUE);
            return TRUE;
        }
        break; // Esc comes as DID_CANCEL and closes the dialog there
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void open_preferences_dialog(HWND owner)
{
    WinDlgBox(HWND_DESKTOP, owner, NOTEDIALOGPROC, 0, PREFERENCES_TEMPLATE, nullptr);
}

void register_settings_dialogs()
{
    // The template is passed by address; it has static storage, so the pointer stays valid for the
    // whole run.
    pm_register_dialog(PREFERENCES_TEMPLATE, &preferences_template);
    register_daily_size_dialog();
    register_font_dialog();
}
