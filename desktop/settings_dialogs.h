// The settings dialogs that the main frame owns: Preferences, the Daily
// View Configuration and the font list.
#pragma once
#include "platform/pm/pm.h"

#include <cstdint>

// The list index of the font chosen last, preselected when the font
// dialog opens again; LIT_NONE after a Select without a line.
extern int16_t font_selection;

// Registers templates 931, 13 and 3333.
void register_settings_dialogs();
void register_daily_size_dialog();
void register_font_dialog();

// Template 931: the editor command and the five check boxes, which act at
// once; Enter stores "PAINTDAY", "DAILYVIEWCOLORING" and "EDITOR".
MRESULT NOTEDIALOGPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
// Template 13: the size and place of the daily views.
MRESULT DAILYSIZEWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
// Template 3333: the fonts of the system, one line each; Select stores
// the line as "FONT".
MRESULT FONTTESTDLGLISTFONTS(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Fills list 3335 with one line per font; 1 when there was no memory for
// the font list (the list stays empty), else 0.
MRESULT fill_font_list(HWND dialog);
// Takes the selected line as the daily view font and writes "FONT".
void select_font(HWND dialog);
// The line of one font: "10.Courier-(9 X 16 )".
void font_line(const FONTMETRICS &font, char *line, size_t size);

// The dialogs run modally, owned by `owner` (the main frame).
void open_preferences_dialog(HWND owner);
void open_daily_view_configuration(HWND owner);
void open_font_dialog(HWND owner);
