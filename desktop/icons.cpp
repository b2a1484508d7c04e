/*
 * Loads the icon pointers and opens a memory presentation space for bitmaps, both kept in globals
 * until destroy_icon_pointers releases them. The value of wide_screen must be settled before
 * load_icon_pointers runs, as it picks the resource range.
 */
#include "desktop/icons.h"

#include "desktop/daily_view.h"
#include "desktop/view_links.h"
#include "platform/pm/resources.h"

#include <string>

HPOINTER icon_pointers[ICON_IMAGES] = {};
HPS memory_ps = 0;

namespace {
HDC memory_dc = 0;
}

// The file number comes from the wide range: pointer 153 is drawn from ":/pointer/103.png".
void register_icon_images()
{
    // One drawing per icon serves both screen sizes. Pointer 162 is the
    // daily view's own icon and keeps its image.
    for (ULONG i = 0; i < ICON_IMAGES; ++i)
        if (ICON_POINTERS + i != DAILY_VIEW_POINTER)
            pm_register_image('p', ICON_POINTERS + i, ":/pointer/" + std::to_string(WIDE_ICON_POINTERS + i) + ".png");
}

void load_icon_pointers()
{
    DEVOPENSTRUC device{nullptr, "DISPLAY"};
    memory_dc = DevOpenDC(0, OD_MEMORY, "*", 2, &device, 0);
    SIZEL size{WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN)};
    // GPIA_ASSOC ties the space to the device context, which therefore has to be open already.
    memory_ps = GpiCreatePS(0, memory_dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ULONG first = wide_screen ? WIDE_ICON_POINTERS : ICON_POINTERS;
    for (ULONG i = 0; i < ICON_IMAGES; ++i)
        icon_pointers[i] = WinLoadPointer(HWND_DESKTOP, 0, first + i);
}

void destroy_icon_pointers()
{
    for (HPOINTER &pointer : icon_pointers) {
        WinDestroyPointer(pointer);
        pointer = 0;
    }
    // The space goes before the device context it is associated with.
    GpiDestroyPS(memory_ps);
    DevCloseDC(memory_dc);
    memory_ps = 0;
    memory_dc = 0;
}
