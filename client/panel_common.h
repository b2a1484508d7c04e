// What the client's panels share: the hover help line, its colour, the
// list of selected persons, today's date in the date fields.
#pragma once
#include "platform/pm/pmtypes.h"

#include <string>

struct _WINDATA;

// WM_INITDLG: keeps the opener's _WINDATA in the panel's user word.
void panel_keep_windata(HWND hwnd, MPARAM mp2);
// WM_CONTROLPOINTER: when the pointer came over another control, its
// hover text (null: leave the line) goes to the help line.
void panel_hover(HWND hwnd, USHORT id, USHORT help_line, const char *text);
void panel_help_color(HWND hwnd, USHORT help_line);
// Puts a panel over the middle of its owner, inside the screen.
void panel_place(HWND hwnd);
// The selected persons, each followed by "\n\r", into a read-only MLE.
void panel_fill_persons(HWND hwnd, USHORT mle);

void SetTime(HWND hwnd, USHORT idmonth, USHORT idday, USHORT idlistmonth, USHORT idlistday);

// A control's text, at most max - 1 bytes.
std::string item_text(HWND hwnd, USHORT id, LONG max);
bool item_empty(HWND hwnd, USHORT id);
