// The About dialog (template 9) with the program's logo on a user-drawn
// button.
#pragma once
#include "desktop/tovin.h"
#include "platform/pm/pm.h"

// The logo bitmaps: 9010 for a small screen, 9011 for a wide one.
constexpr ULONG LOGO_BITMAP = 9010;
constexpr ULONG WIDE_LOGO_BITMAP = 9011;

void register_about_dialog();

MRESULT ABOUTWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
// Draws the logo at the origin of hps, inverted while `state` is not 0;
// the bitmap id drawn.
ULONG draw_logo_bitmap(HPS hps, ULONG state);

// Runs the dialog modally on the desktop, owned by `owner`.
void open_about_dialog(HWND owner);
