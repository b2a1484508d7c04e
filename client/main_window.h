// The main window of TOVINAS: a fixed text, the menu that holds every
// command, the rule that the user id is asked first, and the About box.
#pragma once
#include "platform/pm/pmtypes.h"

extern const char szText[];

MRESULT NewCalWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Menu 433 and every panel template.
void register_client_resources();
