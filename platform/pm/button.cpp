// Buttons: push buttons (default style, help buttons), user-drawn buttons
// that ask their owner to paint them (BN_PAINT), check boxes and radio
// buttons. A push button posts WM_COMMAND with source CMDSRC_PUSHBUTTON to
// its owner; the others tell the owner through WM_CONTROL.
#include "internal.h"
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace pm {

namespace {

ULONG primary(const Window &w) { return w.style & BS_PRIMARYSTYLES; }

// Clicks end here from Qt's signal, from a user button's own mouse and key handling and from
// BM_CLICK. The first two kinds post to the owner; the others send, so the owner has answered
// BN_CLICKED before this returns.
void clicked(HWND hwnd, bool pointer)
{
    Window *w = win(hwnd);
    if (!w)
        return;
    ULONG kind = primary(*w);
    if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON) {
        if (w->style & BS_HELP)
            WinPostMsg(w->owner, WM_HELP, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, pointer));
        else
            post_command(w->owner, w->id, CMDSRC_PUSHBUTTON, pointer);
        return;
    }
    notify_owner(hwnd, BN_CLICKED);
}

class PushButton : public QPushButton {
public:
    PushButton(HWND h, QWidget *parent) : QPushButton(parent), hwnd(h)
    {
        // Qualified, because the class's own clicked() signal would hide the function.
        connect(this, &QPushButton::clicked, [this] { pm::clicked(hwnd, last_input_was_pointer()); });
    }
    HWND hwnd;
};

// A check box or radio button. It does not toggle itself unless it is an
// automatic one: the owner sets the state in answer to the click notice.
template <class Base> class Toggle : public Base {
public:
    Toggle(HWND h, QWidget *parent, bool automatic) : Base(parent), hwnd(h), automatic_(automatic)
    {
        QObject::connect(this, &QAbstractButton::clicked, [this] { pm::clicked(hwnd, last_input_was_pointer()); });
    }
    HWND hwnd;

protected:
    // Qt calls this on a click before it emits clicked(), so an automatic button already has its
    // new state when the owner gets BN_CLICKED; another keeps its old one until BM_SETCHECK.
    void nextCheckState() override
    {
        if (automatic_)
            Base::nextCheckState();
    }

private:
    bool automatic_;
};
using CheckBox = Toggle<QCheckBox>;
using RadioButton = Toggle<QRadioButton>;

// Painted by its owner into the button's retained surface.
class UserButton : public QWidget {
public:
    UserButton(HWND h, QWidget *parent) : QWidget(parent), hwnd(h) { setAttribute(Qt::WA_OpaquePaintEvent); }
    HWND hwnd;
    bool down = false;
    // The drawing state now and before the last set_hilite(); BN_PAINT hands both to the owner,
    // which can tell from them what changed.
    ULONG state = 0, old_state = 0;

    void paint_now(QRegion exposed)
    {
        if (Window *w = win(hwnd))
            paint_widget(*w, this, exposed);
    }

protected:
    void paintEvent(QPaintEvent *e) override { paint_now(e->region()); }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) {
            e->ignore(); // the right button reaches the owner's surface
            return;
        }
        down = true;
        set_hilite(true);
    }
    // Qt keeps sending the mouse to the pressed widget, so the release may lie outside it; then
    // the highlight goes off and no click is reported.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!down || e->button() != Qt::LeftButton)
            return;
        down = false;
        set_hilite(false);
        if (rect().contains(e->position().toPoint()))
            pm::clicked(hwnd, true);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // A held Space repeats the key press; only the first one counts as a click.
        if (e->key() == Qt::Key_Space && !e->isAutoRepeat())
            pm::clicked(hwnd, false);
        else
            QWidget::keyPressEvent(e);
    }

public:
    void set_hilite(bool on)
    {
        // Pressing gives a state with BDS_HILITED and an old_state without it, releasing the
        // reverse. The whole window is marked invalid, and update() leaves the painting for later.
        old_state = state;
        state = on ? (state | BDS_HILITED) : (state & ~BDS_HILITED);
        if (Window *w = win(hwnd)) {
            w->invalid = QRegion(0, 0, w->cx, w->cy);
            update();
        }
    }
};

QWidget *make_button(Window &w, QWidget *parent)
{
    QString text = mnemonic_text(w.text);
    switch (primary(w)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: {
        auto *b = new CheckBox(w.hwnd, parent, primary(w) == BS_AUTOCHECKBOX);
        b->setText(text);
        return b;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto *b = new RadioButton(w.hwnd, parent, primary(w) == BS_AUTORADIOBUTTON);
        b->setText(text);
        return b;
    }
    case BS_USERBUTTON: {
        auto *b = new UserButton(w.hwnd, parent);
        b->setFocusPolicy((w.style & BS_NOPOINTERFOCUS) ? Qt::TabFocus : Qt::StrongFocus);
        return b;
    }
    }
    auto *b = new PushButton(w.hwnd, parent);
    b->setText(text);
    // In a QDialog, Qt's auto-default would make the focused button the default one; here
    // BS_DEFAULT and BM_SETDEFAULT decide.
    b->setAutoDefault(false);
    b->setDefault(w.style & BS_DEFAULT);
    if (w.style & BS_NOPOINTERFOCUS)
        b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// A user button is no QAbstractButton and holds no text of its own, so it is only repainted.
void button_text_changed(Window &w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w.widget.data()))
        b->setText(mnemonic_text(w.text));
    else if (w.widget)
        w.widget->update();
}

MRESULT button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *w = win(hwnd);
    if (!w)
        return 0;
    auto *ab = qobject_cast<QAbstractButton *>(w->widget.data());
    // UserButton has no Q_OBJECT, so qobject_cast cannot tell it from other widgets. At most one
    // of `ab` and `ub` is set, and both are null when there is no widget; the queries then answer
    // 0.
    auto *ub = dynamic_cast<UserButton *>(w->widget.data());
    switch (msg) {
    case BM_CLICK:
        clicked(hwnd, SHORT1FROMMP(mp1) != 0);
        return 0;
    case BM_SETCHECK: {
        auto *cb = qobject_cast<QCheckBox *>(ab);
        MRESULT old = cb ? (cb->isChecked() ? 1 : 0) : (ab && ab->isChecked() ? 1 : 0);
        // setChecked() does not emit clicked(), so an owner can set the state while it handles
        // BN_CLICKED without getting another notice.
        if (ab) {
            ab->setCheckable(true);
            ab->setChecked(SHORT1FROMMP(mp1) != 0);
        }
        return old;
    }
    case BM_QUERYCHECK:
        return ab && ab->isChecked() ? 1 : 0;
    case BM_SETHILITE:
        if (ub)
            ub->set_hilite(SHORT1FROMMP(mp1) != 0);
        else if (ab)
            ab->setDown(SHORT1FROMMP(mp1) != 0);
        return TRUE;
    case BM_QUERYHILITE:
        return ub ? ((ub->state & BDS_HILITED) != 0) : (ab && ab->isDown());
    case BM_SETDEFAULT:
        if (auto *pb = qobject_cast<QPushButton *>(ab)) {
            pb->setDefault(SHORT1FROMMP(mp1) != 0);
            // is_default_button() reads the style and not the widget, so the two must change
            // together.
            if (SHORT1FROMMP(mp1))
                w->style |= BS_DEFAULT;
            else
                w->style &= ~BS_DEFAULT;
        }
        return TRUE;
    case WM_PAINT:
        if (ub) {
            // The owner paints a user button.
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            // `ubr` lives on this stack, so the message must be sent and not posted: the owner has
            // to finish with it and with `hps` before this returns.
            USERBUTTON ubr{hwnd, hps, ub->state, ub->old_state};
            WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, BN_PAINT), MPFROMP(&ubr));
            WinEndPaint(hps);
            return 0;
        }
        break;
    case WM_CHAR:
        // Keys a button does not use go to its owner (the dialog).
        return WinSendMsg(w->owner, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

// Help buttons and user-drawn buttons count too, as BS_HELP is a flag beside the kind.
bool is_push_button(const Window *w)
{
    return w && w->cls && w->cls->name == "#3" && (primary(*w) == BS_PUSHBUTTON || primary(*w) == BS_USERBUTTON);
}

bool is_default_button(const Window *w) { return is_push_button(w) && (w->style & BS_DEFAULT); }

// control_uses_key() and is_push_button() recognize buttons by this class name.
void register_button_class() { add_builtin_class("#3", button_proc, make_button, button_text_changed); }

} // namespace pm
