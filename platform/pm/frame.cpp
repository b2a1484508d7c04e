// Frame windows and their frame controls: title bar, system menu, minimize
// and maximize buttons, menu bar and sizing border. The layer draws them
// itself (top-level frames are frameless Qt windows), so a frame looks and
// measures the same under any window manager, under VNC and offscreen.
#include "internal.h"
#include "pm_testing.h"
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace pm {

namespace {

// The widest style wins when several flags are set. frame_format lays out with this width and
// FrameWidget derives its grip from it, so drawing, layout and dragging stay in step.
LONG border_width(const Window &f)
{
    if (f.fcf & FCF_SIZEBORDER)
        return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    if (f.fcf & FCF_DLGBORDER)
        return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    if (f.fcf & FCF_BORDER)
        return 1;
    return 0;
}

// Title bar: the frame's title, dragged to move the frame, double-clicked
// to maximize or restore it.
class TitleBar : public QWidget {
public:
    TitleBar(HWND h, QWidget *parent) : QWidget(parent), hwnd(h) { tag_widget(this, h); }
    HWND hwnd;

    // A title that does not fit shows its beginning, cut at the end.
    QString shown_title() const
    {
        // The window is looked up by handle on each use, because the widget may still be asked to
        // paint when its Window is gone; the title is then empty.
        Window *w = win(hwnd);
        QString t = w ? qs(w->text) : QString();
        return QFontMetrics(dialog_font(nullptr)).elidedText(t, Qt::ElideRight, std::max(width() - 4, 0));
    }
    Qt::Alignment title_alignment() const
    {
        Window *w = win(hwnd);
        // The 4 pixels are the 2 at each side that paintEvent leaves free, and shown_title cuts to
        // the same width. Change the three together, or a title may be centred although it was
        // cut.
        bool fits = !w || QFontMetrics(dialog_font(nullptr)).horizontalAdvance(qs(w->text)) <= width() - 4;
        return Qt::AlignVCenter | (fits ? Qt::AlignHCenter : Qt::AlignLeft);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 128));
        p.setPen(Qt::white);
        p.setFont(dialog_font(nullptr));
        p.drawText(rect().adjusted(2, 0, -2, 0), title_alignment(), shown_title());
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        Window *t = win(hwnd);
        Window *f = t ? win(t->parent) : nullptr;
        if (!f || e->button() != Qt::LeftButton)
            return;
        drag_ = true;
        // A drag is measured from this starting point and the frame's position at the press, not
        // from the last event, so rounding or skipped events cannot add up. Global coordinates are
        // needed because the bar moves along with the frame.
        start_ = e->globalPosition().toPoint();
        fx_ = f->x;
        fy_ = f->y;
        WinSetActiveWindow(HWND_DESKTOP, f->hwnd);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        Window *t = win(hwnd);
        Window *f = t ? win(t->parent) : nullptr;
        if (!drag_ || !f)
            return;
        QPoint d = e->globalPosition().toPoint() - start_;
        // Window y grows upwards and Qt's downwards, hence the minus: dragging 10 pixels down from
        // y 200 gives 190.
        WinSetWindowPos(f->hwnd, 0, fx_ + d.x(), fy_ - d.y(), 0, 0, SWP_MOVE);
    }
    void mouseReleaseEvent(QMouseEvent *) override { drag_ = false; }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        Window *t = win(hwnd);
        if (Window *f = t ? win(t->parent) : nullptr; f && (f->fcf & FCF_MAXBUTTON))
            WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
    }

private:
    bool drag_ = false;
    QPoint start_;
    LONG fx_ = 0, fy_ = 0;
};

// Minimize and maximize buttons.
class MinMax : public QWidget {
public:
    MinMax(HWND h, QWidget *parent, ULONG fcf) : QWidget(parent), hwnd(h)
    {
        tag_widget(this, h);
        auto add = [&](const char *glyph, USHORT sc) {
            auto *b = new QToolButton(this);
            b->setText(glyph);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRaise(false);
            QObject::connect(b, &QToolButton::clicked, [this, sc] {
                Window *w = win(hwnd);
                if (Window *f = w ? win(w->parent) : nullptr) {
                    // The maximize button of a maximized frame restores it.
                    USHORT cmd = (sc == SC_MAXIMIZE && f->maximized) ? SC_RESTORE : sc;
                    // Posted rather than sent, so the frame changes state only after the button's
                    // click handler has returned.
                    WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
                }
            });
            if (sc == SC_MAXIMIZE)
                max_button_ = b;
            buttons_.push_back(b);
        };
        if (fcf & FCF_MINBUTTON)
            add("_", SC_MINIMIZE);
        if (fcf & FCF_MAXBUTTON)
            add("\u25a1", SC_MAXIMIZE);
    }
    HWND hwnd;

    // Changes only the glyph. The command itself is chosen at the click from the frame's maximized
    // flag, so the two need no other link.
    void state_changed(bool maximized)
    {
        if (max_button_)
            max_button_->setText(maximized ? "\u2750" : "\u25a1");
    }
    void click(USHORT sc)
    {
        // The minimize button is added first, so it is buttons_[0] unless only a maximize button
        // exists; then the comparison makes a minimize request do nothing. Every other code
        // presses the maximize button.
        if (sc == SC_MINIMIZE && !buttons_.empty() && buttons_[0] != max_button_)
            buttons_[0]->click();
        else if (sc != SC_MINIMIZE && max_button_)
            max_button_->click();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // frame_format makes the control as many title bar heights wide as there are buttons, so
        // the division leaves no rest. The test of n avoids dividing by zero.
        int n = (int)buttons_.size(), wdt = n ? width() / n : 0;
        for (int i = 0; i < n; ++i)
            buttons_[i]->setGeometry(i * wdt, 0, wdt, height());
    }

private:
    std::vector<QToolButton *> buttons_;
    QToolButton *max_button_ = nullptr;
};

// A minimized frame: its icon with its title below, at the bottom left of
// its parent, as PM shows it.
class FrameIcon : public QWidget {
public:
    // Also the pitch of the slots in frame_show_icon, which turns an icon's x back into a slot
    // number by dividing by cell_cx.
    static constexpr int cell_cx = 76, cell_cy = 60;
    // Without a parent the icon is a frameless window of its own on the desktop; with one it is a
    // plain child. The handle is the frame's own, so a double click posts SC_RESTORE straight to
    // the frame.
    FrameIcon(HWND h, QWidget *parent)
        : QWidget(parent, parent ? Qt::WindowFlags() : Qt::Window | Qt::FramelessWindowHint), hwnd(h)
    {
        tag_widget(this, h);
        setFocusPolicy(Qt::StrongFocus);
        resize(cell_cx, cell_cy);
        if (Window *f = win(h))
            setWindowTitle(qs(f->text));
    }
    HWND hwnd;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xcc, 0xcc, 0xcc));
        Window *f = win(hwnd);
        if (!f)
            return;
        QImage img = pointer_image(f->icon);
        if (!img.isNull())
            p.drawImage(QRect((width() - 32) / 2, 4, 32, 32), img);
        p.setFont(dialog_font(nullptr));
        QFontMetrics fm(p.font());
        p.setPen(Qt::black);
        p.drawText(QRect(2, 38, width() - 4, height() - 38), Qt::AlignHCenter | Qt::AlignTop,
                   fm.elidedText(qs(f->text), Qt::ElideRight, width() - 4));
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
    }
    void mousePressEvent(QMouseEvent *) override { setFocus(); }
};

// The frame's own widget: its surface is drawn by the frame procedure
// (dialog background, border); the sizing border is dragged here.
class FrameWidget : public PmWidget {
public:
    // Without mouse tracking Qt sends move events only while a button is down, and the cursor
    // would not change when the pointer merely passes over the border.
    FrameWidget(HWND h, QWidget *parent) : PmWidget(h, parent) { setMouseTracking(true); }

protected:
    // Returns a set of bits: 1 left, 2 right, 4 top, 8 bottom, and 0 where nothing can be dragged.
    // Corners are sums, so 5 is top left and 10 bottom right. The grip reaches 2 pixels further in
    // than the border, which makes a thin one easier to catch.
    int edges_at(QPoint p)
    {
        Window *w = win(hwnd);
        if (!w || !(w->fcf & FCF_SIZEBORDER))
            return 0;
        int b = border_width(*w) + 2, e = 0;
        if (p.x() < b)
            e |= 1;
        if (p.x() >= width() - b)
            e |= 2;
        if (p.y() < b)
            e |= 4;
        if (p.y() >= height() - b)
            e |= 8;
        return e;
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        edges_ = e->button() == Qt::LeftButton ? edges_at(e->position().toPoint()) : 0;
        if (!edges_)
            return PmWidget::mousePressEvent(e);
        // Needs no null check: edges_at returns a set of edges only when the window exists.
        Window *w = win(hwnd);
        start_ = e->globalPosition().toPoint();
        r_[0] = w->x, r_[1] = w->y, r_[2] = w->cx, r_[3] = w->cy;
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!edges_) {
            int ed = edges_at(e->position().toPoint());
            setCursor(ed == 0                 ? Qt::ArrowCursor
                      : (ed == 1 || ed == 2)  ? Qt::SizeHorCursor
                      : (ed == 4 || ed == 8)  ? Qt::SizeVerCursor
                      : (ed == 5 || ed == 10) ? Qt::SizeFDiagCursor
                                              : Qt::SizeBDiagCursor);
            return;
        }
        QPoint d = e->globalPosition().toPoint() - start_;
        LONG x = r_[0], y = r_[1], cx = r_[2], cy = r_[3];
        const LONG min = 40;
        // The left edge moves x and width together so that the right edge stays put. With x 100,
        // width 200 and a drag of 190, nx is limited to 260 and the width becomes 40; the right
        // edge is still at 300.
        if (edges_ & 1) {
            LONG nx = std::min(x + d.x(), x + cx - min);
            cx += x - nx;
            x = nx;
        }
        if (edges_ & 2)
            cx = std::max(min, cx + d.x());
        // A window's y is its bottom edge, so dragging the bottom has to move y as well. With y
        // 100, height 200 and a drag of 30 down, the height is 230 and y is 70; the top stays at
        // 300.
        if (edges_ & 8) {
            LONG ncy = std::max(min, cy + d.y());
            y += cy - ncy;
            cy = ncy;
        }
        // The top edge changes the height alone, since y is at the bottom; an upward drag has a
        // negative d.y and so makes the frame taller.
        if (edges_ & 4)
            cy = std::max(min, cy - d.y());
        WinSetWindowPos(hwnd, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!edges_)
            return PmWidget::mouseReleaseEvent(e);
        edges_ = 0;
    }

private:
    int edges_ = 0;
    QPoint start_;
    LONG r_[4] = {};
};

QWidget *make_frame_widget(Window &w, QWidget *parent) { return new FrameWidget(w.hwnd, parent); }
QWidget *make_titlebar(Window &w, QWidget *parent) { return new TitleBar(w.hwnd, parent); }

void titlebar_text_changed(Window &t)
{
    if (t.widget)
        t.widget->update();
}

void frame_text_changed(Window &f)
{
    // The title bar paints from its own window's text, so the frame's new text has to be copied
    // there before the repaint.
    if (Window *t = win(WinWindowFromID(f.hwnd, FID_TITLEBAR))) {
        t->text = f.text;
        titlebar_text_changed(*t);
    }
}

MRESULT titlebar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

MRESULT minmax_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

// These two carry the flags and menu from frame_prepare to the WM_CREATE of the next frame, which
// takes and clears them. frame_prepare must therefore come right before the WinCreateWindow it is
// meant for; another frame created in between would take them.
ULONG pending_fcf = 0;
const MenuTemplate *pending_menu = nullptr;

} // namespace

HWND frame_client(Window &frame) { return WinWindowFromID(frame.hwnd, FID_CLIENT); }

// Creates the controls with no size; frame_format places them later and finds them by their FID_
// ids. f.fcf must be set before this runs.
void frame_create_controls(Window &f, const MenuTemplate *menu)
{
    HWND h = f.hwnd;
    if (f.fcf & FCF_SYSMENU)
        WinCreateWindow(h, WC_MENU, "", WS_VISIBLE | MENU_SYSTEM, 0, 0, 0, 0, h, HWND_TOP, FID_SYSMENU, nullptr,
                        nullptr);
    if (f.fcf & FCF_TITLEBAR)
        WinCreateWindow(h, WC_TITLEBAR, f.text.c_str(), WS_VISIBLE, 0, 0, 0, 0, h, HWND_TOP, FID_TITLEBAR, nullptr,
                        nullptr);
    if (f.fcf & FCF_MINMAX) {
        WinCreateWindow(h, "#minmax", "", WS_VISIBLE, 0, 0, 0, 0, h, HWND_TOP, FID_MINMAX, nullptr, nullptr);
    }
    if ((f.fcf & FCF_MENU) && menu)
        WinCreateWindow(h, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, h, HWND_TOP, FID_MENU, (void *)menu, nullptr);
}

// Lays out from the top down; top is the upper end of the space still free, measured from the
// bottom of the frame. For a 300 by 200 frame with border 4, title bar 20 and menu 18, the title
// row covers y 176 to 196, the menu 158 to 176, and the client gets 292 by 154 at (4, 4).
void frame_format(Window &f)
{
    HWND h = f.hwnd;
    LONG b = border_width(f);
    LONG top = f.cy - b;
    LONG th = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    HWND sys = WinWindowFromID(h, FID_SYSMENU), title = WinWindowFromID(h, FID_TITLEBAR);
    HWND mm = WinWindowFromID(h, FID_MINMAX), menu = WinWindowFromID(h, FID_MENU);
    if (sys || title || mm) {
        LONG left = b, right = f.cx - b;
        if (sys) {
            WinSetWindowPos(sys, 0, left, top - th, th, th, SWP_MOVE | SWP_SIZE);
            left += th;
        }
        if (mm) {
            // Must count the same buttons as the MinMax constructor adds, since that widget
            // divides its width evenly among them.
            int n = ((f.fcf & FCF_MINBUTTON) ? 1 : 0) + ((f.fcf & FCF_MAXBUTTON) ? 1 : 0);
            WinSetWindowPos(mm, 0, right - n * th, top - th, n * th, th, SWP_MOVE | SWP_SIZE);
            right -= n * th;
        }
        if (title)
            WinSetWindowPos(title, 0, left, top - th, std::max<LONG>(right - left, 0), th, SWP_MOVE | SWP_SIZE);
        top -= th;
    }
    if (Window *m = win(menu)) {
        LONG mw = std::max<LONG>(f.cx - 2 * b, 0);
        // The height is asked for at the width the bar will get; if no positive height comes back,
        // the system's menu height stands in.
        LONG mh = menu_bar_height(*m, mw);
        if (mh <= 0)
            mh = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
        WinSetWindowPos(menu, 0, b, top - mh, mw, mh, SWP_MOVE | SWP_SIZE);
        top -= mh;
    }
    if (HWND client = frame_client(f))
        WinSetWindowPos(client, 0, b, b, std::max<LONG>(f.cx - 2 * b, 0), std::max<LONG>(top - b, 0),
                        SWP_MOVE | SWP_SIZE);
}

void frame_show_icon(Window &f, bool show)
{
    if (!show) {
        if (f.icon_widget)
            f.icon_widget->hide();
        return;
    }
    if (!f.widget)
        return;
    // A top-level frame's icon becomes a desktop window, while an inner frame's icon becomes a
    // sibling of the frame, so that it remains when the frame's own widget is hidden.
    QWidget *parent = f.widget->isWindow() ? nullptr : f.widget->parentWidget();
    if (!f.icon_widget)
        f.icon_widget = new FrameIcon(f.hwnd, parent);
    // The first free place along the bottom of the parent.
    int ph = parent ? parent->height() : (int)desktop_height();
    std::vector<int> taken;
    // Only visible icons of other frames occupy a slot. With icons at x 0 and 152, slots 0 and 2
    // are taken and the new one goes to slot 1, at x 76.
    for (QWidget *o :
         parent ? parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly) : QApplication::topLevelWidgets())
        if (auto *i = dynamic_cast<FrameIcon *>(o); i && i != f.icon_widget && i->isVisible())
            taken.push_back(i->x() / FrameIcon::cell_cx);
    int slot = 0;
    while (std::find(taken.begin(), taken.end(), slot) != taken.end())
        ++slot;
    f.icon_widget->move(slot * FrameIcon::cell_cx, ph - FrameIcon::cell_cy);
    // The icon follows the frame's own visibility: a frame without WS_VISIBLE, or one whose parent
    // is HWND_OBJECT, keeps its icon hidden even when minimized.
    f.icon_widget->setVisible((f.style & WS_VISIBLE) && f.parent != HWND_OBJECT);
    f.icon_widget->raise();
}

void frame_state_changed(Window &f)
{
    if (auto *m = win(WinWindowFromID(f.hwnd, FID_MINMAX)))
        if (auto *mm = dynamic_cast<MinMax *>(m->widget.data()))
            mm->state_changed(f.maximized);
}

void frame_update_icon(Window &f)
{
    // A frame inside another window shows its icon only when its system
    // menu is painted, and decodes it then.
    if (f.widget && f.widget->isWindow())
        if (QImage img = pointer_image(f.icon); !img.isNull())
            f.widget->setWindowIcon(QIcon(QPixmap::fromImage(img)));
    if (Window *s = win(WinWindowFromID(f.hwnd, FID_SYSMENU)); s && s->widget)
        s->widget->update();
}

// Creation data of a frame: the frame controls and the menu to build.
void frame_prepare(ULONG fcf, const MenuTemplate *menu)
{
    pending_fcf = fcf;
    pending_menu = menu;
}

MRESULT frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *f = win(hwnd);
    if (!f)
        return 0;
    switch (msg) {
    case WM_CREATE: {
        // A dialog procedure's own WM_CREATE reaches here through the
        // default dialog procedure; the frame is built only once.
        if (f->frame_built)
            return 0;
        f->frame_built = true;
        // The pending values are taken and cleared before the controls are created, so that a
        // frame created during that step does not inherit them. The flags must be in f->fcf by
        // then, because the min/max control reads them from its parent.
        f->fcf = pending_fcf;
        const MenuTemplate *menu = pending_menu;
        pending_fcf = 0;
        pending_menu = nullptr;
        frame_create_controls(*f, menu);
        return 0;
    }
    case WM_SIZE:
    case WM_FORMATFRAME:
        frame_format(*f);
        return 0;
    // Unlike WM_SIZE, this also copies the frame's text to the title bar.
    case WM_UPDATEFRAME:
        frame_format(*f);
        frame_text_changed(*f);
        return TRUE;
    case WM_SETICON:
        f->icon = (HPOINTER)mp1;
        frame_update_icon(*f);
        return TRUE;
    case WM_SETACCELTABLE:
        f->accel = (HACCEL)mp1;
        return TRUE;
    case MM_STARTMENUMODE:
    case MM_ENDMENUMODE:
        // Menu mode of a frame is its menu bar's.
        return WinSendMsg(WinWindowFromID(hwnd, FID_MENU), msg, mp1, mp2);
    case WM_SYSCOMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case SC_CLOSE:
            // Sent to the frame itself, so a procedure set in place of this one sees WM_CLOSE
            // first. Here it goes on to the client, or without one to WinDefWindowProc, which
            // posts WM_QUIT.
            return WinSendMsg(hwnd, WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
            WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE);
            return 0;
        }
        return 0;
    case WM_HELP:
        // Help that help_route takes ends here; otherwise it goes the way of a command, to the
        // client.
        if (help_route(f, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2)))
            return 0;
        [[fallthrough]];
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_CLOSE:
    case WM_SAVEAPPLICATION:
        // A frame passes these on to its client.
        if (HWND client = frame_client(*f))
            return WinSendMsg(client, msg, mp1, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT: {
        // One colour, starting_colour's: painting.cpp shows a frame that
        // only this procedure paints without calling it (paint_flat).
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        RECTL r{0, 0, f->cx, f->cy};
        WinFillRect(hps, &r, f->dialog ? SYSCLR_DIALOGBACKGROUND : SYSCLR_WINDOW);
        WinEndPaint(hps);
        return 0;
    }
    }
    // The application's own messages go to the client. Without a client they answer 0 and do not
    // reach the default procedure.
    if (msg >= WM_USER) {
        if (HWND client = frame_client(*f))
            return WinSendMsg(client, msg, mp1, mp2);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void register_frame_classes()
{
    add_builtin_class("#1", frame_proc, make_frame_widget, frame_text_changed);
    add_builtin_class("#9", titlebar_proc, make_titlebar, titlebar_text_changed);
    add_builtin_class("#minmax", minmax_proc, [](Window &w, QWidget *parent) -> QWidget * {
        Window *f = win(w.parent);
        return new MinMax(w.hwnd, parent, f ? f->fcf : 0);
    });
}

} // namespace pm

using namespace pm;

// Presses the real button, so the test takes the user's path. The command is posted, so the frame
// changes only once its message is dispatched. True means that the control exists, even if it has
// no button for sc.
bool pm_test_click_minmax(HWND frame, USHORT sc)
{
    Window *m = win(WinWindowFromID(frame, FID_MINMAX));
    auto *mm = m ? dynamic_cast<MinMax *>(m->widget.data()) : nullptr;
    if (!mm)
        return false;
    mm->click(sc);
    return true;
}

bool pm_test_icon_shown(HWND frame)
{
    Window *f = win(frame);
    // isHidden tells only whether the icon itself was hidden; isVisible would also be false when
    // its parent is not on screen.
    return f && f->icon_widget && !f->icon_widget->isHidden();
}

std::string pm_test_shown_title(HWND frame)
{
    Window *t = win(WinWindowFromID(frame, FID_TITLEBAR));
    auto *bar = t ? dynamic_cast<TitleBar *>(t->widget.data()) : nullptr;
    // Code page 437 has no ellipsis character, so it is spelled out as three dots first; cp would
    // turn it into "?".
    return bar ? cp(bar->shown_title().replace(QChar(0x2026), "...")) : std::string();
}

HWND WinCreateStdWindow(HWND parent, ULONG frame_style, ULONG *fcf, PCSZ client_class, PCSZ title, ULONG client_style,
                        HMODULE hmod, ULONG resource_id, HWND *client)
{
    ULONG flags = fcf ? *fcf : 0;
    const MenuTemplate *menu = (flags & FCF_MENU) ? find_menu_template(resource_id) : nullptr;
    frame_prepare(flags, menu);
    // The frame is created hidden, and WinShowWindow at the end shows it once the client exists
    // and the layout is done.
    HWND frame = WinCreateWindow(parent, WC_FRAME, title, frame_style & ~WS_VISIBLE, 0, 0, 0, 0, 0, HWND_TOP,
                                 resource_id, nullptr, nullptr);
    Window *f = win(frame);
    if (!f)
        return 0;
    if (flags & FCF_ICON) {
        f->icon = WinLoadPointer(HWND_DESKTOP, hmod, resource_id);
        frame_update_icon(*f);
    }
    if (flags & FCF_ACCELTABLE)
        f->accel = WinLoadAccelTable(0, hmod, resource_id);
    HWND c = 0;
    if (client_class && *client_class) {
        c = WinCreateWindow(frame, client_class, "", client_style | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM,
                            FID_CLIENT, nullptr, nullptr);
        // Looked up again because creating the client runs the client's procedure, which may
        // destroy the frame; the old pointer would then dangle.
        if ((f = win(frame)))
            f->has_client = c != 0;
    }
    if (client)
        *client = c;
    if ((f = win(frame))) {
        if (flags & FCF_SHELLPOSITION) {
            // On a 1000 by 800 desktop this gives a frame of 600 by 480 at (125, 200), with y
            // counted from the bottom, which leaves 120 above it.
            LONG cx = desktop_width() * 3 / 5, cy = desktop_height() * 3 / 5;
            WinSetWindowPos(frame, 0, desktop_width() / 8, desktop_height() / 4, cx, cy, SWP_MOVE | SWP_SIZE);
        }
        // Called directly because a frame without FCF_SHELLPOSITION is not sized here, and the
        // client was created with no size of its own.
        frame_format(*f);
        if (frame_style & WS_VISIBLE)
            WinShowWindow(frame, TRUE);
    }
    return frame;
}
