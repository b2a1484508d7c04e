// Painting of windows drawn by their procedures. Each such window keeps a
// retained surface: WM_PAINT (WinBeginPaint) and a presentation space got
// outside a paint (WinGetPS) both draw onto it, and Qt shows it. So a cell
// painted from its parent's paint keeps what was drawn. A frame that only
// the frame procedure paints makes its surface when something else draws.
#include "gpi_internal.h"
#include <QPaintEvent>
#include <QPainter>

namespace pm {

namespace {
std::vector<QPointer<QWidget>> blits_pending;

// Dialogs and the buttons their owners draw start in the dialog's colour,
// other windows in the window colour; the frame procedure paints a frame
// in that colour too.
QColor starting_colour(const Window &w)
{
    bool dialog_face = (is_frame(&w) && w.dialog) || (w.cls && w.cls->name == "#3");
    return color_of(dialog_face ? SYSCLR_DIALOGBACKGROUND : SYSCLR_WINDOW, false);
}

// A frame that only the frame procedure paints shows one colour, so it
// is shown without a surface: the main window's would be some 400 KB of
// fresh memory to fill twice and copy at the first paint, almost all of it
// under the frame's controls and client. False when the frame needs a
// surface: another procedure paints it, or a part of it is to be painted
// in a colour other than the rest.
bool paint_flat(Window &w, QWidget *widget, const QRegion &exposed)
{
    if (w.proc != frame_proc || !w.surface.isNull() || w.painting)
        return false;
    QSize size(std::max<LONG>(w.cx, 1), std::max<LONG>(w.cy, 1));
    QRect whole(QPoint(0, 0), size);
    QColor now = starting_colour(w);
    if (w.flat_size != size) {
        // As a new surface would start.
        w.flat = now;
        w.flat_size = size;
        w.invalid = QRegion(whole);
    }
    if (!w.invalid.isEmpty() && w.update_enabled) {
        // What WM_PAINT would do: fill what is invalid with the colour.
        if (w.invalid.intersected(whole) == QRegion(whole))
            w.flat = now;
        else if (now != w.flat)
            return false;
        w.invalid = QRegion();
    }
    QPainter p(widget);
    for (const QRect &r : exposed)
        p.fillRect(r, w.flat);
    return true;
}
} // namespace

void ensure_surface(Window &w)
{
    QSize want(std::max<LONG>(w.cx, 1), std::max<LONG>(w.cy, 1));
    if (w.surface.size() == want)
        return;
    QImage img(want, QImage::Format_ARGB32_Premultiplied);
    if (w.surface.isNull() && w.flat_size == want) {
        img.fill(w.flat); // what the frame has shown so far
    } else {
        img.fill(starting_colour(w));
        w.invalid = QRegion(0, 0, want.width(), want.height());
    }
    w.flat_size = QSize();
    w.surface = img;
}

void paint_widget(Window &w, QWidget *widget, const QRegion &exposed)
{
    HWND h = w.hwnd;
    if (paint_flat(w, widget, exposed))
        return;
    ensure_surface(w);
    if (!w.invalid.isEmpty() && !w.painting && w.update_enabled) {
        w.painting = true;
        call_proc(&w, WM_PAINT, 0, 0);
        Window *again = win(h);
        if (!again)
            return;
        again->painting = false;
        again->invalid = QRegion();
    }
    Window *now = win(h);
    if (!now)
        return;
    QPainter p(widget);
    // A rectangle at a time: clipped to one rectangle Qt copies the surface
    // straight, where a clip of many (a window less its opaque children)
    // goes through its span filler, which splits large fills over a pool
    // of threads that the first paint would have to start.
    for (const QRect &r : exposed) {
        QRect part = r & now->surface.rect();
        if (part.isEmpty())
            continue;
        p.setClipRect(part);
        p.drawImage(part.topLeft(), now->surface, part);
    }
}

// Shows what a presentation space drew, without asking for WM_PAINT.
void show_surface(Window &w)
{
    if (w.widget && !w.painting)
        w.widget->update();
}

} // namespace pm

using namespace pm;

HPS WinBeginPaint(HWND hwnd, HPS, RECTL *update)
{
    Window *w = win(hwnd);
    if (!w)
        return 0;
    ensure_surface(*w);
    QRegion region = w->invalid.intersected(QRect(0, 0, w->cx, w->cy));
    if (!w->painting && region.isEmpty() && w->widget && !w->widget->isVisible())
        region = QRegion(); // nothing to do for a hidden window
    if (update)
        *update = region.isEmpty() ? RECTL{0, 0, 0, 0} : to_pm_rect(*w, region.boundingRect());
    HPS hps = new_window_ps(*w, true);
    set_ps_clip(hps, region);
    w->invalid = QRegion();
    return hps;
}

BOOL WinEndPaint(HPS hps)
{
    release_ps(hps);
    return TRUE;
}

HPS WinGetPS(HWND hwnd)
{
    ++presentation_spaces_taken;
    Window *w = win(hwnd);
    if (!w)
        return 0;
    ensure_surface(*w);
    return new_window_ps(*w, false);
}

BOOL WinReleasePS(HPS hps)
{
    release_ps(hps);
    return TRUE;
}

static void invalidate(Window &w, const RECTL *rect, bool children)
{
    QRect r = rect ? to_qt_rect(w, *rect) : QRect(0, 0, w.cx, w.cy);
    w.invalid += r;
    if (w.widget)
        w.widget->update(r);
    if (children)
        for (HWND c : w.children)
            if (Window *cw = win(c))
                invalidate(*cw, nullptr, true);
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL *rect, BOOL children)
{
    if (hwnd == HWND_DESKTOP) {
        for (Window *w : windows_of_queue(current_queue().get()))
            if (w->parent == HWND_DESKTOP)
                invalidate(*w, nullptr, true);
        return TRUE;
    }
    Window *w = win(hwnd);
    if (!w)
        return FALSE;
    invalidate(*w, rect, children);
    return TRUE;
}

BOOL WinValidateRect(HWND hwnd, const RECTL *rect, BOOL children)
{
    Window *w = win(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        w->invalid -= to_qt_rect(*w, *rect);
    else
        w->invalid = QRegion();
    if (children)
        for (HWND c : w->children)
            WinValidateRect(c, nullptr, TRUE);
    return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd)
{
    Window *w = win(hwnd);
    if (!w || !w->widget)
        return FALSE;
    // Paint now: the caller may block right after.
    if (w->widget->isVisible())
        w->widget->repaint();
    return TRUE;
}
