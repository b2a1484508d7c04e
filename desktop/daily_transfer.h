// The daily view's commands that move its content in or out without a
// store operation: the clipboard, export and print of the list, the day's
// notes in the user's editor and the day timer list through GASTOMIR.
#pragma once
#include "platform/pm/pm.h"

#include <cstdint>

// Copy: the six entry fields onto the clipboard as text.
void copy_fields(HWND view);
// Paste: the clipboard's text into the fields (Copy's text or another
// program's lines); the clipboard keeps it.
void paste_fields(HWND view);

// Export and Print: the prompt for the file name or the printer (preset
// "LPT1"), then save_day_list with the name as typed.
void export_day_list(HWND view);
void print_day_list(HWND view);

// Writes the view's title and list to a file, or prints them when the
// name is a printer device (LPT1-LPT9, PRN). A failure sounds the tone
// and says why.
void save_day_list(const char *file_name, HWND view);

// Notes: the editor on the day's notes file in the directory TOVIN.DIR
// names; without TOVIN.DIR, or without the editor, a message box.
void open_day_notes(HWND view);

// Appends GASTOMIR's lines for the day (month 1-12, year less 1900) to
// the view's list: 1 when there is nothing to read, else 0.
int16_t list_timed_entries(HWND view, int month, int day, int year_1900);
