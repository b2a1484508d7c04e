// Dialogs loaded from templates, their units, and the modal loop.
#include "internal.h"
#include <QApplication>
#include <QFont>
#include <QFontMetrics>

namespace pm {

void repost_quit(const QMSG &m);

const QFont &dialog_font(const Window *w)
{
    if (w && w->font)
        return *w->font;
    static QFont *system_font = nullptr;
    if (!system_font)
        system_font = new QFont(QApplication::font());
    return *system_font;
}

// PM's dialog units: x a quarter of the average character width, y an
// eighth of the character height of the dialog's font.
int du_x(const Window *w, LONG units)
{
    QFontMetrics fm(dialog_font(w));
    return (int)((int64_t)units * fm.averageCharWidth() / 4);
}

int du_y(const Window *w, LONG units)
{
    QFontMetrics fm(dialog_font(w));
    return (int)((int64_t)units * fm.height() / 8);
}

} // namespace pm

using namespace pm;

LONG pm_dialog_units_x(HWND dialog, LONG units) { return du_x(win(dialog), units); }
LONG pm_dialog_units_y(HWND dialog, LONG units) { return du_y(win(dialog), units); }

HWND WinCreateDlg(HWND parent, HWND owner, PFNWP proc, const DlgTemplate *t, void *create_params)
{
    if (!t)
        return 0;
    bool has_client = false;
    for (const auto &it : t->items)
        if (it.id == FID_CLIENT)
            has_client = true;
    frame_prepare(t->fcf, (t->fcf & FCF_MENU) ? t->menu : nullptr);
    HWND h = WinCreateWindow(parent, WC_FRAME, t->title ? t->title : "", t->style & ~WS_VISIBLE, 0, 0, 0, 0, owner,
                             HWND_TOP, t->id, nullptr, nullptr);
    Window *f = win(h);
    if (!f)
        return 0;
    f->dialog = true;
    f->words.resize(std::max<size_t>(f->words.size(), 46)); // date words, as class windows have
    f->has_client = has_client;
    if (t->font) {
        QFont font = QApplication::font();
        if (font_from_name(t->font, font))
            f->font = new QFont(font);
    }
    // A frame with a client is a standard frame; without one it is a
    // dialog, whose default handling is the default dialog procedure.
    if (proc)
        f->proc = proc;
    else if (!has_client)
        f->proc = WinDefDlgProc;
    LONG fx = du_x(f, t->x), fy = du_y(f, t->y);
    LONG fcx = du_x(f, t->x + t->cx) - fx, fcy = du_y(f, t->y + t->cy) - fy;
    WinSetWindowPos(h, 0, fx, fy, fcx, fcy, SWP_MOVE | SWP_SIZE);
    if (t->icon && (t->fcf & FCF_ICON)) {
        f->icon = WinLoadPointer(HWND_DESKTOP, 0, t->icon);
        frame_update_icon(*f);
    }
    if (proc)
        call_proc(f, WM_CREATE, 0, (MPARAM)create_params);
    if (!(f = win(h)))
        return 0;

    LONG prev_cx = 0, prev_cy = 0;
    for (const auto &it : t->items) {
        LONG cx = it.cx == AS_ABOVE ? prev_cx : it.cx;
        LONG cy = it.cy == AS_ABOVE ? prev_cy : it.cy;
        prev_cx = cx;
        prev_cy = cy;
        int x = du_x(f, it.x), y = du_y(f, it.y);
        int pcx, pcy;
        if (cx == AUTO)
            pcx = QFontMetrics(dialog_font(f)).horizontalAdvance(mnemonic_text(it.text ? it.text : "").remove('&')) + 4;
        else
            pcx = du_x(f, it.x + cx) - x;
        if (cy == AUTO)
            pcy = QFontMetrics(dialog_font(f)).height() + 2;
        else
            pcy = du_y(f, it.y + cy) - y;
        ULONG style = it.style | (it.hidden ? 0 : WS_VISIBLE);
        HWND c = WinCreateWindow(h, it.cls, it.text ? it.text : "", style, x, y, pcx, pcy, h, HWND_TOP, it.id, nullptr,
                                 nullptr);
        if (Window *cw = win(c); cw && cw->widget && f->font)
            cw->widget->setFont(*f->font);
        // An entry field's margin lies around the rectangle the template
        // gives (one line of text high), as on PM.
        if (Window *cw = win(c); cw && cw->widget && (cw->style & ES_MARGIN) && cw->cls == find_class(WC_ENTRYFIELD)) {
            LONG m = std::max<LONG>(0, (cw->widget->sizeHint().height() - pcy + 1) / 2);
            if (m > 0)
                WinSetWindowPos(c, 0, x - m, y - m, pcx + 2 * m, pcy + 2 * m, SWP_MOVE | SWP_SIZE);
        }
        if (!(f = win(h)))
            return 0;
    }
    frame_format(*f);

    HWND first = 0;
    for (HWND c : f->children)
        if (Window *cw = win(c); cw && cw->widget && cw->widget->focusPolicy() != Qt::NoFocus &&
                                 cw->id != FID_TITLEBAR && cw->id != FID_SYSMENU && cw->id != FID_MENU &&
                                 cw->id != FID_MINMAX) {
            first = c;
            break;
        }
    MRESULT r = 0;
    if (proc)
        r = call_proc(f, WM_INITDLG, MPFROMHWND(first), (MPARAM)create_params);
    else if (has_client)
        r = send(WinWindowFromID(h, FID_CLIENT), WM_INITDLG, MPFROMHWND(first), (MPARAM)create_params);
    if (!(f = win(h)))
        return 0;
    // An answer of FALSE leaves the focus to the layer.
    if (!r && first && !is_descendant(WinQueryFocus(HWND_DESKTOP), h))
        WinSetFocus(HWND_DESKTOP, first);
    if ((t->style & WS_VISIBLE) && !f->dismissed)
        WinShowWindow(h, TRUE);
    return h;
}

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE, ULONG id, void *create_params)
{
    return WinCreateDlg(parent, owner, proc, find_dialog_template(id), create_params);
}

ULONG WinProcessDlg(HWND dialog)
{
    Window *d = win(dialog);
    if (!d)
        return DID_ERROR;
    // Dismissed already (while it was initialised): nothing to wait for.
    if (d->dismissed)
        return d->result;
    d->result = DID_ERROR;
    // The owner stays usable (its menu too); the dialog keeps its place
    // in front of it.
    WinShowWindow(dialog, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, dialog);
    if (!is_descendant(WinQueryFocus(HWND_DESKTOP), dialog))
        WinSetFocus(HWND_DESKTOP, dialog);
    modal_enter();
    QMSG m;
    while ((d = win(dialog)) && !d->dismissed) {
        if (!WinGetMsg(0, &m, 0, 0, 0)) {
            // The quit ends the dialog and stays for the outer loop.
            repost_quit(m);
            break;
        }
        WinDispatchMsg(0, &m);
    }
    modal_leave();
    d = win(dialog);
    return d ? d->result : DID_ERROR;
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, ULONG id, void *create_params)
{
    HWND focus_before = WinQueryFocus(HWND_DESKTOP);
    HWND d = WinLoadDlg(parent, owner, proc, hmod, id, create_params);
    if (!d)
        return DID_ERROR;
    ULONG r = WinProcessDlg(d);
    HWND focus_after = WinQueryFocus(HWND_DESKTOP);
    bool took_focus = !win(focus_after) || is_descendant(focus_after, d);
    WinDestroyWindow(d);
    // As on the platform, the window that had the focus before a dialog
    // that ends with it gets it back: the keyboard goes on where it was.
    if (took_focus && win(focus_before) && WinIsWindowVisible(focus_before)) {
        if (HWND top = top_level_window(focus_before))
            WinSetActiveWindow(HWND_DESKTOP, top);
        WinSetFocus(HWND_DESKTOP, focus_before);
    }
    return r;
}

BOOL WinDismissDlg(HWND dialog, ULONG result)
{
    Window *d = win(dialog);
    if (!d)
        return FALSE;
    d->dismissed = true;
    d->result = result;
    WinShowWindow(dialog, FALSE);
    return TRUE;
}
