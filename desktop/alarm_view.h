// The alarm view: the entries of the alarm heap service, sorted by time,
// with the rescind of one of them.
#pragma once
#include "platform/pm/pm.h"

#include <cstdint>
#include <string>

// One list line: "%2ld:%02ld - %s           [%d]" of the entry's hour,
// minute, command text and position in the enumeration (from 1).
std::string alarm_view_line(int32_t seconds, const char *command, int position);

void register_alarm_view();

// Runs the view modally, owned by `owner`: TRUE after Ok, FALSE after
// Cancel or close.
ULONG open_alarm_view(HWND owner);

MRESULT ALARMVIEWPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Fills list 110 with the service's entries, sorted ascending by text.
void fill_alarm_list(HWND dialog);
