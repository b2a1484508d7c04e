// The 26 icon annotation pointers that the Art Gallery lists, and the
// memory presentation space through which bitmaps are loaded.
#pragma once
#include "desktop/month_cells.h"
#include "platform/pm/pm.h"

// Pointer resources of the icons: 100-125 on a wide screen, 150-175
// otherwise.
constexpr ULONG WIDE_ICON_POINTERS = 100;
constexpr ULONG ICON_POINTERS = 150;

extern HPOINTER icon_pointers[ICON_IMAGES];
extern HPS memory_ps;

// Names the program's own images: the icons under both resource ranges.
void register_icon_images();

void load_icon_pointers();
void destroy_icon_pointers();
