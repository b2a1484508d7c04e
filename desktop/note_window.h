// Remember notes: small windows with the three lines of a stored note
// (a record under key 100), titled with its date, that stay outside the
// views until the user dismisses them with Exit, which deletes the note.
#pragma once
#include "platform/pm/pm.h"

#include <cstdint>

constexpr PCSZ NOTE_CLASS = "Remember";

// Registers template 5; start-up registers the class "Remember" with
// POSTWNDPROC and 46 bytes of window words.
void register_note_window_resources();

// Opens a note with its three lines, titled with the day of the
// local-time value `moment`, at the top-left corner of the screen. 0.
int16_t create_note_window(const char *line1, const char *line2, const char *line3, int32_t moment);

MRESULT POSTWNDPROC(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT note_command(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);
