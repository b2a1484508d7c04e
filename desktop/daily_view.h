// The daily view: a modeless window with the entries of one day of one
// calendar file and the fields in which a new entry is typed (dialog
// template 2). Any number can be open; each keeps its date in its window
// words (month, day, year less 1900 at 0, 2, 4) and names its calendar
// file in its title.
#pragma once
#include "desktop/tovin.h"
#include "platform/pm/pm.h"

#include <cstdint>
#include <functional>

constexpr ULONG DAILY_VIEW_POINTER = 162;
constexpr ULONG UNSAVED_TEXT_STRING = 3001;

// Shared by all views.
extern HWND latest_daily_view;
extern int16_t daily_view_x, daily_view_y; // lower left corner of the next view
extern int16_t daily_view_location;
extern bool one_day_mode;         // a new view replaces the latest one
extern bool daily_view_coloring;  // marked lines in red
extern char daily_view_font[200]; // the "FONT" setting: a font list line
extern char daily_view_env_font[40];
extern int16_t last_title_bar_position[4];

// Registers template 2, its menu and string 3001, and the message boxes
// behind the time warning and the data-file error.
void register_daily_view_resources();

// Opens a view for a date (month 1-12, day, year less 1900). 0.
int16_t open_daily_view(int16_t month, int16_t day, int16_t year_1900);
// Moves the next view's corner so that the view stays on the screen.
void clamp_daily_view(HWND view);

MRESULT DAYWNDPROC(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT daily_command(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2);

// The refill of 4097: 1 when the view's file could not be made current.
int16_t refresh_day_list(HWND view);
// Deselects the time list and empties the Begin, End and text fields.
void clear_day_fields(HWND view);
