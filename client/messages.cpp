/*
 * Sounds three tones and then shows a text, either in a modal box that holds the caller until it
 * is dismissed or in a response window that stays open while work goes on. Both paths also append
 * to shown, and response windows to opened; neither list is ever shortened. MsgDlgProc runs the
 * response windows and picks their heading from help_on and curr_req while the window is being
 * created, so both must be right before display_message is called.
 */
#include "client/messages.h"

#include "client/client_state.h"
#include "client/tovinas.h"
#include "platform/kernel/sound.h"
#include "platform/pm/pm.h"
#include "platform/pm/resources.h"

#include <string>

namespace {

std::vector<HWND> opened;
std::vector<ShownMessage> shown;

void three_tones()
{
    DosBeep(1000, 80);
    DosBeep(500, 40);
    DosBeep(1000, 80);
}

const DlgTemplate response_tmpl{
    DLG_RESPONSE,
    "Response",
    0,
    0,
    280,
    198 + TITLE_ROOM,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    WS_VISIBLE,
    {
        {RESPONSE_HEADING, WC_STATIC, 8, 184, 264, 9, "Response from calendar server at ", DT_CENTER},
        {RESPONSE_SERVER, WC_STATIC, 8, 174, 264, 9, "", DT_CENTER},
        {RESPONSE_TEXT, WC_MLE, 8, 28, 264, 142, "No result",
         MLS_READONLY | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL},
        {RESPONSE_OK, WC_BUTTON, 60, 6, 60, 14, "Ok", BS_PUSHBUTTON | BS_DEFAULT},
        {RESPONSE_COPY, WC_BUTTON, 150, 6, 80, 14, "Copy to Clipbrd", BS_PUSHBUTTON},
    }};

} // namespace

void register_message_templates() { pm_register_dialog(DLG_RESPONSE, &response_tmpl); }

void display_error(std::string_view message)
{
    three_tones();
    std::string text(message);
    // Recorded before the box opens, because WinMessageBox does not return until the user answers
    // it.
    shown.push_back({0, text});
    WinMessageBox(HWND_DESKTOP, Clhwnd, text.c_str(), szClientClass, 0, MB_OK | MB_INFORMATION | MB_APPLMODAL);
}

void display_message(std::string_view buffer, HWND hwnd)
{
    // Each window opens 20 to the right of the last and 20 above it. From (150, 0) the first lands
    // at (170, 20) and the tenth at (350, 200); the eleventh would reach 220, so both values go
    // back to 150.
    TOVIN_ix += 20;
    TOVIN_iy += 20;
    if (TOVIN_iy > 200)
        TOVIN_ix = TOVIN_iy = 150;
    three_tones();
    std::string text(buffer);
    // WM_INITDLG runs inside WinLoadDlg, so the address of this local string is still good when
    // MsgDlgProc reads it.
    HWND window = WinLoadDlg(HWND_DESKTOP, hwnd, MsgDlgProc, 0, DLG_RESPONSE, &text);
    if (!window)
        return;
    opened.push_back(window);
    shown.push_back({window, text});
    WinSetWindowPos(window, HWND_TOP, TOVIN_ix, TOVIN_iy, 0, 0, SWP_MOVE | SWP_ZORDER);
}

const std::vector<HWND> &response_windows() { return opened; }
const std::vector<ShownMessage> &shown_messages() { return shown; }

MRESULT MsgDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: {
        if (help_on) {
            WinSetDlgItemText(hwnd, RESPONSE_HEADING, "Help Message");
            WinSetDlgItemText(hwnd, RESPONSE_SERVER, "");
        } else {
            std::string server = curr_req >= 0 && curr_req < MAX_PERSONS ? szHosts[curr_req] : "";
            WinSetDlgItemText(hwnd, RESPONSE_SERVER, server.c_str());
        }
        HWND text = WinWindowFromID(hwnd, RESPONSE_TEXT);
        auto *given = static_cast<const std::string *>(PVOIDFROMMP(mp2));
        WinSetWindowText(text, given ? given->c_str() : "");
        return 0;
    }
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case RESPONSE_OK:
        case DID_CANCEL:
            WinDestroyWindow(hwnd);
            return 0;
        case RESPONSE_COPY: {
            HWND text = WinWindowFromID(hwnd, RESPONSE_TEXT);
            auto first = (LONG)WinSendMsg(text, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINSEL), 0);
            auto last = (LONG)WinSendMsg(text, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL), 0);
            // Equal ends mean that nothing is marked; the text is then selected from its start so
            // that the copy has something to take.
            if (first == last)
                WinSendMsg(text, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(64000));
            WinSendMsg(text, MLM_COPY, 0, 0);
            return 0;
        }
        }
        return 0;
    case WM_CLOSE:
        WinDestroyWindow(hwnd);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
