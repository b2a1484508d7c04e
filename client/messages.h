// The two ways TOVINAS tells the user something: the error box (three
// tones, then a message box titled " TOVINAS ") and the response window
// (a modeless window with a text that can be copied), which cascades
// across the screen.
#pragma once
#include "platform/pm/pmtypes.h"

#include <string>
#include <string_view>
#include <vector>

void display_error(std::string_view message);

// Opens a response window owned by `hwnd` showing `buffer` (copied).
void display_message(std::string_view buffer, HWND hwnd);

MRESULT MsgDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Every response window opened in this run, oldest first, and every
// error box and response window in the order shown (for tests; a box has
// window 0).
const std::vector<HWND> &response_windows();
struct ShownMessage {
    HWND window;
    std::string text;
};
const std::vector<ShownMessage> &shown_messages();

void register_message_templates();
