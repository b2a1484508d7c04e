#include "desktop/about_dialog.h"

#include "desktop/icons.h"
#include "desktop/view_links.h"
#include "platform/pm/resources.h"

namespace {

const DlgTemplate about_template{
    ABOUT_FRAME,
    "About",
    77,
    26,
    320,
    150,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {ABOUT_TEXT, WC_STATIC, 6, 38, 300, 8, "TOVIN for Linux 1.0, the personal appointment calendar",
         SS_TEXT | DT_CENTER},
        {ABOUT_TEXT, WC_STATIC, 6, 28, 300, 8, "Copyright (C) the TOVIN for Linux developers", SS_TEXT | DT_CENTER},
        {ABOUT_TEXT, WC_STATIC, 6, 18, 300, 8, "Use F1 to receive context sensitive help.", SS_TEXT | DT_CENTER},
        {DID_OK, WC_BUTTON, 6, 3, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {LOGO_BUTTON, WC_BUTTON, 120, 48, 30, 30, "go", BS_USERBUTTON | BS_NOPOINTERFOCUS},
    },
};

} // namespace

void register_about_dialog() { pm_register_dialog(ABOUT_TEMPLATE, &about_template); }

ULONG draw_logo_bitmap(HPS hps, ULONG state)
{
    // The same id serves the system bitmap lookup and, when that yields nothing, the load from the
    // resources.
    ULONG id = wide_screen ? WIDE_LOGO_BITMAP : LOGO_BITMAP;
    HBITMAP bitmap = WinGetSysBitmap(HWND_DESKTOP, id);
    if (!bitmap)
        bitmap = GpiLoadBitmap(memory_ps, 0, id, 0, 0);
    POINTL origin{0, 0};
    WinDrawBitmap(hps, bitmap, nullptr, &origin, CLR_PINK, CLR_GREEN, state ? DBM_INVERT : DBM_NORMAL);
    GpiDeleteBitmap(bitmap);
    return id;
}

MRESULT ABOUTWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_OK) {
            WinDismissDlg(dialog, 0);
            return TRUE;
        }
        // Other command ids end here and do not reach WinDefDlgProc.
        return FALSE;
    case WM_CONTROL:
        if (SHORT2FROMMP(mp1) == BN_PAINT) {
            auto *button = static_cast<USERBUTTON *>(PVOIDFROMMP(mp2));
            // Changes to the pressed state reach the logo through BDS_HILITED, which turns into
            // DBM_INVERT.
            if (button)
                draw_logo_bitmap(button->hps, button->fsState & BDS_HILITED);
            return TRUE;
        }
        return FALSE;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void open_about_dialog(HWND owner) { WinDlgBox(HWND_DESKTOP, owner, ABOUTWNDPROC, 0, ABOUT_TEMPLATE, nullptr); }
