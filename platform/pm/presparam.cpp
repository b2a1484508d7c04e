// Presentation parameters: a window's font ("points.face") and colours.
#include "internal.h"
#include <QFontDatabase>
#include <cstring>

namespace pm {

namespace {

// The first of the faces that is installed: faces drawn to the metrics of
// PM's own (Helvetica, Courier, Times), so that texts take the room the
// templates give them.
bool first_installed(std::initializer_list<const char *> faces, QFont &font)
{
    // The families are listed afresh on each call, and the order of faces is the order of
    // preference. Only the family of the font is changed; size, weight and slant stay as the
    // caller had them, and on false the font is untouched.
    const QStringList installed = QFontDatabase::families();
    for (const char *f : faces)
        if (installed.contains(QString::fromLatin1(f), Qt::CaseInsensitive)) {
            font.setFamily(QString::fromLatin1(f));
            return true;
        }
    return false;
}

} // namespace

// PM's face names and what stands in for them here.
bool resolve_face(const std::string &face, QFont &font)
{
    // The known PM names match exactly, case included, and end in true even when none of the
    // listed faces is installed, because the system's fixed font then steps in.
    if (face == "System Monospaced" || face == "Courier" || face == "System VIO") {
        if (!first_installed({"Liberation Mono", "Nimbus Mono PS", "Cousine", "Courier New"}, font))
            font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        return true;
    }
    if (face == "System Proportional" || face == "Helv" || face == "Helvetica" || face == "WarpSans") {
        if (!first_installed({"Liberation Sans", "Nimbus Sans", "Arimo", "Arial"}, font))
            font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        return true;
    }
    if (face == "Tms Rmn" || face == "Times New Roman") {
        if (!first_installed({"Liberation Serif", "Nimbus Roman", "Tinos"}, font)) {
            // The hint has to come first, since defaultFamily() answers for the style hint the
            // font has at that moment.
            font.setStyleHint(QFont::Serif);
            font.setFamily(font.defaultFamily());
        }
        return true;
    }
    // Any other name must be an installed family. Case is ignored, and the spelling of the font
    // database is the one set.
    for (const QString &f : QFontDatabase::families())
        if (f.compare(qs(face), Qt::CaseInsensitive) == 0) {
            font.setFamily(f);
            return true;
        }
    return false;
}

// "points.face", as templates and presentation parameters name fonts.
bool font_from_name(const std::string &name, QFont &font)
{
    // The first dot splits the name, so "10.Helv" gives 10 points and the face "Helv", while a
    // face may hold further dots.
    size_t dot = name.find('.');
    if (dot == std::string::npos)
        return false;
    // atoi gives 0 for text that is not a number, which the next test refuses along with negative
    // sizes.
    int points = std::atoi(name.substr(0, dot).c_str());
    if (points <= 0 || !resolve_face(name.substr(dot + 1), font))
        return false;
    font.setPointSize(points);
    return true;
}

} // namespace pm

using namespace pm;

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG size, const void *value)
{
    Window *w = win(hwnd);
    if (!w || !w->widget || !value)
        return FALSE;
    switch (id) {
    case PP_FONTNAMESIZE: {
        // The string may fill the whole buffer without a terminator, so size bounds the search for
        // its end.
        std::string s((const char *)value, strnlen((const char *)value, size));
        // Starting from the widget's present font keeps the attributes that the name does not
        // mention.
        QFont f = w->widget->font();
        if (!font_from_name(s, f))
            return FALSE;
        w->widget->setFont(f);
        return TRUE;
    }
    case PP_FOREGROUNDCOLOR:
    case PP_BACKGROUNDCOLOR: {
        if (size < sizeof(ULONG))
            return FALSE;
        ULONG rgb;
        // The caller's pointer promises no alignment for a ULONG, hence the copy.
        std::memcpy(&rgb, value, sizeof rgb);
        QPalette p = w->widget->palette();
        // The value reads as 0xRRGGBB: 0x00FF0000 is pure red. fromRgb ignores the top byte and
        // makes the colour opaque.
        QColor c = QColor::fromRgb((QRgb)rgb);
        if (id == PP_FOREGROUNDCOLOR) {
            p.setColor(QPalette::WindowText, c);
            p.setColor(QPalette::Text, c);
        } else {
            p.setColor(QPalette::Window, c);
            p.setColor(QPalette::Base, c);
            // Without this a child widget that does not paint its own background would go on
            // showing its parent's.
            w->widget->setAutoFillBackground(true);
        }
        w->widget->setPalette(p);
        return TRUE;
    }
    }
    return FALSE;
}
