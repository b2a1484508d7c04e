// The font dialog: one line per font of the system in the form
// "10.Courier-(9 X 16 )"; Select keeps the line as the daily views' font.
#include "desktop/daily_view.h"
#include "desktop/settings.h"
#include "desktop/settings_dialogs.h"
#include "desktop/tovin.h"
#include "platform/pm/resources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Zero-based position in the font list, kept between openings so that the dialog comes up with the
// last choice selected; it starts on the first font.
int16_t font_selection = 0;

namespace {

// The list lines are built at the size of the buffer they are later copied back into, so a
// selected line fits there with its NUL.
constexpr size_t LINE_SIZE = sizeof daily_view_font;

// The metrics records between the dialog's initialisation and its end.
FONTMETRICS *font_metrics = nullptr;

// Ten units taller than the heading needs, so the title bar of this
// layer's dialog font leaves the heading in view.
const DlgTemplate font_template{
    FONT_FRAME,
    "Available Fonts",
    80,
    57,
    150,
    116,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {FONT_LIST, WC_LISTBOX, 5, 23, 140, 67, "", WS_TABSTOP},
        {DID_OK, WC_BUTTON, 6, 4, 38, 12, "Select", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {DID_CANCEL, WC_BUTTON, 56, 4, AS_ABOVE, AS_ABOVE, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
        {FONT_HELP_BUTTON, WC_BUTTON, 106, 4, AS_ABOVE, AS_ABOVE, "Help", BS_PUSHBUTTON | BS_HELP | WS_TABSTOP},
        {FONT_HEADING, WC_STATIC, 27, 95, 96, 7, "Select a Face Name", SS_TEXT | DT_CENTER},
    },
};

// Resetting the pointer lets this run twice, or before anything was allocated, since free accepts
// null.
void free_metrics()
{
    std::free(font_metrics);
    font_metrics = nullptr;
}

// Select, Cancel, a list choice and close all come through here, so the metrics do not outlive the
// dialog. The result is TRUE for Cancel too; open_font_dialog ignores it.
void end_dialog(HWND dialog)
{
    free_metrics();
    WinDismissDlg(dialog, TRUE);
}

} // namespace

// Nominal point sizes are in tenths of a point: 100 with an average width of 9 and a line height
// of 16 gives "10.Courier-(9 X 16 )", and 105 also shows as 10, since the division drops the rest.
// Outline fonts scale, so they show no cell size. A line too long for the buffer is cut.
void font_line(const FONTMETRICS &font, char *line, size_t size)
{
    if (font.fsDefn & FM_DEFN_OUTLINE)
        snprintf(line, size, "%d.%s-(outline)", font.sNominalPointSize / 10, font.szFacename);
    else
        snprintf(line, size, "%d.%s-(%ld X %ld )", font.sNominalPointSize / 10, font.szFacename,
                 (long)font.lAveCharWidth, (long)font.lMaxBaselineExt);
}

MRESULT fill_font_list(HWND dialog)
{
    HPS hps = WinGetPS(dialog);
    LONG none = 0;
    // Asking for zero fonts returns how many there are, which sizes the array; the second call
    // fills it and sets count to the number returned, which the loop then runs on. A negative
    // count, meaning an error, leaves the list empty.
    LONG count = GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, nullptr, &none, sizeof(FONTMETRICS), nullptr);
    free_metrics();
    font_metrics = count > 0 ? static_cast<FONTMETRICS *>(std::calloc(count, sizeof(FONTMETRICS))) : nullptr;
    if (count > 0 && !font_metrics) {
        WinReleasePS(hps);
        return 1;
    }
    if (count > 0)
        GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, nullptr, &count, sizeof(FONTMETRICS), font_metrics);
    HWND list = WinWindowFromID(dialog, FONT_LIST);
    char line[LINE_SIZE];
    for (LONG i = 0; i < count; ++i) {
        font_line(font_metrics[i], line, sizeof line);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    }
    // This has to follow the inserts, as the position refers to lines already in the list.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(font_selection), MPFROMSHORT(TRUE));
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(font_selection), 0);
    WinReleasePS(hps);
    return 0;
}

void select_font(HWND dialog)
{
    HWND list = WinWindowFromID(dialog, FONT_LIST);
    font_selection = static_cast<int16_t>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
    if (font_selection != LIT_NONE)
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(font_selection, sizeof daily_view_font),
                   MPFROMP(daily_view_font));
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "FONT", daily_view_font);
}

MRESULT FONTTESTDLGLISTFONTS(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return fill_font_list(dialog);
    case WM_CONTROL:
        // LN_ENTER reports a double-click or Enter on a list line and acts like Select.
        if (SHORT1FROMMP(mp1) == FONT_LIST && SHORT2FROMMP(mp1) == LN_ENTER) {
            select_font(dialog);
            end_dialog(dialog);
            return 0;
        }
        break;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            select_font(dialog);
            end_dialog(dialog);
            return 0;
        case DID_CANCEL:
            end_dialog(dialog);
            return 0;
        }
        break;
    case WM_CLOSE:
        end_dialog(dialog);
        return 0;
    case WM_HELP:
        return 0;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void open_font_dialog(HWND owner) { WinDlgBox(HWND_DESKTOP, owner, FONTTESTDLGLISTFONTS, 0, FONT_TEMPLATE, nullptr); }

void register_font_dialog() { pm_register_dialog(FONT_TEMPLATE, &font_template); }
