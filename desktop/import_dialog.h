// The import dialog (template 11): runs MORVENTA on an input file in the
// foreign calendar format and an output calendar file, and waits for it.
#pragma once
#include "platform/pm/pm.h"

void register_import_dialog();
MRESULT IMPORTWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
void open_import_dialog(HWND owner);
