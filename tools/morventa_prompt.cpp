// MORVENTA's create prompt in a message box on the display. It is a module
// of its own, loaded only when MORVENTA asks there, so that the window
// layer (and Qt with it) is no part of any other run of the program.
#include "platform/pm/pm.h"

// 1 when the user pressed Ok, 0 otherwise.
extern "C" int morventa_window_prompt(const char *text)
{
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ULONG answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "MORVENTA", 0, MB_OKCANCEL | MB_MOVEABLE);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return answer == MBID_OK ? 1 : 0;
}
