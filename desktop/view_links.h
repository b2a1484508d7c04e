// What the main window and the monthly view share: their common
// commands, the exit question and the loading of today's alarms.
#pragma once
#include "desktop/view_windows.h"
#include "platform/pm/pm.h"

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
