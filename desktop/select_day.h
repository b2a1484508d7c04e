// The Select Day dialog (template 32500): opens the daily view of any
// typed date.
#pragma once
#include "desktop/tovin.h"
#include "platform/pm/pm.h"

void register_select_day_resources();

MRESULT SELECTWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
