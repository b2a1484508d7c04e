// The main window: template 1 with its menu, accelerator table 1 (which
// every view shares), the client procedure of class "Arranger", the main
// command handler and the window's place on the screen.
#pragma once
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/pm/pm.h"

#include <functional>

constexpr const char *MAIN_CLIENT_CLASS = "Arranger";
// The icon the template names, which start-up replaces.
constexpr ULONG MAIN_TEMPLATE_ICON = 800;
// Pointers of the main frame, the weekly view and the monthly view.
constexpr ULONG MAIN_POINTER = 9000;
constexpr ULONG WEEKLY_POINTER = 9004;
constexpr ULONG MONTHLY_POINTER = 9005;

// The main window's search text and the find-results file's full name.
extern char main_search_text[256];
extern char find_file_path[256];

void register_main_window_resources();

MRESULT CLIENTWNDPROC(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);
// Every menu command and accelerator of the main window, the weekly
// view and the Select Day dialog; `window` received it.
MRESULT main_command(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);

// The top right corner, or the place the profile keeps, less dx, dy.
void place_main_window(HWND frame, LONG dx, LONG dy);
// The top left corner less dx, dy: the place of a second running copy.
void place_second_copy(HWND frame, LONG dx, LONG dy);

// The main frame's title: "TOVIN:'file'".
void set_main_title(HWND frame);
