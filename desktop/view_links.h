// The windows start-up makes, and the calls through which the monthly
// view, the weekly view and the Select Day dialog reach dialogs that are
// not part of the program yet. A call that is not connected does nothing;
// each goes when its dialog is built and called directly.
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

struct view_calls {
    std::function<void(HWND owner)> alarm_view;
    std::function<void(HWND owner)> recurring_item_dialog;
};
extern view_calls view_links;

// Runs a call of the links above (or of the main window's or the daily
// view's) for `window`; one that is not connected does nothing.
void call_link(const std::function<void(HWND)> &link, HWND window);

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
