/*
 * Draws one day cell of the month grid per call, taking the day number from the cell window's own
 * text. paint_day_cell picks the style; both styles turn that text into a cell_view, get a
 * cell_face for the day and paint from back to front. Each fill may cover the one before it, so
 * the number and outline come last. The full style also shares a set of icon images, loaded at its
 * first use.
 */
#include "desktop/cell_painter.h"

#include "desktop/month_cells.h"
#include "desktop/month_layout.h"

#include <cstring>

namespace {

HPOINTER icon_images[ICON_IMAGES];
bool icons_to_load = true;

struct cell_view {
    LONG cx = 0, cy = 0;
    char text[20] = "";
    int day = 0;
};

cell_view read_cell(HWND cell)
{
    cell_view v;
    RECTL r{};
    WinQueryWindowRect(cell, &r);
    v.cx = r.xRight - r.xLeft;
    v.cy = r.yTop - r.yBottom;
    WinQueryWindowText(cell, sizeof v.text, v.text);
    v.day = day_of_cell_text(v.text);
    return v;
}

void fill(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG color)
{
    RECTL r{x0, y0, x1, y1};
    WinFillRect(hps, &r, color);
}

// The day number centred in the cell, then the cell's outline, both in
// the text colour.
void finish_cell(HPS hps, cell_view &v, LONG text_color)
{
    RECTL r{0, 0, v.cx, v.cy};
    WinDrawText(hps, -1, v.text, &r, text_color, SYSCLR_WINDOW, DT_CENTER | DT_VCENTER);
    GpiSetColor(hps, text_color);
    POINTL origin{0, 0}, corner{v.cx, v.cy};
    GpiMove(hps, &origin);
    GpiBox(hps, DRO_OUTLINE, &corner, 0, 0);
}

void paint_plain(HWND cell, HPS hps)
{
    cell_view v = read_cell(cell);
    cell_face face = read_cell_face(v.day, false, 2, local_date_now());
    LONG text_color = SYSCLR_WINDOWTEXT;
    fill(hps, 0, 0, v.cx, v.cy, SYSCLR_WINDOW);
    if (face.today) {
        fill(hps, 0, 0, v.cx, v.cy, CLR_BROWN);
        text_color = CLR_DARKRED;
    }
    finish_cell(hps, v, text_color);
}

} // namespace

void paint_day_cell(HWND cell, HPS hps, int16_t open_result)
{
    // An open result of 2 forces the plain style even when full painting is on; paint_plain itself
    // passes 2 on to read_cell_face.
    if (monthly_paint && open_result != 2) {
        paint_day_cell_full(cell, hps, open_result);
        return;
    }
    paint_plain(cell, hps);
}

int paint_day_cell_full(HWND cell, HPS hps, int16_t open_result)
{
    if (icons_to_load) {
        for (int i = 0; i < ICON_IMAGES; ++i)
            icon_images[i] = WinLoadPointer(HWND_DESKTOP, 0, FIRST_CELL_ICON + i);
        // Cleared after a single pass, whether or not each load succeeded. An image that came back
        // null is not tried again, and its days get the drawn style below.
        icons_to_load = false;
    }
    cell_view v = read_cell(cell);
    cell_face face = read_cell_face(v.day, true, open_result, local_date_now());

    // An icon stands in for the whole cell: this path returns before the background, bar, band and
    // outline are drawn.
    if (face.icon >= 0 && icon_images[face.icon]) {
        WinDrawPointer(hps, 0, 0, icon_images[face.icon], DP_NORMAL);
        if (draw_entry_text) {
            GpiSetColor(hps, CLR_RED);
            POINTL at{0, -10};
            GpiCharStringAt(hps, &at, (LONG)strlen(v.text), v.text);
        }
        return 0;
    }

    LONG text_color = face.has_entries ? CLR_RED : SYSCLR_WINDOWTEXT;
    fill(hps, 0, 0, v.cx, v.cy, SYSCLR_WINDOW);
    if (face.today) {
        fill(hps, 0, 0, v.cx, v.cy, CLR_BROWN);
        text_color = CLR_DARKRED;
    }
    int bar = entry_bar_height(face.entry_count, v.cy);
    if (bar > 0)
        fill(hps, 0, 0, v.cx, bar, CLR_CYAN);
    if (face.weekly)
        fill(hps, 0, weekly_band_bottom(v.cy), v.cx, v.cy, CLR_PINK);
    finish_cell(hps, v, text_color);
    return 0;
}
