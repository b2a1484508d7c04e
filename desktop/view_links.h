// The windows start-up makes, and what the main window and the monthly
// view share.
#pragma once
#include "platform/pm/pm.h"

#include <cstdint>
#include <functional>
#include <string>

extern HWND main_frame;
extern HWND monthly_view;        // 0 while it is switched off
extern HWND weekly_view;         // the Weekly View's frame
extern HWND select_day_dialog;

// The screen is at least 1024 pixels wide.
extern bool wide_screen;
// The month chosen at start-up, which the monthly view shows first.
extern int16_t start_month;

// Shows a view, gives `focus` the focus and brings it to the top,
// restored to its normal size.
void bring_view_forward(HWND frame, HWND focus);

// The menu and accelerator commands that the main window and the
// monthly view share, run for `window` on its own 256-byte search text:
// Find, Find next, set search text, Find Today, Weekly, Monthly,
// Configuration, reload alarms, alarm view and recurring items. False
// for any other id: the window's own switch has it.
bool view_command(HWND window, USHORT id, char *search_text);

// Asks whether to end the program; on Ok posts the quit message to
// `window`.
void ask_before_exit(HWND window);

// Loads today's alarms (the date key, then the weekday key) after taking
// the clock; with `notes` also the Remember notes of key 100.
void load_todays_alarms(bool notes);
