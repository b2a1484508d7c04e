// Test seams of the window system layer. The clock, the sounds and the
// command runner are the kernel's (kernel_set_clock, kernel_set_sound_sink,
// kernel_set_command_hook); the profile file is pm_set_user_profile_path.
#pragma once
#include "pmtypes.h"
#include <functional>
#include <string>
#include <vector>

// The screen size that WinQuerySysValue and the placement of top-level
// windows use; 0, 0 returns to the real screen.
void pm_test_set_screen_size(LONG cx, LONG cy);

// Message boxes: each call is recorded. While scripted answers remain,
// a box takes the next one without being shown; when a script is set and
// runs out, a box answers with its default button.
struct MessageBoxRecord {
    HWND parent, owner;
    std::string text, caption; // code page 437
    ULONG id, style;
    ULONG answer;
};
void pm_test_script_message_boxes(std::vector<ULONG> answers);
void pm_test_stop_scripting_message_boxes(); // boxes are shown again
const std::vector<MessageBoxRecord> &pm_test_message_boxes();
void pm_test_clear_message_boxes();

// How many presentation spaces WinGetPS has handed out since the start.
unsigned pm_test_presentation_spaces();

// Runs the calling thread's queue: dispatches what is pending now (without
// taking a WM_QUIT off the queue) and answers how many messages ran.
int pm_test_dispatch_pending();
// Dispatches until done() holds; false after limit_ms without it (a safety
// net for a broken test, not a timing).
bool pm_test_run_until(const std::function<bool()> &done, int limit_ms = 10000);
bool pm_test_quit_pending();
void pm_test_clear_queue();

// Posts WM_TIMER for every running timer of the window (0: of every
// window), as though their time had come.
void pm_test_fire_timers(HWND hwnd);

// Grabs what the window shows (with its children) to a PNG file.
bool pm_test_grab_png(HWND hwnd, const std::string &path);

// The help panel shown last (0 when none) and its title; the clear
// forgets both, so that a test sees only its own panels.
USHORT pm_test_help_panel_shown();
std::string pm_test_help_title_shown();
void pm_test_clear_help_shown();

// Puts back the window system's bell as the sound sink (WinInitialize
// installs it; a test may have replaced it) and counts its rings.
void pm_test_use_window_bell();
int pm_test_bells_rung();

// Clicks a frame's minimize (SC_MINIMIZE) or maximize/restore button.
bool pm_test_click_minmax(HWND frame, USHORT sc);
// Whether a minimized frame shows its icon.
bool pm_test_icon_shown(HWND frame);

// Whether the window system keeps window in front of behind's window.
bool pm_test_in_front_of(HWND window, HWND behind);

// The title as the frame's title bar shows it (cut to what fits).
std::string pm_test_shown_title(HWND frame);

// Sends a key to the window as the keyboard would (accelerators first).
// vk is a VK_* key or 0 with ch a character; kc holds KC_SHIFT/CTRL/ALT.
void pm_test_key(HWND hwnd, USHORT kc, USHORT ch, USHORT vk);
// Types a key on the keyboard: it goes where the window system has the
// keyboard focus. Answers the window that got it (0 when none had the focus).
HWND pm_test_type_key(USHORT kc, USHORT ch, USHORT vk);
// Presses and releases the left mouse button on the middle of a window.
void pm_test_press(HWND hwnd);
// Picks the menu item of a frame's menu bar (or a submenu of it) by id.
bool pm_test_pick_menu(HWND frame, USHORT id);
// The rows of a frame's menu bar with the items shown whole in each.
std::vector<std::vector<std::string>> pm_test_menu_rows(HWND frame);
// Clicks a push button, check box or radio button as the mouse would.
bool pm_test_click(HWND button);
// Moves the pointer onto a control as the mouse would: its dialog gets
// WM_CONTROLPOINTER with the control's id.
void pm_test_hover(HWND control);
