/*
 * Shows a text file in a modal dialog. view_text_file hands the path over as the creation
 * parameter, WM_INITDLG gets it back in mp2, and show_file copies the file into the edit control.
 * register_viewer must run first, because WinDlgBox names the template only by its number.
 */
#include "desktop/viewer.h"

#include "desktop/tovin.h"
#include "platform/kernel/files.h"
#include "platform/pm/resources.h"

#include <cstdio>
#include <cstring>

namespace {

const DlgTemplate viewer_template{
    VIEWER_TEMPLATE,
    "Viewer",
    77,
    26,
    220,
    80,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {VIEWER_TEXT, WC_MLE, 6, 28, 200, 40, "",
         MLS_READONLY | MLS_WORDWRAP | MLS_VSCROLL | MLS_HSCROLL | MLS_BORDER | WS_TABSTOP},
        {DID_OK, WC_BUTTON, 6, 3, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {DID_CANCEL, WC_BUTTON, 50, 3, 32, 12, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
    },
};

const char viewer_font[] = "8.Helv";

void show_file(HWND dialog, const char *path)
{
    HWND text = WinWindowFromID(dialog, VIEWER_TEXT);
    // The face may not be there; the control then keeps its own font.
    WinSetPresParam(text, PP_FONTNAMESIZE, sizeof viewer_font, viewer_font);
    FILE *file = path ? kernel_fopen(path, "r") : nullptr;
    if (!file)
        return;
    // The pointer changes only once the file is open, so the early return above cannot leave the
    // waiting pointer behind.
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    char piece[256];
    // fgets takes at most 255 characters at a time: a 600-character line goes in as 255, 255 and
    // 90, each inserted after the one before.
    while (fgets(piece, sizeof piece, file))
        WinSendMsg(text, MLM_INSERT, MPFROMP(piece), 0);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    fclose(file);
}

} // namespace

void register_viewer() { pm_register_dialog(VIEWER_TEMPLATE, &viewer_template); }

void view_text_file(HWND owner, const char *path)
{
    WinDlgBox(HWND_DESKTOP, owner, VIEWWNDPROC, 0, VIEWER_TEMPLATE, const_cast<char *>(path));
}

MRESULT VIEWWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        show_file(dialog, static_cast<const char *>(PVOIDFROMMP(mp2)));
        return (MRESULT)FALSE;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
        case DID_CANCEL:
            WinDismissDlg(dialog, FALSE);
            return (MRESULT)TRUE;
        }
        return (MRESULT)FALSE;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
