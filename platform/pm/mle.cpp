// Multi-line edit controls: read-only viewers and text areas, word wrap,
// scroll bars, insertion at the cursor, selection and copy.
#include "internal.h"
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace pm {

namespace {

// Wraps a Qt plain-text editor as a window class driven by messages. Registration hands over one
// function each to build the widget, push window text into it, read it back and answer messages.
// Once the widget exists it holds the current text, and inserts, selection and limit checks all
// work on it directly.
class Mle : public QPlainTextEdit {
public:
    Mle(HWND h, QWidget *parent) : QPlainTextEdit(parent), hwnd(h) {}
    HWND hwnd;
    int limit = -1;
};

// Null when the window has no widget or one of another kind; callers then fall back to the stored
// text or default handling.
Mle *mle_of(Window &w) { return dynamic_cast<Mle *>(w.widget.data()); }

// A line ends in LF, CR LF or LF CR, as PM's MLE reads text: one break
// each, never an empty line between.
QString mle_text(std::string_view cp437)
{
    std::string t;
    t.reserve(cp437.size());
    for (size_t i = 0; i < cp437.size(); ++i) {
        char c = cp437[i];
        if (c == '\r') {
            // A CR beside an LF is dropped and the LF makes the break: "a\r\nb" and "a\n\rb" both
            // give "a\nb", while the lone CR in "a\rb" becomes LF.
            bool pair = (i + 1 < cp437.size() && cp437[i + 1] == '\n') || (i > 0 && cp437[i - 1] == '\n');
            if (!pair)
                t.push_back('\n');
            continue;
        }
        t.push_back(c);
    }
    return qs(t);
}

QWidget *make_mle(Window &w, QWidget *parent)
{
    auto *m = new Mle(w.hwnd, parent);
    m->setLineWrapMode((w.style & MLS_WORDWRAP) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m->setReadOnly(w.style & MLS_READONLY);
    m->setVerticalScrollBarPolicy((w.style & MLS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy((w.style & MLS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m->setFrameShape((w.style & MLS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    m->setTabChangesFocus(w.style & MLS_IGNORETAB);
    m->setPlainText(mle_text(w.text));
    return m;
}

void mle_text_changed(Window &w)
{
    if (Mle *m = mle_of(w))
        m->setPlainText(mle_text(w.text));
}

std::string mle_read_text(Window &w)
{
    Mle *m = mle_of(w);
    // MLM_INSERT does not update w.text, so the widget is asked first.
    return m ? cp(m->toPlainText()) : w.text;
}

MRESULT mle_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window *w = win(hwnd);
    Mle *m = w ? mle_of(*w) : nullptr;
    if (!m)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case MLM_INSERT: {
        std::string t = mp1 ? (PCSZ)PVOIDFROMMP(mp1) : "";
        // A negative limit means none. A refused insert leaves text and selection as they were.
        if (m->limit >= 0 && m->toPlainText().size() + (qsizetype)t.size() > m->limit)
            return FALSE;
        // Editing through the cursor replaces any selection and works in a read-only control too.
        m->textCursor().insertText(mle_text(t));
        return TRUE;
    }
    case MLM_SETTEXTLIMIT:
        m->limit = (int)LONGFROMMP(mp1);
        return TRUE;
    case MLM_SETREADONLY: {
        bool was = m->isReadOnly();
        m->setReadOnly(SHORT1FROMMP(mp1) != 0);
        return was;
    }
    case MLM_SETSEL: {
        // Qt counts a final paragraph separator: "abc" counts 4, so len is 3 and a requested
        // position of 99 becomes 3.
        int len = (int)m->document()->characterCount() - 1;
        int anchor = std::clamp((int)LONGFROMMP(mp1), 0, len), cursor = std::clamp((int)LONGFROMMP(mp2), 0, len);
        QTextCursor c = m->textCursor();
        c.setPosition(anchor);
        c.setPosition(cursor, QTextCursor::KeepAnchor);
        m->setTextCursor(c);
        return TRUE;
    }
    case MLM_QUERYSEL: {
        QTextCursor c = m->textCursor();
        switch (SHORT1FROMMP(mp1)) {
        case MLFQS_MINSEL:
            // The start is the lower position even for a backward selection: anchor 5 and cursor 2
            // answer 2 here.
            return (MRESULT)c.selectionStart();
        case MLFQS_MAXSEL:
            return (MRESULT)c.selectionEnd();
        }
        return MPFROM2SHORT(c.selectionStart(), c.selectionEnd());
    }
    case MLM_COPY:
        m->copy();
        return TRUE;
    case WM_CHAR:
        return WinSendMsg(w->owner, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

void register_mle_class() { add_builtin_class("#10", mle_proc, make_mle, mle_text_changed, mle_read_text); }

} // namespace pm
