// The default dialog procedure: the dialog keyboard (Enter presses the
// default button, Esc cancels, Tab moves between controls), dismissal by
// commands, and the frame's own handling for the rest.
#include "internal.h"

namespace pm {

bool is_push_button(const Window *w);
bool is_default_button(const Window *w);

namespace {

bool takes_focus(const Window *c)
{
    if (!c || !c->widget || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED))
        return false;
    if (c->id == FID_TITLEBAR || c->id == FID_SYSMENU || c->id == FID_MENU || c->id == FID_MINMAX)
        return false;
    return c->widget->focusPolicy() & Qt::TabFocus;
}

void move_focus(Window *dlg, bool forward)
{
    std::vector<HWND> order;
    for (HWND c : dlg->children)
        if (takes_focus(win(c)))
            order.push_back(c);
    if (order.empty())
        return;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    auto it = std::find(order.begin(), order.end(), focus);
    size_t i = it == order.end() ? (forward ? order.size() - 1 : 0) : (size_t)(it - order.begin());
    i = forward ? (i + 1) % order.size() : (i + order.size() - 1) % order.size();
    WinSetFocus(HWND_DESKTOP, order[i]);
}

// Enter: the focused push button, else the default one.
HWND enter_button(Window *dlg)
{
    Window *f = win(WinQueryFocus(HWND_DESKTOP));
    if (f && f->parent == dlg->hwnd && is_push_button(f))
        return f->hwnd;
    for (HWND c : dlg->children)
        if (Window *cw = win(c); cw && is_default_button(cw) && !(cw->style & WS_DISABLED))
            return c;
    return 0;
}

} // namespace

} // namespace pm

using namespace pm;

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *d = win(hwnd);
    if (!d)
        return 0;
    switch (msg) {
    case WM_INITDLG:
        return FALSE;
    case WM_COMMAND:
        // A button's command ends the dialog with its id. Menu and
        // accelerator commands that the procedure leaves alone change
        // nothing: a modeless view must not vanish on a key.
        if (SHORT1FROMMP(mp2) == CMDSRC_PUSHBUTTON || SHORT1FROMMP(mp2) == CMDSRC_OTHER)
            WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE:
        WinDismissDlg(hwnd, DID_CANCEL);
        return 0;
    case WM_HELP:
        return frame_proc(hwnd, msg, mp1, mp2);
    case WM_CHAR: {
        USHORT kc = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
        if ((kc & KC_KEYUP) || !(kc & KC_VIRTUALKEY))
            return FALSE;
        switch (vk) {
        case VK_ESC:
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return TRUE;
        case VK_NEWLINE:
        case VK_ENTER:
            if (HWND b = enter_button(d)) {
                WinSendMsg(b, BM_CLICK, MPFROMSHORT(FALSE), 0);
                return TRUE;
            }
            return FALSE;
        case VK_TAB:
        case VK_BACKTAB:
            move_focus(d, vk == VK_TAB && !(kc & KC_SHIFT));
            return TRUE;
        }
        return frame_proc(hwnd, msg, mp1, mp2);
    }
    }
    return frame_proc(hwnd, msg, mp1, mp2);
}
