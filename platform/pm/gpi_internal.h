// Presentation spaces, shared by painting.cpp and gpi.cpp.
#pragma once
#include "internal.h"
#include <QColor>
#include <QFont>
#include <QImage>

namespace pm {

struct PresentationSpace {
    HWND hwnd = 0;           // a window's surface, or 0
    HBITMAP bitmap = 0;      // a memory space's selected bitmap
    QImage *image = nullptr; // an item being drawn by its owner
    HDC hdc = 0;
    bool paint = false; // from WinBeginPaint
    bool has_clip = false;
    QRegion clip; // in Qt coordinates of the target
    LONG color = CLR_DEFAULT, back = CLR_DEFAULT;
    POINTL pos{0, 0};
    QFont font;
    LONG cx = 0, cy = 0; // a memory space's size
};

PresentationSpace *ps_of(HPS hps);
void set_ps_clip(HPS hps, const QRegion &clip);
QColor color_of(LONG index, bool foreground);
void show_surface(Window &w);
// The image a space draws on, and its height (to flip y); 0 when none.
QImage *ps_target(PresentationSpace &ps, LONG *height);
// A space on an image the caller owns (owner-drawn items); released with
// release_ps.
HPS new_image_ps(QImage *image, const QFont &font);

} // namespace pm
