// Pointers: icons from the program's resources (drawn with WinDrawPointer,
// given to frames with WM_SETICON) and the system's mouse pointers.
#include "internal.h"
#include <QApplication>
#include <QCursor>

namespace pm {

namespace {

struct Pointer {
    QImage image;
    int system = 0; // SPTR_* for the system's own
};
std::map<HPOINTER, Pointer> pointers;
HPOINTER next_pointer = 1;
std::map<LONG, HPOINTER> system_pointers;
HPOINTER current = 0;

} // namespace

QImage pointer_image(HPOINTER hptr)
{
    auto it = pointers.find(hptr);
    return it == pointers.end() ? QImage() : it->second.image;
}

} // namespace pm

using namespace pm;

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG id)
{
    QImage img = load_image(find_image_resource('p', id));
    if (img.isNull())
        return 0;
    HPOINTER h = next_pointer++;
    pointers[h].image = img;
    return h;
}

BOOL WinDestroyPointer(HPOINTER hptr)
{
    auto it = pointers.find(hptr);
    if (it == pointers.end() || it->second.system)
        return FALSE;
    pointers.erase(it);
    return TRUE;
}

HPOINTER WinQuerySysPointer(HWND, LONG id, BOOL)
{
    if (id < SPTR_ARROW || id > SPTR_MOVE)
        return 0;
    HPOINTER &h = system_pointers[id];
    if (!h) {
        h = next_pointer++;
        pointers[h].system = id;
    }
    return h;
}

BOOL WinSetPointer(HWND, HPOINTER hptr)
{
    auto it = pointers.find(hptr);
    if (it == pointers.end())
        return FALSE;
    current = hptr;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    switch (it->second.system) {
    case SPTR_ARROW: break; // the windows' own pointers again
    case SPTR_WAIT: QApplication::setOverrideCursor(Qt::WaitCursor); break;
    case SPTR_TEXT: QApplication::setOverrideCursor(Qt::IBeamCursor); break;
    case SPTR_SIZE: QApplication::setOverrideCursor(Qt::SizeAllCursor); break;
    case SPTR_MOVE: QApplication::setOverrideCursor(Qt::SizeAllCursor); break;
    default: QApplication::setOverrideCursor(QCursor(QPixmap::fromImage(it->second.image)));
    }
    return TRUE;
}

HPOINTER WinQueryPointer(HWND) { return current; }
