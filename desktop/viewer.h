// The viewer (VIEWWNDPROC, template 7): a text file shown read-only in a
// multi-line edit control; the main window shows the find results in it.
#pragma once
#include "platform/pm/pm.h"

void register_viewer();

// Shows the file modally, owned by `owner`; a file that cannot be opened
// shows as an empty viewer.
void view_text_file(HWND owner, const char *path);

// The dialog procedure; the creation parameter is the file's full name.
MRESULT VIEWWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
