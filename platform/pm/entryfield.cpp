// Entry fields. The text lives in the Qt control; every change, typed or
// set by the program, tells the owner at once (EN_CHANGE), as PM does.
#include "internal.h"
#include <QFocusEvent>
#include <QLineEdit>

namespace pm {

namespace {

// PM's limit of a field that was never given one.
constexpr int default_limit = 32;

// Holds the window handle, not a Window pointer, and reports through notify_owner. The changed
// flag stays set from the first change until EM_QUERYCHANGED reads it.
class EntryField : public QLineEdit {
public:
    EntryField(HWND h, QWidget *parent) : QLineEdit(parent), hwnd(h)
    {
        setMaxLength(default_limit);
        // textChanged fires for setText as well as for typing; textEdited would miss changes made
        // by the program.
        connect(this, &QLineEdit::textChanged, [this] { notify(EN_CHANGE); });
    }
    HWND hwnd;
    bool changed = false;

    void notify(USHORT code)
    {
        // Set before the owner is told, so that an owner asking EM_QUERYCHANGED from inside the
        // notice already gets TRUE.
        if (code == EN_CHANGE)
            changed = true;
        notify_owner(hwnd, code);
    }

protected:
    void focusInEvent(QFocusEvent *e) override
    {
        QLineEdit::focusInEvent(e);
        notify(EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        notify(EN_KILLFOCUS);
    }
};

// Null when the window has no widget or one of another type; the callers below check for that.
EntryField *field(Window &w) { return dynamic_cast<EntryField *>(w.widget.data()); }

QWidget *make_entryfield(Window &w, QWidget *parent)
{
    auto *e = new EntryField(w.hwnd, parent);
    e->setFrame(w.style & ES_MARGIN);
    e->setReadOnly(w.style & ES_READONLY);
    if (w.style & ES_UNREADABLE)
        e->setEchoMode(QLineEdit::Password);
    e->setAlignment((w.style & 3) == ES_CENTER  ? Qt::AlignHCenter
                    : (w.style & 3) == ES_RIGHT ? Qt::AlignRight
                                                : Qt::AlignLeft);
    // Blocks the signal of the first setText until this function returns, so creation sends no
    // EN_CHANGE and leaves changed false.
    QSignalBlocker quiet(e);
    e->setText(qs(w.text));
    return e;
}

void entry_text_changed(Window &w)
{
    if (EntryField *e = field(w))
        e->setText(qs(w.text)); // the change notice follows from Qt
}

std::string entry_read_text(Window &w)
{
    // Typing does not write w.text, so the control is asked first; w.text serves only when there
    // is no control.
    EntryField *e = field(w);
    return e ? cp(e->text()) : w.text;
}

MRESULT entry_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *w = win(hwnd);
    EntryField *e = w ? field(*w) : nullptr;
    if (!e)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case EM_SETTEXTLIMIT:
        e->setMaxLength(std::max<int>(SHORT1FROMMP(mp1), 0));
        return TRUE;
    case EM_SETSEL: {
        // The offsets are read as signed, so a negative one clamps to 0 and a large one to the
        // text's end: in "abcde", 1 and 32767 select 1 to 5, four characters.
        int first = (SHORT)SHORT1FROMMP(mp1), last = (SHORT)SHORT2FROMMP(mp1);
        int len = (int)e->text().size();
        first = std::clamp(first, 0, len);
        last = std::clamp(last, 0, len);
        e->setSelection(first, last - first);
        return TRUE;
    }
    case EM_QUERYSEL: {
        // Qt gives -1 as the start when nothing is selected; the cursor position is then returned
        // as both ends.
        int s = e->selectionStart(), n = (int)e->selectedText().size();
        if (s < 0)
            s = e->cursorPosition(), n = 0;
        return MPFROM2SHORT(s, s + n);
    }
    // Reading clears the flag: a second query without a change in between answers FALSE.
    case EM_QUERYCHANGED: {
        bool c = e->changed;
        e->changed = false;
        return c;
    }
    case WM_CHAR:
        // Keys the field does not use go to its owner.
        return WinSendMsg(w->owner, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

void register_entryfield_class()
{
    add_builtin_class("#6", entry_proc, make_entryfield, entry_text_changed, entry_read_text);
}

} // namespace pm
