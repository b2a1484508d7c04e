// The messages through which other processes drive the program: sent or
// posted to the main client, whose handle start-up publishes.
#pragma once
#include "desktop/tovin.h"
#include "platform/pm/pm.h"

// WM_OPEN_DAY to WM_ONE_DAY_OFF, except WM_NOT_CONTROL.
bool is_control_message(ULONG msg);

// Acts on one; 0. Dates that name no day the programs can file, and
// messages for a daily view when none is open, do nothing.
MRESULT control_message(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);
