// The Select Day dialog (template 32500): opens the daily view of any
// typed date.
#pragma once
#include "platform/pm/pm.h"

constexpr ULONG SELECT_DAY_TEMPLATE = 32500;
constexpr USHORT SELECT_MONTH_FIELD = 32502;
constexpr USHORT SELECT_DAY_OF_MONTH_FIELD = 32503;
constexpr USHORT SELECT_YEAR_FIELD = 32504;

void register_select_day_resources();

MRESULT SELECTWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
