// The default window procedure.
#include "internal.h"

using namespace pm;

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *w = win(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_CLOSE:
        // Closing a plain window ends the message loop.
        WinPostMsg(hwnd, WM_QUIT, 0, 0);
        return 0;
    case WM_PAINT: {
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        WinEndPaint(hps);
        return 0;
    }
    case WM_CHAR: {
        USHORT kc = SHORT1FROMMP(mp1);
        USHORT vk = SHORT2FROMMP(mp2);
        // F10 (or Alt pressed and released alone) puts the frame's menu
        // into menu mode.
        bool f10 = (kc & KC_VIRTUALKEY) && vk == VK_F10 && !(kc & KC_KEYUP);
        bool alt = (kc & KC_VIRTUALKEY) && vk == VK_ALT && (kc & KC_KEYUP) && !(kc & KC_PREVDOWN);
        if (f10 || alt) {
            if (Window *f = frame_of(w)) {
                if (HWND menu = WinWindowFromID(f->hwnd, FID_MENU)) {
                    WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE), 0);
                    return TRUE;
                }
            }
        }
        return FALSE;
    }
    case WM_CONTROLPOINTER:
        return mp2;
    case WM_SAVEAPPLICATION:
        // A frame tells its client.
        if (is_frame(w) && w->has_client)
            return WinSendMsg(WinWindowFromID(hwnd, FID_CLIENT), msg, mp1, mp2);
        return 0;
    }
    return 0;
}
