// The monthly view: a month of day cells with arrows that step the month
// and the year, a Select Day field, a weekday header and a clock line
// (dialog template 3).
#pragma once
#include "desktop/tovin.h"
#include "platform/pm/pm.h"

#include <cstdint>

constexpr ULONG CLOCK_TIMER = 1;

// The monthly view's own search text.
extern char month_search_text[256];

// Registers template 3 and the weekday string of wide screens.
void register_month_view_resources();

MRESULT MONTHWNDPROC(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT month_command(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
// Subclass procedure of the monthly view: F10 and Alt go to the main
// window's menu.
MRESULT MYWINDOWPROC(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
// Subclasses the monthly view with MYWINDOWPROC.
void subclass_monthly_view(HWND window);

// Lays a month out on the cells of `window` and titles the monthly view.
void show_month(HWND window, int month, int year);
// After a step of the shown month or year: shows it in `window`, or sounds
// the alarm when the step could not be taken (past the years the
// programs file).
void show_step(HWND window, bool stepped);
// The arrows (previous and next month and year): steps and shows the
// result in `window`. False for any other id.
bool month_arrow(HWND window, USHORT id);
void show_clock_line(HWND window);
// Draws an arrow button's face, at its origin or scaled into `face`: the
// system bitmap drawn (35 or 36), or 0 for another button.
ULONG draw_arrow_button(HPS hps, ULONG hilite, USHORT id, const RECTL *face = nullptr);
