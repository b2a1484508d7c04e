// The windows start-up makes, which the views find each other by.
#pragma once
#include "platform/pm/pm.h"

#include <cstdint>

extern HWND main_frame;
extern HWND monthly_view; // 0 while it is switched off
extern HWND weekly_view;  // the Weekly View's frame
extern HWND select_day_dialog;

// The screen is at least 1024 pixels wide.
extern bool wide_screen;
// The month chosen at start-up, which the monthly view shows first.
extern int16_t start_month;

// Shows a view, gives `focus` the focus and brings it to the top,
// restored to its normal size.
void bring_view_forward(HWND frame, HWND focus);
