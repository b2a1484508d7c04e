// The messages through which other processes drive the program: sent or
// posted to the main client, whose handle start-up publishes.
#pragma once
#include "platform/pm/pm.h"

constexpr ULONG WM_OPEN_DAY = WM_USER + 4;    // mp1 month, day; mp2 full year
constexpr ULONG WM_SHOW_MONTH = WM_USER + 5;  // mp1 month; mp2 full year
constexpr ULONG WM_SHOW_WEEK = WM_USER + 6;   // mp1 month, day; mp2 full year
constexpr ULONG WM_FOCUS_BEGIN = WM_USER + 8; // to WM_USER + 17: focus a field or button
constexpr ULONG WM_COPY_FIELDS = WM_USER + 18;
constexpr ULONG WM_PASTE_FIELDS = WM_USER + 19;
constexpr ULONG WM_CLEAR_BEGIN = WM_USER + 20; // to WM_USER + 25: empty a field
constexpr ULONG WM_ONE_DAY_ON = WM_USER + 26;
constexpr ULONG WM_ONE_DAY_OFF = WM_USER + 27;

// WM_USER + 4 to WM_USER + 27, except WM_USER + 7.
bool is_control_message(ULONG msg);

// Acts on one; 0. Dates that name no day the programs can file, and
// messages for a daily view when none is open, do nothing.
MRESULT control_message(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);
