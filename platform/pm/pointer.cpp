// Pointers: icons from the program's resources (drawn with WinDrawPointer,
// given to frames with WM_SETICON) and the system's mouse pointers.
#include "internal.h"
#include <QApplication>
#include <QCursor>
#include <QFile>

namespace pm {

namespace {

struct Pointer {
    QImage image;
    std::string resource; // compiled in, not decoded yet
    int system = 0;       // SPTR_* for the system's own
};
std::map<HPOINTER, Pointer> pointers;
HPOINTER next_pointer = 1;
std::map<LONG, HPOINTER> system_pointers;
HPOINTER current = 0;

} // namespace

QImage pointer_image(HPOINTER hptr)
{
    auto it = pointers.find(hptr);
    if (it == pointers.end())
        return QImage();
    Pointer &p = it->second;
    if (!p.resource.empty()) {
        p.image = load_image(p.resource);
        p.resource.clear();
    }
    return p.image;
}

} // namespace pm

using namespace pm;

HPOINTER WinLoadPointer(HWND, HMODULE, ULONG id)
{
    std::string path = find_image_resource('p', id);
    // An image compiled into the program cannot change, so it is decoded
    // when it is first drawn: start-up loads some thirty icons and shows
    // two. One from a file is read now, as the file is now.
    if (path.rfind(":/", 0) == 0 && QFile::exists(QString::fromStdString(path))) {
        HPOINTER h = next_pointer++;
        pointers[h].resource = path;
        return h;
    }
    QImage img = load_image(path);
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
    case SPTR_ARROW:
        break; // the windows' own pointers again
    case SPTR_WAIT:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        break;
    case SPTR_TEXT:
        QApplication::setOverrideCursor(Qt::IBeamCursor);
        break;
    case SPTR_SIZE:
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
        break;
    case SPTR_MOVE:
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
        break;
    default:
        QApplication::setOverrideCursor(QCursor(QPixmap::fromImage(pointer_image(hptr))));
    }
    return TRUE;
}

HPOINTER WinQueryPointer(HWND) { return current; }
