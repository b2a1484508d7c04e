// List boxes: single and multiple selection, sorted insertion, owner-drawn
// items. A selection change, by the user or by LM_SELECTITEM, tells the
// owner at once (LN_SELECT); Enter or a double click gives LN_ENTER.
#include "gpi_internal.h"
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace pm {

namespace {

// Runs a Qt list widget behind the PM list box messages. list_proc turns LM_ messages into calls
// on the ListBox widget, while the widget's signals and focus events travel back to the owner
// through notify. An item keeps its text twice, as Unicode for Qt to show and as bytes for
// comparing, measuring and returning, so code that changes one must change the other. Insertions
// and deletions run with the list's signals blocked, because a selection change that Qt reports
// becomes an LN_SELECT. Owner-drawn lists also get a delegate that sends the owner a message for
// each item it paints.
constexpr int text_role = Qt::UserRole + 1; // the item's code page 437 bytes

class ListBox : public QListWidget {
public:
    ListBox(HWND h, QWidget *parent) : QListWidget(parent), hwnd(h)
    {
        // Qt emits this for changes made by code as well as by the user, so LM_SELECTITEM sends no
        // notification of its own. A handler that must stay silent puts a QSignalBlocker on the
        // list.
        connect(this, &QListWidget::itemSelectionChanged, [this] {
            if (!quiet)
                notify(LN_SELECT);
        });
        connect(this, &QListWidget::itemDoubleClicked, [this] { notify(LN_ENTER); });
    }
    HWND hwnd;
    bool quiet = false;
    // In pixels; zero or less means no height is set and the natural height of an item counts.
    int item_height = 0;

    void notify(USHORT code) { notify_owner(hwnd, code); }

protected:
    void focusInEvent(QFocusEvent *e) override
    {
        QListWidget::focusInEvent(e);
        notify(LN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QListWidget::focusOutEvent(e);
        notify(LN_KILLFOCUS);
    }
};

// Asks the owner to draw each item (WM_DRAWITEM) into an image of the
// item, and inverts it when the item is selected.
class OwnerDraw : public QStyledItemDelegate {
public:
    explicit OwnerDraw(ListBox *list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The width stays Qt's own; only the height gives way to the one that was set.
        if (list_->item_height > 0)
            s.setHeight(list_->item_height);
        return s;
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        Window *w = win(list_->hwnd);
        if (!w)
            return;
        QRect r = option.rect;
        // The image has the item's size and its own origin, so the owner draws from 0 whatever the
        // row: an item of 200 by 16 at y 48 still gets the rectangle 0, 0, 200, 16.
        QImage img(r.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(color_of(SYSCLR_WINDOW, false));
        bool selected = option.state & QStyle::State_Selected;
        HPS hps = new_image_ps(&img, list_->font());
        OWNERITEM oi{list_->hwnd, hps, 0, 0, 0, 0, RECTL{0, 0, r.width(), r.height()}, index.row(), 0};
        MRESULT drawn = WinSendMsg(w->owner, WM_DRAWITEM, MPFROMSHORT(w->id), MPFROMP(&oi));
        // The presentation space is released before the fallback painter opens the same image and
        // before the pixels are inverted and copied out.
        release_ps(hps);
        // A zero answer means the owner did not draw the item, so its plain text is drawn here.
        if (!drawn) {
            QPainter ip(&img);
            ip.setFont(list_->font());
            ip.setPen(color_of(SYSCLR_WINDOWTEXT, true));
            ip.drawText(img.rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        }
        // Inverting comes last so that it covers owner-drawn and fallback items alike.
        if (selected)
            img.invertPixels(QImage::InvertRgb);
        p->drawImage(r.topLeft(), img);
    }

private:
    ListBox *list_;
};

// Null when the window has no widget or one of another kind; callers test for it.
ListBox *list_of(Window &w) { return dynamic_cast<ListBox *>(w.widget.data()); }

std::string bytes_of(const QListWidgetItem *it) { return it->data(text_role).toByteArray().toStdString(); }

QListWidgetItem *make_item(const std::string &text)
{
    auto *it = new QListWidgetItem(qs(text));
    it->setData(text_role, QByteArray::fromStdString(text));
    return it;
}

QWidget *make_listbox(Window &w, QWidget *parent)
{
    auto *l = new ListBox(w.hwnd, parent);
    l->setSelectionMode((w.style & (LS_MULTIPLESEL | LS_EXTENDEDSEL)) ? QAbstractItemView::MultiSelection
                                                                      : QAbstractItemView::SingleSelection);
    l->setHorizontalScrollBarPolicy((w.style & LS_HORZSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    l->setUniformItemSizes(true);
    l->setTextElideMode(Qt::ElideNone); // PM cuts a long line at the edge, no ellipsis
    // setItemDelegate does not take ownership; the delegate is a child of the list and goes with
    // it.
    if (w.style & LS_OWNERDRAW)
        l->setItemDelegate(new OwnerDraw(l));
    return l;
}

// Qt moves the current row to a neighbour and, in single selection, selects
// it; on PM the other items keep their states, so a list that loses its
// selected item has no selection left.
void delete_item(ListBox *l, int index)
{
    QSignalBlocker quiet(l);
    // The deleted row is left out, so the entries line up with the rows as they will be: when row
    // 1 of four goes, the state of old row 2 sits at selected[1].
    std::vector<bool> selected;
    for (int i = 0; i < l->count(); ++i)
        if (i != index)
            selected.push_back(l->item(i)->isSelected());
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete l->takeItem(index);
    QItemSelectionModel *sm = l->selectionModel();
    QSignalBlocker quiet_model(sm);
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setSelected(selected[(size_t)i]);
    if (l->count() > 0) {
        // The current row keeps its place or drops to the new last row: deleting row 2 of three
        // gives min(2, 1) = 1. NoUpdate moves it without touching the states just restored.
        QModelIndex current = l->model()->index(std::min(index, l->count() - 1), 0);
        sm->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
}

MRESULT list_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *w = win(hwnd);
    ListBox *l = w ? list_of(*w) : nullptr;
    if (!l)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Signed, so that the special LIT_ positions compare as negative numbers and valid turns them
    // away.
    SHORT index = (SHORT)SHORT1FROMMP(mp1);
    // Taken before the message acts; LM_DELETEITEM asks the list again for its answer.
    int count = l->count();
    auto valid = [&](int i) { return i >= 0 && i < count; };
    switch (msg) {
    case WM_CREATE:
        if (w->style & LS_OWNERDRAW) {
            // A zero answer leaves the natural height in force.
            MRESULT h = WinSendMsg(w->owner, WM_MEASUREITEM, MPFROMSHORT(w->id), 0);
            if (SHORT1FROMMR(h))
                l->item_height = SHORT1FROMMR(h);
        }
        return 0;
    case LM_QUERYITEMCOUNT:
        return (MRESULT)count;
    case LM_INSERTITEM: {
        std::string text = mp2 ? (PCSZ)PVOIDFROMMP(mp2) : "";
        int at = index;
        if (index == LIT_SORTASCENDING || index == LIT_SORTDESCENDING) {
            // Byte order of the code page 437 texts: a blank sorts before a digit.
            at = 0;
            // Stops at the first item that must follow the new text, so equal texts keep their
            // order of insertion. Ascending, "B" into "A", "C" passes "A" and stops at row 1. The
            // result is sorted only if the list already was.
            while (at < count) {
                int c = bytes_of(l->item(at)).compare(text);
                if (index == LIT_SORTASCENDING ? c > 0 : c < 0)
                    break;
                ++at;
            }
        } else if (index == LIT_END || at > count) {
            // A position past the last row appends instead of failing; the remaining negative
            // values are refused below.
            at = count;
        } else if (at < 0) {
            return (MRESULT)(SHORT)LIT_ERROR;
        }
        QSignalBlocker quiet(l);
        l->insertItem(at, make_item(text));
        return (MRESULT)(USHORT)at;
    }
    case LM_DELETEITEM:
        if (valid(index))
            delete_item(l, index);
        return (MRESULT)l->count();
    case LM_DELETEALL: {
        QSignalBlocker quiet(l);
        l->clear();
        l->selectionModel()->clear();
        return TRUE;
    }
    case LM_SELECTITEM: {
        bool on = SHORT1FROMMP(mp2) != 0;
        // LIT_NONE clears the whole selection, whatever mp2 says.
        if (index == LIT_NONE) {
            l->clearSelection();
            return TRUE;
        }
        if (!valid(index))
            return FALSE;
        l->item(index)->setSelected(on);
        // In single selection the current row follows the selected item, so keyboard movement goes
        // on from there. The item is selected already, by the line before.
        if (on && l->selectionMode() == QAbstractItemView::SingleSelection)
            l->setCurrentRow(index);
        return TRUE;
    }
    case LM_QUERYSELECTION:
        // The search starts after the given row, so a caller walks a multiple selection by passing
        // back each answer: with rows 1 and 4 selected, LIT_FIRST gives 1, 1 gives 4, and 4 gives
        // LIT_NONE.
        for (int i = index == LIT_FIRST ? 0 : index + 1; i < count; ++i)
            if (l->item(i)->isSelected())
                return (MRESULT)(USHORT)i;
        return (MRESULT)(USHORT)LIT_NONE;
    case LM_QUERYITEMTEXTLENGTH:
        return valid(index) ? (MRESULT)bytes_of(l->item(index)).size() : (MRESULT)(USHORT)LIT_ERROR;
    case LM_QUERYITEMTEXT: {
        USHORT max = SHORT2FROMMP(mp1);
        char *buf = (char *)PVOIDFROMMP(mp2);
        if (!buf || !max)
            return 0;
        buf[0] = 0;
        if (!valid(index))
            return 0;
        std::string t = bytes_of(l->item(index));
        // max counts the closing zero: with max 5, "Letter" is cut to "Lett" and the answer is 4.
        size_t n = std::min<size_t>(t.size(), max - 1u);
        t.copy(buf, n);
        buf[n] = 0;
        return (MRESULT)n;
    }
    case LM_SETITEMTEXT: {
        if (!valid(index))
            return FALSE;
        std::string t = mp2 ? (PCSZ)PVOIDFROMMP(mp2) : "";
        QListWidgetItem *it = l->item(index);
        // The item keeps its row, even where a sorted insertion had placed it.
        it->setText(qs(t));
        it->setData(text_role, QByteArray::fromStdString(t));
        return TRUE;
    }
    case LM_SETTOPINDEX:
        if (valid(index))
            l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
        return TRUE;
    case LM_QUERYTOPINDEX: {
        // The item under a point just inside the top left corner is the top one; an empty list has
        // none there.
        QListWidgetItem *it = l->itemAt(2, 2);
        return it ? (MRESULT)l->row(it) : (MRESULT)(USHORT)LIT_NONE;
    }
    case LM_SETITEMHEIGHT:
        l->item_height = (int)LONGFROMMP(mp1);
        l->doItemsLayout();
        return TRUE;
    case WM_CHAR: {
        USHORT kc = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
        // The key's release is left out, or one press of Enter would be reported twice. It goes to
        // the owner with the other keys.
        if (!(kc & KC_KEYUP) && (kc & KC_VIRTUALKEY) && (vk == VK_NEWLINE || vk == VK_ENTER)) {
            l->notify(LN_ENTER);
            return TRUE;
        }
        return WinSendMsg(w->owner, msg, mp1, mp2);
    }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

void register_listbox_class() { add_builtin_class("#7", list_proc, make_listbox); }

// Gives the height a list box needs to show one line, frame and scroll bar included, or 0 for
// another kind of window. A 16 pixel item with a frame of 1 needs 18, and 33 if a 15 pixel scroll
// bar may appear. An empty list without a set height falls back on its font.
int list_line_height(Window &w)
{
    ListBox *l = list_of(w);
    if (!l)
        return 0;
    int item = l->item_height > 0 ? l->item_height
                                  : (l->count() > 0 ? l->sizeHintForRow(0) : QFontMetrics(l->font()).height());
    int bar =
        l->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : l->horizontalScrollBar()->sizeHint().height();
    return item + 2 * l->frameWidth() + bar;
}

} // namespace pm
