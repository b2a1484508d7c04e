// Menus: a frame's menu bar built from its template and its system menu.
// The items are kept as a tree of templates and the Qt menus are rebuilt
// from it after each change (items deleted, texts set).
#include "internal.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>

namespace pm {

namespace {

// Turns a tree of item templates into Qt menus and sends the user's picks to the menu's owner as
// messages. menu_proc changes the tree held in MenuData and then calls rebuild, which replaces the
// Qt actions; each action carries a copy of its item for pick. A menu bar is a MenuBar widget
// whose height depends on its width, so layout_for serves both the widget's resizing and the
// frame's question through menu_bar_height. When a rebuild alters that height, the frame is
// formatted again. The system menu uses the same tree but hangs from a button.
struct MenuData : ControlData {
    // The items are the menu's own copy, but their texts are only pointed at, so a text must
    // outlive the menu.
    MenuTemplate items;
    // Settled when the widget is made and tells which widget class it is; the casts in rebuild
    // rely on it.
    bool system = false;
};

// Null when the window has no control data or data of another kind.
MenuData *data_of(Window &w) { return dynamic_cast<MenuData *>(w.control.get()); }

// Works from the handle, so a menu window that has gone by now is noticed. Help is tested first
// and wins over a system command when an item has both styles. These messages are posted, not
// sent, so the owner acts after the Qt action has returned and may then change the menu that holds
// it.
void pick(HWND menu, const MenuItemTemplate &item)
{
    Window *m = win(menu);
    HWND owner = m ? m->owner : 0;
    bool pointer = last_input_was_pointer();
    if (item.style & MIS_HELP)
        WinPostMsg(owner, WM_HELP, MPFROMSHORT(item.id), MPFROM2SHORT(CMDSRC_MENU, pointer));
    else if (item.style & MIS_SYSCOMMAND)
        WinPostMsg(owner, WM_SYSCOMMAND, MPFROMSHORT(item.id), MPFROM2SHORT(CMDSRC_MENU, pointer));
    else
        post_command(owner, item.id, CMDSRC_MENU, pointer);
}

void fill(QMenu *qm, HWND menu, const MenuTemplate &items)
{
    for (const auto &it : items) {
        if (it.style & MIS_SEPARATOR) {
            qm->addSeparator();
            continue;
        }
        // The style alone is enough: an item marked MIS_SUBMENU opens a popup even while it has no
        // items.
        if (!it.submenu.empty() || (it.style & MIS_SUBMENU)) {
            QMenu *sub = qm->addMenu(mnemonic_text(it.text ? it.text : ""));
            fill(sub, menu, it.submenu);
            continue;
        }
        QAction *a = qm->addAction(mnemonic_text(it.text ? it.text : ""));
        // find_action looks items up by this id.
        a->setData((uint)it.id);
        a->setEnabled(!(it.attr & MIA_DISABLED));
        // Only a checked item is made checkable; otherwise Qt would tick a plain item each time it
        // is picked.
        if (it.attr & MIA_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // The action keeps its own copy because the tree's items move or vanish when one is
        // erased.
        MenuItemTemplate copy = it;
        QObject::connect(a, &QAction::triggered, [menu, copy] { pick(menu, copy); });
    }
}

// A frame's menu bar. Items that do not fit the frame's width wrap onto
// further rows, as PM's menu bar does, so every item stays in sight; each
// row is a Qt menu bar of its own.
class MenuBar : public QWidget {
public:
    MenuBar(HWND h, QWidget *parent) : QWidget(parent), hwnd(h) { tag_widget(this, h); }
    HWND hwnd;

    // The rows only borrow their actions, so they go first, and then the menus and actions in
    // owned_. Resetting the laid width forces the next layout_for to build rows again, even for
    // the same width.
    void clear_items()
    {
        for (QMenuBar *r : rows_)
            delete r;
        rows_.clear();
        for (QAction *a : actions())
            removeAction(a);
        for (QObject *o : owned_)
            delete o;
        owned_.clear();
        laid_width_ = -1;
    }
    QMenu *add_menu(const QString &text)
    {
        auto *m = new QMenu(text, this);
        // Keys pressed in an open popup go to the popup, not to the bar, so eventFilter has to
        // watch both. Nested popups made by fill are not watched and keep Qt's own handling.
        m->installEventFilter(this);
        // The menu's action belongs to the menu, so only the menu is listed for deletion.
        owned_.push_back(m);
        addAction(m->menuAction());
        return m;
    }
    QAction *add_action(const QString &text)
    {
        auto *a = new QAction(text, this);
        owned_.push_back(a);
        addAction(a);
        return a;
    }
    QList<QMenuBar *> rows() const { return rows_; }

    // Lays the items out in rows for a width; answers the height they take.
    int layout_for(int width)
    {
        // The frame's question and the resize that follows often name the same width; the rows are
        // then kept as they are.
        if (width == laid_width_)
            return height_;
        laid_width_ = width;
        for (QMenuBar *r : rows_)
            delete r;
        rows_.clear();
        QList<QAction *> items = actions();
        // One row of every item measures what each one takes, and then
        // keeps the items of the first line as the first row.
        QMenuBar *measure = new QMenuBar(this);
        measure->hide();
        // A bar handed to the platform's own menu would have no place or size inside this widget.
        measure->setNativeMenuBar(false);
        for (QAction *a : items)
            measure->addAction(a);
        // 32768 pixels leave room for the items on one line, so none is hidden behind the
        // extension button while it is measured.
        measure->resize(1 << 15, measure->sizeHint().height());
        std::vector<std::vector<QAction *>> lines(1);
        int start = items.isEmpty() ? 0 : measure->actionGeometry(items.first()).left();
        int line_left = start;
        for (int i = 0; i < items.size(); ++i) {
            QRect g = measure->actionGeometry(items[i]);
            // The item's right edge as if its line began at the left offset; the 1 is there
            // because QRect::right is the last pixel inside. With offset 4, width 150 and items 60
            // wide, the third spans 124 to 183: 184 + 4 is over 150, so it opens a line with
            // line_left 124. The fourth ends at 244 - 124 + 4 = 124 and fits beside it.
            int right = g.right() + 1 - line_left + start;
            // A margin of the item's left offset on both ends.
            if (!lines.back().empty() && right + start > width) {
                lines.emplace_back();
                line_left = g.left();
            }
            lines.back().push_back(items[i]);
        }
        for (size_t l = 1; l < lines.size(); ++l)
            for (QAction *a : lines[l])
                measure->removeAction(a);
        height_ = 0;
        // Rows are stacked from the top: two of 22 pixels sit at 0 and 22 and make a height of 44.
        // An empty menu still has one row, since lines starts with one entry.
        for (size_t l = 0; l < lines.size(); ++l) {
            QMenuBar *bar = measure;
            if (l > 0) {
                bar = new QMenuBar(this);
                bar->setNativeMenuBar(false);
                for (QAction *a : lines[l])
                    bar->addAction(a);
            }
            bar->installEventFilter(this);
            tag_widget(bar, hwnd);
            int h = bar->sizeHint().height();
            bar->setGeometry(0, height_, width, h);
            bar->show();
            height_ += h;
            rows_.push_back(bar);
        }
        return height_;
    }

protected:
    // Left and Right go on from the end of one row to the next row, as
    // they would along one long menu bar.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // With a single row Qt's own handling of the arrows is enough. Answering false lets the
        // key go on to the widget.
        if (e->type() != QEvent::KeyPress || rows_.size() < 2)
            return false;
        int key = static_cast<QKeyEvent *>(e)->key();
        if (key != Qt::Key_Left && key != Qt::Key_Right)
            return false;
        QAction *at = nullptr;
        auto *popup = qobject_cast<QMenu *>(o);
        if (popup) {
            // Right into a submenu of the popup stays the popup's own.
            QAction *inner = popup->activeAction();
            if (key == Qt::Key_Right && inner && inner->menu())
                return false;
            // The rows hold the popup's menu action, so that is what can be found in them.
            at = popup->menuAction();
        } else if (auto *bar = qobject_cast<QMenuBar *>(o)) {
            at = bar->activeAction();
        }
        for (int r = 0; at && r < rows_.size(); ++r) {
            QList<QAction *> acts = rows_[r]->actions();
            int i = (int)acts.indexOf(at);
            if (i < 0)
                continue;
            bool forward = key == Qt::Key_Right;
            // Within a row Qt moves to the neighbour by itself; only the step off either end is
            // taken over.
            if (forward ? i != acts.size() - 1 : i != 0)
                return false;
            // Wraps round both ways. Going back adds the size less 1, which keeps the sum from
            // turning negative: of three rows, row 0 goes back to (0 + 2) % 3 = 2, and row 2 goes
            // on to 3 % 3 = 0.
            QMenuBar *next = rows_[(r + (forward ? 1 : rows_.size() - 1)) % rows_.size()];
            if (popup)
                popup->close();
            rows_[r]->setActiveAction(nullptr);
            next->setFocus(Qt::MenuBarFocusReason);
            // Both ends exist: once there are two rows, each holds at least one item.
            next->setActiveAction(forward ? next->actions().first() : next->actions().last());
            return true;
        }
        return false;
    }
    void resizeEvent(QResizeEvent *) override
    {
        if (width() != laid_width_)
            layout_for(width());
        for (QMenuBar *r : rows_)
            r->resize(width(), r->height());
    }

private:
    QList<QMenuBar *> rows_;
    // The top-level menus and actions, which clear_items deletes.
    std::vector<QObject *> owned_;
    // A laid width of -1 matches no real width and means nothing is laid out.
    int laid_width_ = -1, height_ = 0;
};

// Shows the frame's icon and opens the system menu on a press. It takes no focus, so a click
// leaves the focus where it was. The popup is made once, and rebuild empties and refills it.
class SystemMenuButton : public QToolButton {
public:
    SystemMenuButton(HWND h, QWidget *parent) : QToolButton(parent), hwnd(h)
    {
        tag_widget(this, h);
        setFocusPolicy(Qt::NoFocus);
        setPopupMode(QToolButton::InstantPopup);
        setMenu(new QMenu(this));
    }
    HWND hwnd;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        Window *m = win(hwnd);
        // The icon belongs to the menu's parent and is looked up at each painting, so a repaint is
        // enough to show a new one.
        Window *f = m ? win(m->parent) : nullptr;
        QImage icon = f ? pointer_image(f->icon) : QImage();
        QPainter p(this);
        p.fillRect(rect(), QColor(192, 192, 192));
        if (!icon.isNull())
            p.drawImage(rect().adjusted(2, 2, -2, -2), icon);
        else
            p.fillRect(QRect(3, height() / 2 - 1, width() - 6, 3), Qt::black);
        (void)e;
    }
};

void rebuild(Window &w)
{
    MenuData *d = data_of(w);
    if (!d || !w.widget)
        return;
    if (d->system) {
        auto *b = static_cast<SystemMenuButton *>(w.widget.data());
        b->menu()->clear();
        // The top item is not shown itself; the button takes its place and opens the entries of
        // its submenu directly.
        for (const auto &top : d->items)
            fill(b->menu(), w.hwnd, top.submenu);
        return;
    }
    auto *bar = static_cast<MenuBar *>(w.widget.data());
    bar->clear_items();
    for (const auto &it : d->items) {
        if (it.style & MIS_SEPARATOR)
            continue;
        if (!it.submenu.empty() || (it.style & MIS_SUBMENU)) {
            QMenu *sub = bar->add_menu(mnemonic_text(it.text ? it.text : ""));
            fill(sub, w.hwnd, it.submenu);
        } else {
            QAction *a = bar->add_action(mnemonic_text(it.text ? it.text : ""));
            a->setData((uint)it.id);
            MenuItemTemplate copy = it;
            HWND h = w.hwnd;
            QObject::connect(a, &QAction::triggered, [h, copy] { pick(h, copy); });
        }
    }
    // Items changed: the rows may have too, and the client with them.
    if (bar->width() > 0 && bar->layout_for(bar->width()) != w.cy)
        if (Window *f = win(w.parent); f && is_frame(f))
            frame_format(*f);
}

// One top item holds the commands in its submenu, the shape rebuild expects of a system menu.
// MIS_SYSCOMMAND makes pick post them as WM_SYSCOMMAND.
MenuTemplate system_menu_items()
{
    MenuItemTemplate sys{0x8007 /* the system menu's own item */,
                         "",
                         MIS_SUBMENU,
                         0,
                         {
                             {SC_RESTORE, "~Restore\tAlt+F5", MIS_SYSCOMMAND | MIS_TEXT},
                             {SC_MOVE, "~Move\tAlt+F7", MIS_SYSCOMMAND | MIS_TEXT},
                             {SC_SIZE, "~Size\tAlt+F8", MIS_SYSCOMMAND | MIS_TEXT},
                             {SC_MINIMIZE, "Mi~nimize\tAlt+F9", MIS_SYSCOMMAND | MIS_TEXT},
                             {SC_MAXIMIZE, "Ma~ximize\tAlt+F10", MIS_SYSCOMMAND | MIS_TEXT},
                             {0, "", MIS_SEPARATOR},
                             {SC_CLOSE, "~Close\tAlt+F4", MIS_SYSCOMMAND | MIS_TEXT},
                         }};
    return {sys};
}

// Items are found at any depth, as the "include submenus" flag asks.
MenuItemTemplate *find_item(MenuTemplate &items, USHORT id, MenuTemplate **owner_list)
{
    for (auto &it : items) {
        if (it.id == id && !(it.style & MIS_SEPARATOR)) {
            if (owner_list)
                *owner_list = &items;
            return &it;
        }
        if (auto *f = find_item(it.submenu, id, owner_list))
            return f;
    }
    return nullptr;
}

// A system menu gets its items here, while a menu bar waits for the template that comes with
// WM_CREATE. The window takes over the data.
QWidget *make_menu_widget(Window &w, QWidget *parent)
{
    auto d = std::make_unique<MenuData>();
    d->system = (w.style & MENU_SYSTEM) != 0;
    QWidget *wd;
    if (d->system) {
        d->items = system_menu_items();
        wd = new SystemMenuButton(w.hwnd, parent);
    } else {
        wd = new MenuBar(w.hwnd, parent);
    }
    w.control = std::move(d);
    return wd;
}

MRESULT menu_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *w = win(hwnd);
    MenuData *d = w ? data_of(*w) : nullptr;
    if (!d)
        return 0;
    switch (msg) {
    case WM_CREATE:
        // The template is copied, so later changes to this menu leave it as it was for the next
        // one loaded.
        if (mp1 && !d->system)
            d->items = *(const MenuTemplate *)PVOIDFROMMP(mp1);
        rebuild(*w);
        return 0;
    case MM_DELETEITEM: {
        MenuTemplate *list = nullptr;
        if (find_item(d->items, SHORT1FROMMP(mp1), &list)) {
            USHORT id = SHORT1FROMMP(mp1);
            // Erasing needs an iterator, so the item is sought again in the list that holds it.
            // Its submenu goes with it.
            for (auto it = list->begin(); it != list->end(); ++it)
                if (it->id == id && !(it->style & MIS_SEPARATOR)) {
                    list->erase(it);
                    break;
                }
            rebuild(*w);
        }
        // Counts the top level only, even when the deleted item lay deeper.
        return (MRESULT)(d->items.size());
    }
    case MM_SETITEMTEXT: {
        auto *it = find_item(d->items, SHORT1FROMMP(mp1), nullptr);
        if (!it)
            return FALSE;
        // The template's texts are static; a set text needs its own home.
        static std::vector<std::unique_ptr<std::string>> texts;
        // Each string has its own allocation: a growing vector would move short strings held
        // directly in it, and the text pointers in the items would break. A null text is stored as
        // an empty one.
        texts.push_back(std::make_unique<std::string>((PCSZ)PVOIDFROMMP(mp2) ? (PCSZ)PVOIDFROMMP(mp2) : ""));
        it->text = texts.back()->c_str();
        rebuild(*w);
        return TRUE;
    }
    case MM_QUERYITEMTEXT: {
        auto *it = find_item(d->items, SHORT1FROMMP(mp1), nullptr);
        char *buf = (char *)PVOIDFROMMP(mp2);
        USHORT max = SHORT2FROMMP(mp1);
        if (!it || !buf || !max)
            return 0;
        std::string t = it->text ? it->text : "";
        // The text comes back as stored, with its mnemonic mark and tab, and max includes the
        // closing zero: "~Close" with max 5 gives "~Clo" and the answer 4.
        size_t n = std::min<size_t>(t.size(), max - 1u);
        t.copy(buf, n);
        buf[n] = 0;
        return n;
    }
    case MM_SETITEMATTR: {
        auto *it = find_item(d->items, SHORT1FROMMP(mp1), nullptr);
        if (!it)
            return FALSE;
        USHORT mask = SHORT1FROMMP(mp2), value = SHORT2FROMMP(mp2);
        // Only the bits in the mask change. Attribute bits 0110 with mask 0010 and value 0000
        // become 0100; value bits outside the mask are ignored.
        it->attr = (USHORT)((it->attr & ~mask) | (value & mask));
        rebuild(*w);
        return TRUE;
    }
    case MM_QUERYITEMCOUNT:
        return d->items.size();
    case MM_STARTMENUMODE:
        menu_start_mode(*w, SHORT1FROMMP(mp1) != 0);
        return TRUE;
    case MM_ENDMENUMODE:
        // A system menu has no rows, so nothing is done for it.
        if (auto *bar = dynamic_cast<MenuBar *>(w->widget.data()))
            for (QMenuBar *row : bar->rows())
                row->setActiveAction(nullptr);
        return TRUE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

// Not a plain query: it lays the rows out for this width, so a later resize to the same width
// finds them ready. Anything but a menu bar, the system menu included, answers 0.
int menu_bar_height(Window &w, LONG width)
{
    auto *bar = dynamic_cast<MenuBar *>(w.widget.data());
    return bar ? bar->layout_for((int)width) : 0;
}

void menu_start_mode(Window &w, bool show_submenu)
{
    auto *rows = dynamic_cast<MenuBar *>(w.widget.data());
    QMenuBar *bar = rows && !rows->rows().isEmpty() ? rows->rows().first() : nullptr;
    // A menu that is not on the screen has nothing to open (and Qt cannot).
    if (!bar || bar->actions().isEmpty() || !bar->isVisible())
        return;
    // Starts at the first row. The focus alone puts the keyboard on the bar; making the first item
    // active also opens its popup.
    bar->setFocus(Qt::MenuBarFocusReason);
    if (show_submenu)
        bar->setActiveAction(bar->actions().first());
}

void register_menu_class() { add_builtin_class("#4", menu_proc, make_menu_widget); }

// For tests: the action of an item id, at any depth of a frame's menus.
static QAction *find_action(QList<QAction *> actions, USHORT id)
{
    for (QAction *a : actions) {
        // An item with a popup is searched but not matched itself, so an id finds only an item
        // that can be picked.
        if (a->menu()) {
            if (QAction *f = find_action(a->menu()->actions(), id))
                return f;
        } else if (!a->isSeparator() && a->data().toUInt() == id) {
            return a;
        }
    }
    return nullptr;
}

// For tests: the rows of a frame's menu bar, each with the items that are
// whole in it (an item pushed behind Qt's extension button is not).
std::vector<std::vector<std::string>> menu_rows_for_test(HWND frame)
{
    std::vector<std::vector<std::string>> out;
    Window *m = win(WinWindowFromID(frame, FID_MENU));
    auto *bar = m ? dynamic_cast<MenuBar *>(m->widget.data()) : nullptr;
    if (!bar)
        return out;
    for (QMenuBar *row : bar->rows()) {
        // A row is added even if none of its items is whole, so the positions match the rows on
        // the screen.
        out.emplace_back();
        for (QAction *a : row->actions()) {
            QRect g = row->actionGeometry(a);
            if (!g.isEmpty() && g.right() < row->width())
                out.back().push_back(cp(a->text().remove('&')));
        }
    }
    return out;
}

bool menu_pick_for_test(HWND frame, USHORT id)
{
    for (USHORT fid : {FID_MENU, FID_SYSMENU}) {
        Window *m = win(WinWindowFromID(frame, fid));
        if (!m || !m->widget)
            continue;
        // The bar's items are actions of the widget itself, while the button keeps them in its
        // popup.
        QList<QAction *> acts = m->widget->actions();
        if (auto *b = qobject_cast<QToolButton *>(m->widget.data()))
            acts = b->menu()->actions();
        if (QAction *a = find_action(acts, id)) {
            // Triggering a disabled action would do nothing, so the refusal is told apart here.
            // The system menu is not tried after it.
            if (!a->isEnabled())
                return false;
            // Runs the same connection as a real pick, so what is posted may still be waiting when
            // this returns true.
            a->trigger();
            return true;
        }
    }
    return false;
}

} // namespace pm

using namespace pm;

HWND WinLoadMenu(HWND frame, HMODULE, ULONG id)
{
    const MenuTemplate *t = find_menu_template(id);
    Window *f = win(frame);
    if (!t || !f)
        return 0;
    // The old menu goes first, so that FID_MENU names a single child of the frame.
    if (HWND old = WinWindowFromID(frame, FID_MENU))
        WinDestroyWindow(old);
    // The frame is parent and owner at once: it makes room for the bar and gets the picks. The
    // template travels as control data and reaches menu_proc in WM_CREATE.
    HWND m = WinCreateWindow(frame, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, FID_MENU, (void *)t, nullptr);
    // Destroying and creating windows runs other window procedures, so the frame is looked up
    // again instead of trusting the earlier pointer.
    if ((f = win(frame))) {
        f->fcf |= FCF_MENU;
        frame_format(*f);
    }
    return m;
}
