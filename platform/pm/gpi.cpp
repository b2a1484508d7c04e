// Gpi drawing over QPainter: presentation spaces on window surfaces and
// on memory bitmaps, colour indexes, lines, boxes, text and bitmaps, in
// the layer's coordinates (origin at the lower left, y up).
#include "gpi_internal.h"
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <strings.h>

namespace pm {

namespace {

// Keeps handle tables for presentation spaces, bitmaps and memory device contexts, and paints with
// a QPainter that lives for one call. A drawing call goes through draw(), which finds the space,
// gets its image and height from ps_target(), sets clip and font, runs the caller's lambda and
// refreshes the window if there is one. Colours, position and font stay in the space between
// calls. A memory space needs DevOpenDC, GpiCreatePS and then GpiSetBitmap before it can be drawn
// on. Handles count up from 1, which leaves 0 to mean failure or none.
std::map<HPS, PresentationSpace> spaces;
HPS next_ps = 1;
std::map<HBITMAP, QImage> bitmaps;
HBITMAP next_bitmap = 1;
std::map<HDC, bool> dcs;
HDC next_dc = 1;

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// Draws with a painter set up for the space; y is flipped by the caller.
template <class F> bool draw(HPS hps, F &&fn)
{
    PresentationSpace *ps = ps_of(hps);
    if (!ps)
        return false;
    LONG h = 0;
    QImage *img = ps_target(*ps, &h);
    if (!img)
        return false;
    {
        // The painter lives only in this block, so it has ended before show_surface() runs.
        QPainter p(img);
        // The flag, not the region, says whether clipping is on, so an empty region still counts
        // as a clip.
        if (ps->has_clip)
            p.setClipRegion(ps->clip);
        p.setFont(ps->font);
        fn(p, *ps, h);
    }
    if (ps->hwnd)
        if (Window *w = win(ps->hwnd))
            show_surface(*w);
    return true;
}

// Rectangle edges lie between pixels, with the top and right edges excluded. With h 100, the
// rectangle (10,20)-(30,50) becomes x 10, y 50, width 20, height 30.
QRect flip(const RECTL &r, LONG h) { return QRect(r.xLeft, h - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom); }

} // namespace

PresentationSpace *ps_of(HPS hps)
{
    auto it = spaces.find(hps);
    // Map entries do not move, so the pointer stays good while other spaces come and go, until
    // this one is erased.
    return it == spaces.end() ? nullptr : &it->second;
}

void set_ps_clip(HPS hps, const QRegion &clip)
{
    if (PresentationSpace *ps = ps_of(hps)) {
        ps->has_clip = true;
        ps->clip = clip;
    }
}

// Tries the borrowed image first, then the window, then the selected bitmap. The height is written
// only when an image is returned, so callers start it at 0.
QImage *ps_target(PresentationSpace &ps, LONG *height)
{
    if (ps.image) {
        *height = ps.image->height();
        return ps.image;
    }
    if (ps.hwnd) {
        Window *w = win(ps.hwnd);
        if (!w)
            return nullptr;
        // Must come before the height is read: a window may have no surface until something draws
        // on it.
        ensure_surface(*w);
        *height = w->surface.height();
        return &w->surface;
    }
    // Looked up anew for each call, so after GpiDeleteBitmap drawing on the space fails instead of
    // using a stale pointer.
    auto it = bitmaps.find(ps.bitmap);
    if (it == bitmaps.end())
        return nullptr;
    *height = it->second.height();
    return &it->second;
}

// The foreground flag matters for CLR_DEFAULT alone: black as foreground, white as background.
QColor color_of(LONG index, bool foreground)
{
    switch (index) {
    case CLR_DEFAULT:
        return foreground ? Qt::black : Qt::white;
    case CLR_WHITE:
        return Qt::white;
    case CLR_BLACK:
        return Qt::black;
    case CLR_BACKGROUND:
        return Qt::white;
    case CLR_BLUE:
        return rgb(0, 0, 255);
    case CLR_RED:
        return rgb(255, 0, 0);
    case CLR_PINK:
        return rgb(255, 0, 255);
    case CLR_GREEN:
        return rgb(0, 255, 0);
    case CLR_CYAN:
        return rgb(0, 255, 255);
    case CLR_YELLOW:
        return rgb(255, 255, 0);
    case CLR_NEUTRAL:
        return Qt::black;
    case CLR_DARKGRAY:
        return rgb(128, 128, 128);
    case CLR_DARKBLUE:
        return rgb(0, 0, 128);
    case CLR_DARKRED:
        return rgb(128, 0, 0);
    case CLR_DARKPINK:
        return rgb(128, 0, 128);
    case CLR_DARKGREEN:
        return rgb(0, 128, 0);
    case CLR_DARKCYAN:
        return rgb(0, 128, 128);
    case CLR_BROWN:
        return rgb(128, 128, 0);
    case CLR_PALEGRAY:
        return rgb(204, 204, 204);
    }
    return QColor::fromRgb((QRgb)WinQuerySysColor(HWND_DESKTOP, index, 0));
}

HPS new_window_ps(Window &w, bool paint)
{
    HPS h = next_ps++;
    PresentationSpace &ps = spaces[h];
    ps.hwnd = w.hwnd;
    ps.paint = paint;
    ps.font = dialog_font(&w);
    // The widget's font is used only when the window has no font of its own; a font named by a
    // dialog template wins.
    if (w.widget && w.font == nullptr)
        ps.font = w.widget->font();
    return h;
}

// Only the pointer is kept, so the image must stay alive and in place until release_ps().
HPS new_image_ps(QImage *image, const QFont &font)
{
    HPS h = next_ps++;
    PresentationSpace &ps = spaces[h];
    ps.image = image;
    ps.font = font;
    return h;
}

void release_ps(HPS hps)
{
    auto it = spaces.find(hps);
    if (it == spaces.end() || it->second.hdc)
        return; // memory spaces live until GpiDestroyPS
    // Copied out before the erase, which ends the life of the entry. For an image space it is 0,
    // win() gives null and nothing is refreshed.
    HWND h = it->second.hwnd;
    spaces.erase(it);
    if (Window *w = win(h))
        show_surface(*w);
}

HBITMAP add_bitmap(const QImage &img)
{
    if (img.isNull())
        return 0;
    HBITMAP h = next_bitmap++;
    // One common format that QPainter can draw on, so any stored bitmap can also serve as the
    // target of a memory space.
    bitmaps[h] = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return h;
}

// The returned QImage shares its pixels with the stored one until either is changed, so callers
// may crop or invert it without touching the table.
QImage bitmap_image(HBITMAP hbm)
{
    auto it = bitmaps.find(hbm);
    return it == bitmaps.end() ? QImage() : it->second;
}

} // namespace pm

using namespace pm;

LONG WinQuerySysColor(HWND, LONG index, LONG)
{
    QColor c;
    switch (index) {
    case SYSCLR_WINDOW:
        c = Qt::white;
        break;
    case SYSCLR_WINDOWTEXT:
        c = Qt::black;
        break;
    case SYSCLR_DIALOGBACKGROUND:
        c = QColor(204, 204, 204);
        break;
    case SYSCLR_BUTTONMIDDLE:
        c = QColor(204, 204, 204);
        break;
    case SYSCLR_HELPHILITE:
        c = QColor(0, 128, 128);
        break;
    case SYSCLR_BACKGROUND:
        c = QColor(0, 96, 128);
        break;
    default:
        c = color_of(index, true);
    }
    // The mask drops the alpha byte, giving 0xRRGGBB: the dialog background 204, 204, 204 becomes
    // 0xCCCCCC.
    return (LONG)(c.rgb() & 0xFFFFFF);
}

BOOL WinFillRect(HPS hps, const RECTL *rect, LONG color)
{
    if (!rect)
        return FALSE;
    return draw(hps,
                [&](QPainter &p, PresentationSpace &, LONG h) { p.fillRect(flip(*rect, h), color_of(color, false)); });
}

LONG WinDrawText(HPS hps, LONG count, PCSZ text, RECTL *rect, LONG fore, LONG back, ULONG flags)
{
    if (!text || !rect)
        return 0;
    // A negative count takes the text up to its end. Otherwise the count is an upper limit:
    // "Hello" with 3 gives "Hel", with 10 all five characters.
    std::string s = count < 0 ? std::string(text) : std::string(text, strnlen(text, (size_t)count));
    QString t = qs(s);
    // Counts bytes of the input, before mnemonics are rewritten.
    LONG drawn = (LONG)s.size();
    PresentationSpace *ps = ps_of(hps);
    if (!ps)
        return 0;
    // When several alignment flags are set, centre wins over right and bottom; with none, the text
    // sits at the top left.
    Qt::Alignment a = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    a |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    int tf =
        (int)a | ((flags & DT_WORDBREAK) ? Qt::TextWordWrap : 0) | ((flags & DT_MNEMONIC) ? Qt::TextShowMnemonic : 0);
    // Converted again from the raw bytes, because TextShowMnemonic looks for Qt's "&" and not for
    // "~".
    if (flags & DT_MNEMONIC)
        t = mnemonic_text(s);
    // Measures without painting and writes the bounds back, y up. With h 100, a Qt rectangle at
    // 10, 20 sized 40 by 15 becomes (10,65)-(50,80). Without a target h stays 0 and the two flips
    // still cancel out.
    if (flags & DT_QUERYEXTENT) {
        LONG h = 0;
        ps_target(*ps, &h);
        QFontMetrics fm(ps->font);
        QRect r = fm.boundingRect(flip(*rect, h), tf, t);
        *rect = RECTL{r.left(), h - (r.top() + r.height()), r.left() + r.width(), h - r.top()};
        return drawn;
    }
    // A colour argument of CLR_DEFAULT means the space's own colour; if that is the default too,
    // color_of() picks black for text and white for the erased background. Erasing comes first, or
    // it would cover the text.
    draw(hps, [&](QPainter &p, PresentationSpace &sp, LONG h) {
        QRect r = flip(*rect, h);
        if (flags & DT_ERASERECT)
            p.fillRect(r, color_of(back == CLR_DEFAULT ? sp.back : back, false));
        p.setPen(color_of(fore == CLR_DEFAULT ? sp.color : fore, true));
        p.drawText(r, tf, t);
    });
    return drawn;
}

BOOL WinDrawBitmap(HPS hps, HBITMAP hbm, const RECTL *src, const POINTL *dst, LONG, LONG, ULONG flags)
{
    QImage img = bitmap_image(hbm);
    if (img.isNull())
        return FALSE;
    // The source is measured from the bitmap's own lower left. In a bitmap 40 high, (0,0)-(16,16)
    // is copied from Qt row 24 down.
    if (src)
        img = img.copy(flip(*src, img.height()));
    if (flags & DBM_INVERT)
        img.invertPixels(QImage::InvertRgb);
    return draw(hps, [&](QPainter &p, PresentationSpace &, LONG h) {
        if ((flags & DBM_STRETCH) && dst) {
            // With DBM_STRETCH the caller must pass the address of a whole RECTL, as four values
            // are read through the point pointer.
            const RECTL *r = reinterpret_cast<const RECTL *>(dst);
            p.drawImage(flip(*r, h), img);
        } else {
            // The point is the image's lower left corner while Qt wants the upper left: with h
            // 100, y 10 and an image 16 high, the top row is 74. A null point means the origin.
            POINTL at = dst ? *dst : POINTL{0, 0};
            p.drawImage(QPoint(at.x, h - at.y - img.height()), img);
        }
    });
}

BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG flags)
{
    QImage img = pointer_image(hptr);
    if (img.isNull())
        return FALSE;
    if (flags & DP_INVERTED) {
        // Straight alpha lets the colours be inverted on their own values; the transparency stays
        // as it was.
        img = img.convertToFormat(QImage::Format_ARGB32);
        img.invertPixels(QImage::InvertRgb);
    }
    return draw(hps, [&](QPainter &p, PresentationSpace &, LONG h) {
        if (flags & DP_HALFTONED)
            p.setOpacity(0.5);
        p.drawImage(QPoint(x, h - y - img.height()), img);
    });
}

HDC DevOpenDC(HAB, LONG type, PCSZ, LONG, const DEVOPENSTRUC *, HDC)
{
    if (type != OD_MEMORY)
        return 0;
    HDC h = next_dc++;
    // Being in the table is what makes the handle valid for GpiCreatePS.
    dcs[h] = true;
    return h;
}

BOOL DevCloseDC(HDC hdc) { return dcs.erase(hdc) ? TRUE : FALSE; }

HPS GpiCreatePS(HAB, HDC hdc, const SIZEL *size, ULONG)
{
    if (!dcs.count(hdc))
        return 0;
    HPS h = next_ps++;
    PresentationSpace &ps = spaces[h];
    // The device context marks a memory space: release_ps() leaves it alone and GpiSetBitmap
    // accepts it.
    ps.hdc = hdc;
    ps.cx = size ? size->cx : 0;
    ps.cy = size ? size->cy : 0;
    ps.font = dialog_font(nullptr);
    return h;
}

// Unlike release_ps() this also removes memory spaces. The selected bitmap stays in its table and
// must be deleted separately.
BOOL GpiDestroyPS(HPS hps) { return spaces.erase(hps) ? TRUE : FALSE; }

BOOL GpiSetColor(HPS hps, LONG color)
{
    PresentationSpace *ps = ps_of(hps);
    if (!ps)
        return FALSE;
    // Stored as an index and turned into a colour at each drawing call, so it affects later
    // drawing only.
    ps->color = color;
    return TRUE;
}

LONG GpiQueryColor(HPS hps)
{
    PresentationSpace *ps = ps_of(hps);
    return ps ? ps->color : CLR_ERROR;
}

BOOL GpiSetBackColor(HPS hps, LONG color)
{
    PresentationSpace *ps = ps_of(hps);
    if (!ps)
        return FALSE;
    ps->back = color;
    return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL *point)
{
    PresentationSpace *ps = ps_of(hps);
    if (!ps || !point)
        return FALSE;
    ps->pos = *point;
    return TRUE;
}

LONG GpiLine(HPS hps, const POINTL *point)
{
    if (!point)
        return GPI_ERROR;
    bool ok = draw(hps, [&](QPainter &p, PresentationSpace &ps, LONG h) {
        p.setPen(color_of(ps.color, true));
        // A point names a pixel, not an edge, hence the extra 1: with h 100, y 0 is Qt row 99.
        p.drawLine(QPoint(ps.pos.x, h - 1 - ps.pos.y), QPoint(point->x, h - 1 - point->y));
        // The end becomes the new position, so a run of GpiLine calls draws a connected line. A
        // failed call leaves the position alone.
        ps.pos = *point;
    });
    return ok ? GPI_OK : GPI_ERROR;
}

LONG GpiBox(HPS hps, LONG control, const POINTL *corner, LONG, LONG)
{
    if (!corner)
        return GPI_ERROR;
    bool ok = draw(hps, [&](QPainter &p, PresentationSpace &ps, LONG h) {
        // The box includes both corners.
        LONG x0 = std::min(ps.pos.x, corner->x), x1 = std::max(ps.pos.x, corner->x);
        LONG y0 = std::min(ps.pos.y, corner->y), y1 = std::max(ps.pos.y, corner->y);
        // With h 100, corners (10,10) and (19,14) in either order give x 10, y 85, width 10,
        // height 5. The current position does not change.
        QRect r(x0, h - 1 - y1, x1 - x0 + 1, y1 - y0 + 1);
        QColor c = color_of(ps.color, true);
        if (control & DRO_FILL)
            p.fillRect(r, c);
        if (control & DRO_OUTLINE) {
            p.setPen(c);
            // A one-pixel pen makes drawRect() reach one pixel beyond the given width and height,
            // so both shrink by 1 to end on the corners.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    });
    return ok ? GPI_OK : GPI_ERROR;
}

// The position moves before the text is checked, so it stays moved even when a null text is
// refused.
LONG GpiCharStringAt(HPS hps, const POINTL *point, LONG count, PCSZ text)
{
    if (!point || !GpiMove(hps, point))
        return GPI_ERROR;
    return GpiCharString(hps, count, text);
}

LONG GpiCharString(HPS hps, LONG count, PCSZ text)
{
    if (!text)
        return GPI_ERROR;
    // Here a negative count means no characters, unlike in WinDrawText.
    std::string s(text, strnlen(text, count < 0 ? 0 : (size_t)count));
    bool ok = draw(hps, [&](QPainter &p, PresentationSpace &ps, LONG h) {
        // The point is the start of the baseline.
        p.setPen(color_of(ps.color, true));
        QString t = qs(s);
        p.drawText(QPoint(ps.pos.x, h - ps.pos.y), t);
        // Moves on by the width of the text, so the next string continues where this one ends.
        ps.pos.x += QFontMetrics(ps.font).horizontalAdvance(t);
    });
    return ok ? GPI_OK : GPI_ERROR;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG size, FONTMETRICS *m)
{
    PresentationSpace *ps = ps_of(hps);
    // The whole structure is written below, so a smaller buffer is refused.
    if (!ps || !m || size < (LONG)sizeof(FONTMETRICS))
        return FALSE;
    QFontMetrics fm(ps->font);
    *m = FONTMETRICS{};
    std::string face = cp(ps->font.family());
    snprintf(m->szFacename, sizeof m->szFacename, "%s", face.c_str());
    m->lAveCharWidth = fm.averageCharWidth();
    m->lMaxBaselineExt = fm.height();
    m->lMaxAscender = fm.ascent();
    m->lMaxDescender = fm.descent();
    m->lEmHeight = fm.ascent();
    m->lExternalLeading = fm.leading();
    // In tenths of a point: a 10 point font gives 100.
    m->sNominalPointSize = (SHORT)(ps->font.pointSizeF() * 10);
    m->fsDefn = FM_DEFN_OUTLINE;
    return TRUE;
}

LONG GpiQueryFonts(HPS, ULONG, PCSZ face, LONG *count, LONG size, FONTMETRICS *metrics)
{
    if (!count)
        return GPI_ALTERROR;
    // Filled by the first call that finds usable families and then reused, so fonts added later
    // are not listed. The pointers in `match` rely on it not growing after that.
    static std::vector<FONTMETRICS> all;
    if (all.empty()) {
        for (const QString &family : QFontDatabase::families()) {
            // A face is named by its record and found by that name again
            // ("10.Face"), cut at the first "-": it must fit and hold none.
            std::string name = cp(family);
            // A name as long as the field is refused too, as the closing zero needs a place.
            if (QFontDatabase::isPrivateFamily(family) || name.size() >= sizeof(FONTMETRICS{}.szFacename) ||
                name.find('-') != std::string::npos)
                continue;
            // Every accepted family adds five records, one for each size.
            for (int points : {8, 10, 12, 14, 18}) {
                QFont f(family, points);
                QFontMetrics fm(f);
                FONTMETRICS m{};
                snprintf(m.szFacename, sizeof m.szFacename, "%s", cp(family).c_str());
                m.lAveCharWidth = fm.averageCharWidth();
                m.lMaxBaselineExt = fm.height();
                m.lMaxAscender = fm.ascent();
                m.lMaxDescender = fm.descent();
                m.lEmHeight = fm.ascent();
                m.lExternalLeading = fm.leading();
                m.sNominalPointSize = (SHORT)(points * 10);
                all.push_back(m);
            }
        }
    }
    std::vector<const FONTMETRICS *> match;
    for (const FONTMETRICS &m : all)
        if (!face || !*face || strcasecmp(face, m.szFacename) == 0)
            match.push_back(&m);
    LONG want = std::max<LONG>(*count, 0);
    // Without room for a record this only counts: it returns the number of matches and leaves
    // *count as it was.
    if (want == 0 || !metrics || size < (LONG)sizeof(FONTMETRICS))
        return (LONG)match.size();
    LONG n = std::min<LONG>(want, (LONG)match.size());
    for (LONG i = 0; i < n; ++i)
        metrics[i] = *match[(size_t)i];
    *count = n;
    // Returns how many records were left out. With 20 matches, a count of 8 copies 8 and returns
    // 12; a count of 50 is set to 20 and returns 0.
    return (LONG)match.size() - n;
}

HBITMAP GpiLoadBitmap(HPS, HMODULE, ULONG id, LONG cx, LONG cy)
{
    QImage img = load_image(find_image_resource('b', id));
    if (img.isNull())
        return 0;
    // Scaled only when both sizes are positive, without keeping the proportions; otherwise the
    // bitmap keeps its own size.
    if (cx > 0 && cy > 0)
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return add_bitmap(img);
}

BOOL GpiDeleteBitmap(HBITMAP hbm) { return bitmaps.erase(hbm) ? TRUE : FALSE; }

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm)
{
    PresentationSpace *ps = ps_of(hps);
    if (!ps || !ps->hdc)
        return (HBITMAP)-1;
    // The old handle goes back to the caller, who can select it again later. 0 means none was
    // selected, which is why failure is -1.
    HBITMAP old = ps->bitmap;
    ps->bitmap = hbm;
    return old;
}

HBITMAP WinGetSysBitmap(HWND, ULONG id)
{
    // Only the bitmaps the layer draws itself.
    switch (id) {
    case SBMP_UPARROW:
    case SBMP_DNARROW:
    case SBMP_SBUPARROW:
    case SBMP_SBDNARROW:
        // Each call stores a new bitmap under a new handle, for the caller to release with
        // GpiDeleteBitmap.
        return add_bitmap(load_image(":/pm/sysbmp-" + std::to_string(id) + ".png"));
    }
    return 0;
}
