// Select Persons, the Logon panel and View access permissions.
#pragma once
#include "platform/pm/pmtypes.h"

MRESULT NConnDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ManYrUidDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ActQauthDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

void register_select_templates();
