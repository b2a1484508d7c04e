// The weekly view: the shown week, Monday to Sunday, in six lists laid
// out like the two facing pages of a week planner (template 4, client
// class "WeekProcedure").
#pragma once
#include "desktop/tovin.h"
#include "platform/pm/pm.h"

void register_week_view_resources();

MRESULT WEEKWNDPROC(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);
// Refills the six lists of the client for the shown week; the store is
// open with `open_result`. True when the index was found damaged: the
// lists are then empty and the caller reports it once the store is
// closed.
bool fill_week(HWND client, int16_t open_result);
