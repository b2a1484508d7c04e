// The four panels that act on a date or a time slot at every selected
// person's server: Set Appointments, Delete Appointments, and the time
// and day queries.
#pragma once
#include "platform/pm/pmtypes.h"

MRESULT ActSetApptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ActCanApptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ActQtimeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ActQdateDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

void register_request_templates();
