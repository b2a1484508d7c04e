// Windows: the handle table, creation and destruction, parents and owners,
// geometry in the layer's coordinates (origin at the lower left, y up),
// visibility, texts and focus.
#include "internal.h"
#include "pm_testing.h"
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace pm {

namespace {

// Held just for lookups and changes of the table. It does not cover the fields of a record once
// win() has handed out the pointer.
std::mutex table_mutex;
// The window records live as long as the process: windows still open at
// exit are the program's, not leaks, and tearing the records down after
// Qt has gone would touch freed widgets. Never destroyed, so the records
// stay reachable to the end.
std::unordered_map<HWND, Window *> &table = *new std::unordered_map<HWND, Window *>;
// Handles count up and are never given out twice.
HWND next_handle = 0x00010000;
// The layer's own record of the focus, 0 for none. WinQueryFocus falls back to Qt's focus widget
// when this names no live window.
HWND focus_hwnd = 0;
// Zero or less means the size is asked of Qt's primary screen instead.
LONG test_screen_cx = 0, test_screen_cy = 0;
// The desktop's windows as the screen stacks them, bottom first. The
// layer keeps its own record, as the offscreen platform keeps none.
std::vector<HWND> &stacking = *new std::vector<HWND>;

// Does nothing for a handle that is not in the list, so callers need not check first.
void unstack(HWND hwnd) { stacking.erase(std::remove(stacking.begin(), stacking.end(), hwnd), stacking.end()); }

// Taking the handle out first keeps it in the list at most once. With A, B, C from the bottom,
// stack(A, true) gives B, C, A.
void stack(HWND hwnd, bool on_top)
{
    unstack(hwnd);
    stacking.insert(on_top ? stacking.end() : stacking.begin(), hwnd);
}

} // namespace

// The desktop and object handles have no record and give nullptr, just as 0 and destroyed windows
// do. Callers that accept those two as parents must therefore test for them separately, and loops
// that climb through parents end there by themselves.
Window *win(HWND hwnd)
{
    if (hwnd == 0 || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT)
        return nullptr;
    std::lock_guard lock(table_mutex);
    auto it = table.find(hwnd);
    if (it == table.end() || it->second->destroyed)
        return nullptr;
    return it->second;
}

// The shared pointer is copied under the lock, so the queue outlives the window for as long as the
// caller holds it.
std::shared_ptr<Queue> queue_of(HWND hwnd)
{
    std::lock_guard lock(table_mutex);
    auto it = table.find(hwnd);
    if (it == table.end() || it->second->destroyed)
        return nullptr;
    return it->second->queue;
}

Window *new_window()
{
    auto *w = new Window;
    std::lock_guard lock(table_mutex);
    // Numbering and entering the record happen under one lock. From here win() finds the window,
    // although the caller has yet to fill in its class, parent and geometry.
    w->hwnd = next_handle++;
    table.emplace(w->hwnd, w);
    return w;
}

namespace {
std::vector<Window *> &dead_windows = *new std::vector<Window *>;
}

// Ends the handle at once and the record later. From here win() gives nullptr, which is how code
// that has just run a window procedure notices that its window has gone.
void forget_window(Window *w)
{
    {
        std::lock_guard lock(table_mutex);
        w->destroyed = true;
        table.erase(w->hwnd);
    }
    // The record stays readable until no procedure runs, because callers
    // up the stack may still hold it.
    dead_windows.push_back(w);
}

// Every pointer to a destroyed window dangles after this, so it may run only when nobody up the
// stack still holds one.
void free_dead_windows()
{
    for (Window *w : dead_windows)
        delete w;
    dead_windows.clear();
}

std::vector<Window *> windows_of_queue(const Queue *q)
{
    std::lock_guard lock(table_mutex);
    std::vector<Window *> out;
    for (auto &[h, w] : table)
        if (w->queue.get() == q)
            out.push_back(w);
    // The hash map has no useful order. Handles count up, so sorting by handle gives the order of
    // creation, oldest first, which the enumeration and the hit test on the desktop rely on.
    std::sort(out.begin(), out.end(), [](Window *a, Window *b) { return a->hwnd < b->hwnd; });
    return out;
}

LONG desktop_width()
{
    if (test_screen_cx > 0)
        return test_screen_cx;
    QScreen *s = QGuiApplication::primaryScreen();
    // Without a screen Qt returns null, and 1024 by 768 stands in.
    return s ? s->geometry().width() : 1024;
}

LONG desktop_height()
{
    if (test_screen_cy > 0)
        return test_screen_cy;
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

bool is_top_level(const Window &w) { return w.parent == HWND_DESKTOP || w.parent == HWND_OBJECT; }

// Needed to turn y over, since the layer counts from the parent's lower edge and Qt from its upper
// one. A parent that has gone counts as 0 high.
LONG parent_height(const Window &w)
{
    if (is_top_level(w))
        return desktop_height();
    Window *p = win(w.parent);
    return p ? p->cy : 0;
}

HWND hwnd_of_widget(const QWidget *widget)
{
    if (!widget)
        return 0;
    QVariant v = widget->property("pm_hwnd");
    return v.isValid() ? (HWND)v.toUInt() : 0;
}

// Climbs because a control may contain inner widgets that carry no tag. The nearest tagged widget
// decides: if its window has been destroyed the result is nullptr, and the search does not go on
// upwards.
Window *window_of_widget(const QWidget *widget)
{
    for (const QWidget *wd = widget; wd; wd = wd->parentWidget()) {
        if (HWND h = hwnd_of_widget(wd))
            return win(h);
    }
    return nullptr;
}

void tag_widget(QWidget *widget, HWND hwnd) { widget->setProperty("pm_hwnd", (uint)hwnd); }

namespace {
bool applying_geometry = false;
}

void apply_geometry(Window &w)
{
    if (!w.widget)
        return;
    LONG ph = parent_height(w);
    // Qt calls moveEvent and resizeEvent from within setGeometry. The flag keeps them from taking
    // the layer's own change for one made by the window manager.
    applying_geometry = true;
    // Qt wants the upper edge: in a parent 400 high, a window at y 30 with height 100 gets 400 -
    // (30 + 100) = 270. Negative sizes reach Qt as 0 while the record keeps them.
    w.widget->setGeometry(w.x, ph - (w.y + w.cy), std::max<LONG>(w.cx, 0), std::max<LONG>(w.cy, 0));
    applying_geometry = false;
}

// Must follow each change of the parent's height. A child's y is unchanged but its distance from
// the top is not: if the parent above grows from 400 to 500, the child's Qt position goes from 270
// to 370. Grandchildren depend on the child's height, which stays, so one level is enough.
void relayout_children(Window &w)
{
    for (HWND c : w.children)
        if (Window *cw = win(c))
            apply_geometry(*cw);
}

// The right and top edges of a RECTL lie just outside it, so plain differences give the size. In a
// window 100 high, yBottom 10 and yTop 30 become a Qt top of 70 and a height of 20.
QRect to_qt_rect(const Window &w, const RECTL &r)
{
    return QRect(r.xLeft, w.cy - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom);
}

RECTL to_pm_rect(const Window &w, const QRect &r)
{
    // Adds the height to top() because QRect::bottom() is one less than the edge. Top 70 and
    // height 20 in a window 100 high give back yBottom 10 and yTop 30.
    return RECTL{r.left(), w.cy - (r.top() + r.height()), r.left() + r.width(), w.cy - r.top()};
}

QWidget *parent_widget_for(HWND parent)
{
    if (Window *p = win(parent))
        return p->widget;
    return nullptr;
}

// Looks at this window alone. Hidden parents are left to Qt, which does not draw children of a
// hidden widget; WinIsWindowVisible checks the whole chain.
bool shown_on_screen(const Window &w)
{
    if (!(w.style & WS_VISIBLE) || w.minimized)
        return false;
    // Windows under the object window are never on the screen.
    return w.parent != HWND_OBJECT;
}

void update_widget_visibility(Window &w)
{
    if (!w.widget)
        return;
    bool show = shown_on_screen(w);
    // A window shown for the first time comes onto the screen in front.
    if (show && w.parent == HWND_DESKTOP && !w.widget->testAttribute(Qt::WA_WState_Created))
        stack(w.hwnd, true);
    // isHidden() tells whether this widget itself is set to hidden. isVisible() would also be
    // false for a child whose parent is hidden, and the comparison would then go wrong.
    if (w.widget->isHidden() == show)
        w.widget->setVisible(show);
    // The icon takes the place of a minimized window, whose own widget is hidden above.
    if (w.icon_widget)
        w.icon_widget->setVisible(w.minimized && (w.style & WS_VISIBLE) && w.parent != HWND_OBJECT);
}

// A window counts as its own descendant. The desktop has no record, so nothing is found to descend
// from it.
bool is_descendant(HWND hwnd, HWND ancestor)
{
    for (Window *w = win(hwnd); w; w = win(w->parent))
        if (w->hwnd == ancestor)
            return true;
    return false;
}

bool is_frame(const Window *w) { return w && w->cls && w->cls->name == "#1"; }

// Starts with the window itself, so a frame yields itself and not the frame around it.
Window *frame_of(Window *w)
{
    for (; w; w = win(w->parent))
        if (is_frame(w))
            return w;
    return nullptr;
}

// Takes the focus; the top-level window holding it remembers where, for
// when it is made active again.
static void take_focus(HWND hwnd)
{
    focus_hwnd = hwnd;
    Window *w = win(hwnd);
    // If the chain of parents breaks off before a top-level window, nothing is saved.
    while (w && !is_top_level(*w))
        w = win(w->parent);
    if (w)
        w->focus_save = hwnd;
}

// Changes the record alone: Qt's focus stays where it is and no WM_SETFOCUS goes out. WinSetFocus
// does all three.
void set_focus_record(HWND hwnd) { take_focus(hwnd); }

// Brings a widget to the front; the offscreen platform keeps no order of
// top-level windows (and says so on every try), the layer's record does.
void raise_widget(QWidget *w)
{
    // The window is recorded on top before its transients are raised further down, so each of
    // those on the desktop lands above it in the stacking list.
    if (Window *pw = w->isWindow() ? win(hwnd_of_widget(w)) : nullptr; pw && pw->parent == HWND_DESKTOP)
        stack(pw->hwnd, true);
    if (!w->isWindow() || QGuiApplication::platformName() != "offscreen")
        w->raise();
    // Without a window manager nothing else keeps a transient in front.
    if (w->isWindow() && w->windowHandle())
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != w && t->isVisible() && t->windowHandle() &&
                t->windowHandle()->transientParent() == w->windowHandle())
                raise_widget(t);
}

void keep_in_front_of(QWidget *window, QWidget *behind)
{
    if (!window || !behind || !window->isWindow())
        return;
    QWidget *top = behind->window();
    // winId() makes Qt create the native window, without which windowHandle() is null and no
    // transient parent can be set.
    window->winId();
    top->winId();
    if (window->windowHandle() && top->windowHandle())
        window->windowHandle()->setTransientParent(top->windowHandle());
}

HWND top_level_window(HWND hwnd)
{
    Window *w = win(hwnd);
    while (w && !is_top_level(*w))
        w = win(w->parent);
    // A window somewhere under the object window has no top-level window on the desktop, and gives
    // 0.
    return w && w->parent == HWND_DESKTOP ? w->hwnd : 0;
}

// The generic widget.

PmWidget::PmWidget(HWND h, QWidget *parent) : QWidget(parent), hwnd(h)
{
    tag_widget(this, h);
    // Tells Qt not to clear the background before paintEvent, so the painting has to cover the
    // whole exposed region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void PmWidget::paintEvent(QPaintEvent *e)
{
    // Looked up at each paint rather than kept as a pointer, because the widget may still exist
    // when the window record has gone.
    if (Window *w = win(hwnd))
        paint_widget(*w, this, e->region());
}

static USHORT key_flags_now()
{
    USHORT kc = 0;
    auto m = QGuiApplication::keyboardModifiers();
    if (m & Qt::ShiftModifier)
        kc |= KC_SHIFT;
    if (m & Qt::ControlModifier)
        kc |= KC_CTRL;
    if (m & Qt::AltModifier)
        kc |= KC_ALT;
    return kc;
}

void post_mouse(HWND hwnd, ULONG msg, QMouseEvent *e, QWidget *widget)
{
    Window *w = win(hwnd);
    if (!w)
        return;
    QPoint p = e->position().toPoint();
    // Rows run from 0 to cy - 1 in both systems, hence the extra 1. In a window 100 high, Qt's row
    // 0 becomes 99 and row 99 becomes 0.
    LONG x = p.x(), y = w->cy - 1 - p.y();
    // Positions may be negative when a button is released outside the window. Going through SHORT
    // keeps the sign in 16 bits: -5 travels as 0xFFFB. The message is posted, so the procedure
    // does not run inside Qt's event handler.
    WinPostMsg(hwnd, msg, MPFROM2SHORT((USHORT)(SHORT)x, (USHORT)(SHORT)y), MPFROM2SHORT(0, key_flags_now()));
}

void PmWidget::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        post_mouse(hwnd, WM_BUTTON1DOWN, e, this);
    else if (e->button() == Qt::RightButton)
        post_mouse(hwnd, WM_BUTTON2DOWN, e, this);
}

void PmWidget::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        post_mouse(hwnd, WM_BUTTON1UP, e, this);
    else if (e->button() == Qt::RightButton)
        post_mouse(hwnd, WM_BUTTON2UP, e, this);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the
// program sees DOWN, UP, DBLCLK, UP.
void PmWidget::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        post_mouse(hwnd, WM_BUTTON1DBLCLK, e, this);
    else if (e->button() == Qt::RightButton)
        post_mouse(hwnd, WM_BUTTON2DBLCLK, e, this);
}

// The empty body leaves the event accepted. QWidget's own handler would ignore it, and Qt would
// then offer it to the parent widget.
void PmWidget::mouseMoveEvent(QMouseEvent *) {}

// A window manager that moves or sizes a top-level window tells us here.
void PmWidget::moveEvent(QMoveEvent *)
{
    Window *w = win(hwnd);
    // Skips moves made by apply_geometry, whose values come from the record in the first place,
    // and child windows, whose place the layer alone decides.
    if (!w || applying_geometry || !is_top_level(*w) || !isWindow())
        return;
    QRect g = geometry();
    w->x = g.x();
    w->y = desktop_height() - (g.y() + g.height());
}

void PmWidget::resizeEvent(QResizeEvent *)
{
    Window *w = win(hwnd);
    if (!w || applying_geometry || !is_top_level(*w) || !isWindow())
        return;
    QRect g = geometry();
    // The record is left untouched here, because WinSetWindowPos compares the new size with it.
    // Writing the size first would make it see no change, and neither the children's layout nor
    // WM_SIZE would follow.
    if (g.width() != w->cx || g.height() != w->cy) {
        WinSetWindowPos(hwnd, 0, g.x(), desktop_height() - (g.y() + g.height()), g.width(), g.height(),
                        SWP_MOVE | SWP_SIZE);
    }
}

void PmWidget::closeEvent(QCloseEvent *e)
{
    // The window system asks to close a top-level window: the program
    // decides, as with the system menu's Close.
    e->ignore();
    if (Window *w = win(hwnd)) {
        // Sent ahead of the close command, which is only posted and so comes up after this Qt
        // event has been dealt with.
        send(hwnd, WM_SAVEAPPLICATION, 0, 0);
        WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        (void)w;
    }
}

} // namespace pm

using namespace pm;

bool pm_test_in_front_of(HWND window, HWND behind)
{
    Window *a = win(window), *b = win(behind);
    if (!a || !b || !a->widget || !b->widget || !a->widget->windowHandle())
        return false;
    // Asks for the transient relation between the native windows, not for the order in the
    // stacking list. The window behind may be a child, as its top-level widget is used.
    return a->widget->windowHandle()->transientParent() == b->widget->window()->windowHandle();
}

// Zeros go back to the real screen. Windows already placed are not laid out anew.
void pm_test_set_screen_size(LONG cx, LONG cy)
{
    test_screen_cx = cx;
    test_screen_cy = cy;
}

HWND WinCreateWindow(HWND parent, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                     HWND behind, ULONG id, void *ctl_data, void *pres_params)
{
    if (!on_gui_thread() || !cls)
        return 0;
    Window *pw = win(parent);
    // win() gives nullptr for the desktop and the object window, so both are let through by name;
    // any other parent must exist.
    if (!pw && parent != HWND_DESKTOP && parent != HWND_OBJECT)
        return 0;
    const ClassInfo *ci = find_class(cls);
    if (!ci)
        return 0;
    Window *w = new_window();
    w->id = (USHORT)id;
    w->cls = ci;
    w->proc = ci->proc;
    w->style = style;
    w->words.assign(ci->words, 0);
    w->parent = parent;
    // An owner that does not exist is dropped to 0 and does not make the creation fail.
    w->owner = (owner == HWND_DESKTOP || win(owner)) ? owner : 0;
    w->text = text ? text : "";
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
    w->queue = current_queue();
    // The window joins its siblings before any message is sent, so its procedure can already find
    // it during WM_CREATE. Of the values for behind, only HWND_BOTTOM is told apart; any other
    // puts the window on top.
    if (pw) {
        auto &ch = pw->children;
        if (behind == HWND_BOTTOM)
            ch.insert(ch.begin(), w->hwnd);
        else
            ch.push_back(w->hwnd);
    } else if (parent == HWND_DESKTOP) {
        stack(w->hwnd, behind != HWND_BOTTOM);
    }
    QWidget *qparent = parent_widget_for(parent);
    QWidget *wd = ci->make_widget ? ci->make_widget(*w, qparent) : new PmWidget(w->hwnd, qparent);
    w->widget = wd;
    tag_widget(wd, w->hwnd);
    if (!qparent) {
        wd->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        wd->setWindowTitle(qs(w->text));
    }
    // Keeps the widget off the screen until the end, so that nothing shows before WM_CREATE and
    // WM_SIZE have been handled.
    wd->hide();
    if (style & WS_DISABLED)
        wd->setEnabled(false);
    apply_geometry(*w);
    w->invalid = QRegion(0, 0, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0));

    // The handle is copied because the procedures called below may destroy the window. After each
    // call w is fetched again through it.
    HWND h = w->hwnd;
    // The second parameter of WM_CREATE points at this local, so it is valid only while that call
    // lasts.
    struct {
        void *ctl;
        void *pres;
    } params{ctl_data, pres_params};
    // A result other than 0 refuses the creation: the half-made window is destroyed and the caller
    // gets 0.
    if (call_proc(w, WM_CREATE, (MPARAM)ctl_data, (MPARAM)&params) != 0) {
        WinDestroyWindow(h);
        return 0;
    }
    if (!(w = win(h)))
        return 0;
    // A window created 0 by 0 gets no WM_SIZE. For others the old size is reported as 0 by 0.
    if (cx || cy)
        call_proc(w, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
    if ((w = win(h)))
        update_widget_visibility(*w);
    return w ? h : 0;
}

// WM_DESTROY goes to the parent first, while its children still exist, then to the children from
// the top one down. Only after that is the window taken out of the lists and its record forgotten.
static void destroy_tree(Window *w, bool top)
{
    HWND h = w->hwnd;
    call_proc(w, WM_DESTROY, 0, 0);
    // The procedure may itself have destroyed the window, and then nothing is left to do.
    if (!(w = win(h)))
        return;
    // A copy, because each child erases itself from the parent's list as it goes.
    std::vector<HWND> kids = w->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Window *c = win(*it))
            destroy_tree(c, false);
    if (!(w = win(h)))
        return;
    if (Window *p = win(w->parent)) {
        auto &ch = p->children;
        ch.erase(std::remove(ch.begin(), ch.end(), h), ch.end());
    }
    unstack(h);
    timers_forget_window(h);
    help_forget_window(h);
    if (focus_hwnd == h)
        focus_hwnd = 0;
    if (w->icon_widget) {
        w->icon_widget->hide();
        bury(w->icon_widget);
    }
    // The widgets of child windows sit inside this one, so only the topmost widget of the tree is
    // hidden and buried.
    if (top && w->widget) {
        w->widget->hide();
        bury(w->widget);
    }
    forget_window(w);
}

BOOL WinDestroyWindow(HWND hwnd)
{
    Window *w = win(hwnd);
    if (!w || !on_gui_thread())
        return FALSE;
    destroy_tree(w, true);
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) { return win(hwnd) ? TRUE : FALSE; }

// Searches direct children only, from the bottom up, so with duplicate ids the lowest window wins.
// Ids compare in 16 bits: 0x10005 finds the window with id 5.
HWND WinWindowFromID(HWND parent, ULONG id)
{
    Window *p = win(parent);
    if (!p)
        return 0;
    for (HWND c : p->children)
        if (Window *cw = win(c); cw && cw->id == (USHORT)id)
            return c;
    return 0;
}

HWND WinQueryWindow(HWND hwnd, LONG relation)
{
    Window *w = win(hwnd);
    // The desktop has no record of its own, so its top and bottom windows come from the stacking
    // list.
    if (hwnd == HWND_DESKTOP && !stacking.empty() && (relation == QW_TOP || relation == QW_BOTTOM))
        return relation == QW_TOP ? stacking.back() : stacking.front();
    if (!w)
        return 0;
    // Lists run from the bottom up, so QW_NEXT steps back and QW_PREV forward. With A, B, C and C
    // on top, the next after C is B, and there is none before C. Windows under the object window
    // are in no list and give 0.
    auto sibling = [&](int step) -> HWND {
        Window *p = win(w->parent);
        if (!p && w->parent != HWND_DESKTOP)
            return 0;
        auto &ch = p ? p->children : stacking; // bottom first; "next" goes down the z-order
        auto it = std::find(ch.begin(), ch.end(), hwnd);
        if (it == ch.end())
            return 0;
        long i = (it - ch.begin()) + step;
        return (i >= 0 && i < (long)ch.size()) ? ch[i] : 0;
    };
    switch (relation) {
    case QW_PARENT:
        return w->parent;
    case QW_OWNER:
        return w->owner;
    case QW_FRAMEOWNER: {
        Window *f = frame_of(win(w->owner));
        return f ? f->hwnd : 0;
    }
    case QW_NEXT:
        return sibling(-1);
    case QW_PREV:
        return sibling(+1);
    case QW_TOP:
        return w->children.empty() ? 0 : w->children.back();
    case QW_BOTTOM:
        return w->children.empty() ? 0 : w->children.front();
    }
    return 0;
}

// A window on the desktop owned by another one there stays in front of
// it, as on the platform: the window system is told, and raising the
// owner raises it too. Only a window the window system already has can be
// told; asking for one would make the widget native for good.
static void keep_in_front_of_owner(Window &w)
{
    Window *owner = win(w.owner);
    if (w.parent != HWND_DESKTOP || !owner || owner->parent != HWND_DESKTOP || !w.widget || !owner->widget)
        return;
    if (QWindow *mine = w.widget->windowHandle(); mine && owner->widget->windowHandle())
        mine->setTransientParent(owner->widget->windowHandle());
}

BOOL WinSetParent(HWND hwnd, HWND parent, BOOL redraw)
{
    Window *w = win(hwnd);
    Window *np = win(parent);
    // The new parent may not be the window itself or lie below it. That would close the chain of
    // parents into a ring, and every loop that climbs it would run forever.
    if (!w || (!np && parent != HWND_DESKTOP && parent != HWND_OBJECT) || is_descendant(parent, hwnd))
        return FALSE;
    if (w->parent == parent)
        return TRUE;
    if (Window *op = win(w->parent)) {
        auto &ch = op->children;
        ch.erase(std::remove(ch.begin(), ch.end(), hwnd), ch.end());
    }
    w->parent = parent;
    if (np)
        np->children.push_back(hwnd);
    if (parent == HWND_DESKTOP)
        stack(hwnd, true);
    else
        unstack(hwnd);
    if (w->widget) {
        QWidget *qp = parent_widget_for(parent);
        if (qp)
            w->widget->setParent(qp);
        else
            w->widget->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
        // Starts from a known hidden state, from which update_widget_visibility shows the widget
        // again if the record says so.
        w->widget->hide();
        // x and y keep their numbers but now count from the new parent's corner, so the Qt
        // position must be worked out against its height.
        apply_geometry(*w);
        update_widget_visibility(*w);
        keep_in_front_of_owner(*w);
        if (redraw)
            WinInvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND owner)
{
    Window *w = win(hwnd);
    if (!w || (owner && owner != HWND_DESKTOP && !win(owner)))
        return FALSE;
    w->owner = owner;
    keep_in_front_of_owner(*w);
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL show)
{
    Window *w = win(hwnd);
    if (!w)
        return FALSE;
    bool was = w->style & WS_VISIBLE;
    if (show)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    // Repaint and WM_SHOW happen only when the style bit really changes. A minimized window may
    // change its bit and still stay off the screen.
    if ((bool)show != was) {
        if (show)
            WinInvalidateRect(hwnd, nullptr, TRUE);
        update_widget_visibility(*w);
        send(hwnd, WM_SHOW, MPFROMSHORT(show ? TRUE : FALSE), 0);
    }
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    for (Window *w = win(hwnd); w; w = win(w->parent)) {
        if (!(w->style & WS_VISIBLE) || w->minimized)
            return FALSE;
        if (w->parent == HWND_OBJECT)
            return FALSE;
    }
    // The loop also ends at once for a handle without a window, and this second lookup tells that
    // from a chain that was visible throughout.
    return win(hwnd) ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable)
{
    Window *w = win(hwnd);
    if (!w)
        return FALSE;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (w->widget)
        w->widget->setEnabled(enable);
    send(hwnd, WM_ENABLE, MPFROMSHORT(enable ? TRUE : FALSE), 0);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    Window *w = win(hwnd);
    // Looks at the window's own bit alone, so a child of a disabled window still counts as enabled
    // here although Qt gives it no input.
    return w && !(w->style & WS_DISABLED);
}

BOOL WinEnableControl(HWND dialog, ULONG id, BOOL enable)
{
    return WinEnableWindow(WinWindowFromID(dialog, id), enable);
}

// The state flags come first because they may replace the position and size passed in. Then follow
// geometry, z-order, visibility, the frame's state and activation. Messages sent on the way may
// destroy the window, so it is looked up again before it is used further.
BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    Window *w = win(hwnd);
    if (!w)
        return FALSE;
    auto keep_normal = [](Window &k) { k.normal_x = k.x, k.normal_y = k.y, k.normal_cx = k.cx, k.normal_cy = k.cy; };
    auto to_normal = [&] {
        x = w->normal_x, y = w->normal_y, cx = w->normal_cx, cy = w->normal_cy;
        fl |= SWP_MOVE | SWP_SIZE;
    };
    auto unminimize = [&] {
        w->minimized = false;
        frame_show_icon(*w, false);
        update_widget_visibility(*w);
        WinInvalidateRect(hwnd, nullptr, TRUE);
    };
    bool state_changed = false;
    if (fl & SWP_MINIMIZE) {
        if (!w->minimized) {
            // A maximized window has its normal place saved already. Saving again would overwrite
            // it with the full size.
            if (!w->maximized)
                keep_normal(*w);
            w->minimized = true;
            update_widget_visibility(*w);
            frame_show_icon(*w, true);
            state_changed = true;
        }
    } else if (fl & SWP_MAXIMIZE) {
        if (w->minimized)
            unminimize();
        if (!w->maximized)
            keep_normal(*w);
        w->maximized = true;
        state_changed = true;
        LONG ph = parent_height(*w);
        LONG pw = is_top_level(*w) ? desktop_width() : (win(w->parent) ? win(w->parent)->cx : 0);
        // The caller's numbers are replaced: the window fills its parent from the lower left
        // corner, or the screen if it is top-level.
        x = 0, y = 0, cx = pw, cy = ph;
        fl |= SWP_MOVE | SWP_SIZE;
    } else if (fl & SWP_RESTORE) {
        // From an icon back to what the window was; from full size back to
        // the size and place it had before.
        if (w->minimized) {
            unminimize();
            state_changed = true;
        } else if (w->maximized) {
            w->maximized = false;
            to_normal();
            state_changed = true;
        }
    }
    LONG oldcx = w->cx, oldcy = w->cy;
    if (fl & SWP_MOVE) {
        w->x = x;
        w->y = y;
    }
    // Asking for the size the window has already is no change. A call with both flags then sends
    // WM_MOVE, whereas a real change of size sends WM_SIZE alone.
    bool sized = (fl & SWP_SIZE) && (cx != w->cx || cy != w->cy);
    if (sized) {
        w->cx = cx;
        w->cy = cy;
    }
    if (fl & (SWP_MOVE | SWP_SIZE))
        apply_geometry(*w);
    if (sized) {
        relayout_children(*w);
        w->invalid = QRegion(0, 0, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0));
        if (w->widget)
            w->widget->update();
        HWND h = hwnd;
        send(h, WM_SIZE, MPFROM2SHORT(oldcx, oldcy), MPFROM2SHORT(cx, cy));
        if (!(w = win(h)))
            return TRUE;
    } else if (fl & SWP_MOVE) {
        send(hwnd, WM_MOVE, 0, 0);
        if (!(w = win(hwnd)))
            return TRUE;
    }
    if (fl & SWP_ZORDER) {
        if (Window *p = win(w->parent)) {
            auto &ch = p->children;
            ch.erase(std::remove(ch.begin(), ch.end(), hwnd), ch.end());
            if (behind == HWND_BOTTOM)
                ch.insert(ch.begin(), hwnd);
            else
                ch.push_back(hwnd);
        }
        if (w->parent == HWND_DESKTOP)
            stack(hwnd, behind != HWND_BOTTOM);
        if (w->widget) {
            if (behind == HWND_BOTTOM)
                w->widget->lower();
            else
                raise_widget(w->widget);
        }
    }
    // Hiding comes before showing, so a call with both flags ends with the window shown.
    if (fl & SWP_HIDE)
        WinShowWindow(hwnd, FALSE);
    if (fl & SWP_SHOW)
        WinShowWindow(hwnd, TRUE);
    if ((w = win(hwnd)) && state_changed)
        frame_state_changed(*w);
    if ((w = win(hwnd)) && (fl & SWP_ACTIVATE))
        WinSetActiveWindow(HWND_DESKTOP, hwnd);
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP *swp)
{
    Window *w = win(hwnd);
    if (!w || !swp)
        return FALSE;
    // Minimized is reported ahead of maximized when both are set. The position and size are still
    // those from before minimizing, which leaves them alone.
    swp->fl = (w->minimized   ? SWP_MINIMIZE
               : w->maximized ? SWP_MAXIMIZE
                              : 0) |
              ((w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE);
    swp->x = w->x;
    swp->y = w->y;
    swp->cx = w->cx;
    swp->cy = w->cy;
    swp->hwndInsertBehind = 0;
    swp->hwnd = hwnd;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL *rect)
{
    Window *w = win(hwnd);
    if (hwnd == HWND_DESKTOP && rect) {
        *rect = RECTL{0, 0, desktop_width(), desktop_height()};
        return TRUE;
    }
    if (!w || !rect)
        return FALSE;
    *rect = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}

LONG pm_one_line_height(HWND hwnd)
{
    Window *w = win(hwnd);
    if (!w || !w->widget)
        return 0;
    if (int list = list_line_height(*w))
        return list;
    // Qt's size hint is -1 high for a widget that has none, and that becomes 0.
    return std::max(w->widget->sizeHint().height(), 0);
}

// The lower left corner of a window in desktop coordinates.
static POINTL origin(HWND hwnd)
{
    POINTL o{0, 0};
    // Both levels count y upwards, so plain sums do. A child at (5, 10) in a top-level window at
    // (100, 50) has its corner at (105, 60). The desktop gives (0, 0).
    for (Window *w = win(hwnd); w; w = win(w->parent)) {
        o.x += w->x;
        o.y += w->y;
    }
    return o;
}

BOOL WinMapWindowPoints(HWND from, HWND to, POINTL *points, LONG count)
{
    if ((!win(from) && from != HWND_DESKTOP) || (!win(to) && to != HWND_DESKTOP) || !points)
        return FALSE;
    POINTL a = origin(from), b = origin(to);
    for (LONG i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return TRUE;
}

BOOL WinSetFocus(HWND, HWND hwnd)
{
    Window *w = win(hwnd);
    if (!w)
        return FALSE;
    HWND old = focus_hwnd;
    // Recorded before Qt and the procedures are called, so a handler that asks for the focus gets
    // the new window.
    take_focus(hwnd);
    if (w->widget) {
        if (QWidget *top = w->widget->window(); top && top->isVisible())
            top->activateWindow();
        w->widget->setFocus(Qt::OtherFocusReason);
    }
    // Qt's focus is set in any case, but the messages go out only on a change: first to the window
    // losing the focus, if it still exists, then to the one gaining it.
    if (old != hwnd) {
        if (win(old))
            send(old, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMSHORT(FALSE));
        send(hwnd, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    }
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    if (win(focus_hwnd))
        return focus_hwnd;
    return hwnd_of_widget(QApplication::focusWidget());
}

HWND WinQueryActiveWindow(HWND)
{
    Window *w = win(WinQueryFocus(HWND_DESKTOP));
    while (w && !is_top_level(*w))
        w = win(w->parent);
    return w ? w->hwnd : 0;
}

BOOL pm::activate_window(HWND hwnd, bool raise)
{
    Window *w = win(hwnd);
    if (!w)
        return FALSE;
    if (w->widget) {
        if (raise)
            raise_widget(w->widget);
        if (w->widget->isWindow() && w->widget->isVisible())
            w->widget->activateWindow();
    }
    // As on the platform, the focus goes back to the window in it that had
    // it last (the window system may have taken it away meanwhile, as when
    // a message box held the window).
    HWND back = is_descendant(focus_hwnd, hwnd) ? focus_hwnd : w->focus_save;
    // Focus returns to the remembered window only if that is still inside this one, visible and
    // enabled. Failing that, a focus lying outside is recorded as this window itself, without a
    // WM_SETFOCUS.
    if (back != hwnd && is_descendant(back, hwnd) && WinIsWindowVisible(back) && WinIsWindowEnabled(back))
        WinSetFocus(HWND_DESKTOP, back);
    else if (!is_descendant(focus_hwnd, hwnd))
        focus_hwnd = hwnd;
    return TRUE;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) { return activate_window(hwnd, true); }

BOOL WinSetWindowText(HWND hwnd, PCSZ text)
{
    Window *w = win(hwnd);
    if (!w)
        return FALSE;
    w->text = text ? text : "";
    if (w->widget && w->widget->isWindow())
        w->widget->setWindowTitle(qs(w->text));
    // Called after the record has changed, so the class finds the new text there.
    if (w->cls->text_changed)
        w->cls->text_changed(*w);
    return TRUE;
}

static std::string text_of(Window *w)
{
    // A class that can read its text itself takes precedence over the text in the record.
    if (w->cls->read_text)
        return w->cls->read_text(*w);
    return w->text;
}

LONG WinQueryWindowText(HWND hwnd, LONG max, PSZ buffer)
{
    Window *w = win(hwnd);
    if (!buffer || max <= 0)
        return 0;
    // Done before the window is checked, so the caller has a valid empty string even when there is
    // no such window.
    buffer[0] = 0;
    if (!w)
        return 0;
    std::string t = text_of(w);
    // max includes the closing zero. With max 5, the text "window" is cut to "wind" and the result
    // is 4.
    size_t len = std::min(t.size(), (size_t)max - 1);
    std::memcpy(buffer, t.data(), len);
    buffer[len] = 0;
    return (LONG)len;
}

LONG WinQueryWindowTextLength(HWND hwnd)
{
    Window *w = win(hwnd);
    // The full length without the closing zero, so a buffer for the whole text needs one byte
    // more.
    return w ? (LONG)text_of(w).size() : 0;
}

BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text) { return WinSetWindowText(WinWindowFromID(dialog, id), text); }

ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG max, PSZ buffer)
{
    return (ULONG)WinQueryWindowText(WinWindowFromID(dialog, id), max, buffer);
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable)
{
    Window *w = win(hwnd);
    if (!w)
        return FALSE;
    w->update_enabled = enable;
    if (w->widget) {
        w->widget->setUpdatesEnabled(enable);
        // Whatever changed while updates were off was not drawn, so the whole widget is painted
        // again.
        if (enable)
            w->widget->update();
    }
    return TRUE;
}

HWND WinWindowFromPoint(HWND parent, const POINTL *point, BOOL children)
{
    Window *p = win(parent);
    if (!point)
        return 0;
    POINTL pt = *point;
    std::vector<HWND> kids;
    if (p) {
        // The point is in the parent's own coordinates. The left and bottom edges belong to the
        // window, the right and top ones do not.
        if (pt.x < 0 || pt.y < 0 || pt.x >= p->cx || pt.y >= p->cy)
            return 0;
        kids = p->children;
    } else if (parent == HWND_DESKTOP) {
        // Takes this thread's windows in order of creation, so the loop below tries the latest
        // first.
        for (Window *w : windows_of_queue(current_queue().get()))
            if (w->parent == HWND_DESKTOP)
                kids.push_back(w->hwnd);
    } else {
        return 0;
    }
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Window *c = win(*it);
        if (!c || !(c->style & WS_VISIBLE) || c->minimized)
            continue;
        if (pt.x >= c->x && pt.x < c->x + c->cx && pt.y >= c->y && pt.y < c->y + c->cy) {
            if (!children)
                return c->hwnd;
            // The child expects the point from its own corner: (50, 40) over a child at (30, 10)
            // becomes (20, 30).
            POINTL inner{pt.x - c->x, pt.y - c->y};
            HWND deeper = WinWindowFromPoint(c->hwnd, &inner, TRUE);
            return deeper ? deeper : c->hwnd;
        }
    }
    // Inside a window but over none of its children the window itself is the answer; on the bare
    // desktop it is 0.
    return p ? parent : 0;
}

namespace {
// Each enumeration holds its list of handles and the position of the next one. It stays here until
// WinEndEnumWindows, so every begin needs its end.
std::map<HENUM, std::pair<std::vector<HWND>, size_t>> enums;
HENUM next_enum = 1;
} // namespace

HENUM WinBeginEnumWindows(HWND parent)
{
    Window *p = win(parent);
    std::vector<HWND> order;
    if (p) {
        // A copy of the handles, top window first. The caller may create, destroy or restack
        // windows between steps without upsetting the walk.
        order.assign(p->children.rbegin(), p->children.rend());
    } else if (parent == HWND_DESKTOP) {
        // The thread's top-level windows, the latest first.
        for (Window *w : windows_of_queue(current_queue().get()))
            if (w->parent == HWND_DESKTOP)
                order.insert(order.begin(), w->hwnd);
    } else {
        return 0;
    }
    HENUM h = next_enum++;
    enums[h] = {order, 0};
    return h;
}

HWND WinGetNextWindow(HENUM henum)
{
    auto it = enums.find(henum);
    if (it == enums.end())
        return 0;
    // Bound by reference, so advancing pos moves the stored enumeration on.
    auto &[list, pos] = it->second;
    while (pos < list.size()) {
        HWND h = list[pos++];
        // Windows destroyed since the list was made are passed over, so 0 means the end.
        if (win(h))
            return h;
    }
    return 0;
}

BOOL WinEndEnumWindows(HENUM henum) { return enums.erase(henum) ? TRUE : FALSE; }

LONG WinQuerySysValue(HWND, LONG index)
{
    switch (index) {
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN:
        return desktop_width();
    case SV_CYSCREEN:
        return desktop_height();
    case SV_CYFULLSCREEN:
        // The screen's height less one title bar, whose height in turn follows the dialog font.
        return desktop_height() - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    case SV_CYTITLEBAR:
        return QFontMetrics(dialog_font(nullptr)).height() + 6;
    case SV_CYMENU:
        return QFontMetrics(dialog_font(nullptr)).height() + 8;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER:
        return 4;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME:
        return 3;
    }
    return 0;
}
