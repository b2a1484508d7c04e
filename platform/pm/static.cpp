// Static controls: text (left, centred, right, word-wrapped), icons and
// plain rectangles and frames.
#include "internal.h"
#include <QFrame>
#include <QLabel>

namespace pm {

namespace {

// Centre wins over right and vertical centre over bottom when both bits are set; with none of them
// the text sits at the top left.
Qt::Alignment alignment(ULONG style)
{
    Qt::Alignment a = (style & DT_CENTER) ? Qt::AlignHCenter : (style & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    a |= (style & DT_VCENTER) ? Qt::AlignVCenter : (style & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    return a;
}

QString shown_text(const Window &w)
{
    if (w.style & DT_MNEMONIC)
        return mnemonic_text(w.text).remove('&');
    return qs(w.text);
}

QWidget *make_static(Window &w, QWidget *parent)
{
    // The low seven bits are one number, so kinds are compared whole; the DT_* bits are tested one
    // by one.
    ULONG kind = w.style & 0x7f;
    if (kind == SS_FGNDRECT || kind == SS_BKGNDRECT || kind == SS_HALFTONERECT) {
        auto *f = new QFrame(parent);
        // Without this a plain QFrame leaves its background unpainted and the palette colour below
        // would not show.
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, kind == SS_FGNDRECT ? Qt::black : kind == SS_HALFTONERECT ? Qt::gray : Qt::white);
        f->setPalette(p);
        return f;
    }
    if (kind == SS_FGNDFRAME || kind == SS_BKGNDFRAME || kind == SS_HALFTONEFRAME || kind == SS_GROUPBOX) {
        auto *f = new QFrame(parent);
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        return f;
    }
    auto *l = new QLabel(parent);
    // QLabel's default guesses the format and would render text that looks like HTML as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFocusPolicy(Qt::NoFocus);
    if (kind == SS_ICON || kind == SS_BITMAP) {
        // The text names the resource: "#9000".
        ULONG id = (ULONG)std::strtoul(w.text.c_str() + (w.text.rfind('#', 0) == 0 ? 1 : 0), nullptr, 10);
        // The '#' is optional, so "#9000" and "9000" both give 9000; text without a number gives
        // 0. A bitmap id that is not found yields a null image and an empty label.
        QImage img = kind == SS_ICON ? pointer_image(WinLoadPointer(HWND_DESKTOP, 0, id))
                                     : load_image(find_image_resource('b', id));
        l->setPixmap(QPixmap::fromImage(img));
        return l;
    }
    l->setAlignment(alignment(w.style));
    l->setWordWrap(w.style & DT_WORDBREAK);
    l->setText(shown_text(w));
    return l;
}

void static_text_changed(Window &w)
{
    // Rectangles and frames are no QLabel and fail the cast; a label holding a picture is left
    // alone, since setText would replace the picture.
    if (auto *l = qobject_cast<QLabel *>(w.widget.data()); l && l->pixmap().isNull()) {
        l->setText(shown_text(w));
        // A status line is read while the program then blocks: show it now.
        if (l->isVisible())
            l->repaint();
    }
}

MRESULT static_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

} // namespace

void register_static_class() { add_builtin_class("#5", static_proc, make_static, static_text_changed); }

} // namespace pm
