// The named channel through which other processes reach a published window
// (the "\SHAREMEM\..." segment of the platform): a Unix-domain socket of
// mode 0600 in the user's runtime directory that only the first running
// copy binds. Messages carry a message number and two 32-bit parameter
// words; a posted one joins the window's queue, a sent one is answered
// with its result. Only processes of the same user are heard.
#pragma once
#include "pmtypes.h"
#include <string>

// The socket behind a channel name.
std::string pm_channel_path(const char *name);

// Window side: true when this process now holds the name and messages to
// it reach `hwnd`; false when another running copy holds it already.
bool pm_publish_window(const char *name, HWND hwnd);
void pm_unpublish_window(const char *name);

// Sender side; needs no window system. 0: delivered; 1: nobody holds the
// name; 2: the channel failed.
int pm_channel_post(const char *name, ULONG msg, ULONG mp1, ULONG mp2);
int pm_channel_send(const char *name, ULONG msg, ULONG mp1, ULONG mp2, ULONG *result);
