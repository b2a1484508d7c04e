// Paints the day cells of the monthly view from the calendar store: the
// full style with the day's icon, entry bar and weekly band, or the plain
// style with the day number and the mark for today. The caller opens the
// store once for all the cells it paints and passes that open's result.
#pragma once
#include "platform/pm/pm.h"

#include <cstdint>

// Paints one cell; the plain style when full painting is off or the
// store did not open.
void paint_day_cell(HWND cell, HPS hps, int16_t open_result);
int paint_day_cell_full(HWND cell, HPS hps, int16_t open_result);

// The icon images 0-25: pointer resources 100 to 125.
constexpr ULONG FIRST_CELL_ICON = 100;
