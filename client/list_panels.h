// The panels that edit auth.cal (dialog 100) and names.cal (dialog 6001).
#pragma once
#include "platform/pm/pmtypes.h"

MRESULT AuthDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT NameDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

void register_list_templates();
