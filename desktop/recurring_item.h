// The Recurring Item dialog (template 8): weekly items of a time of day
// and one text line under the weekday keys 1-7, with the alarm on (Add)
// or off (Event); View lists a weekday's items and Delete removes one.
#pragma once
#include "platform/pm/pm.h"

#include <cstdint>
#include <string>

// The list line of an item: begin at column 0, end at 8, lead at 15 and
// the first text line from 18, the times as hours and minutes of the
// day.
std::string recurring_line(int32_t time, int32_t end_time, int lead, const char *text);

void register_recurring_item_dialog();

// Runs the dialog modally, owned by `owner`.
void open_recurring_item_dialog(HWND owner);

MRESULT ALARM_RECURRING_ADD_PROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Fills the every/period, day/month and weekday lists.
void fill_recurring_lists(HWND dialog);

// Lists the items under a weekday key (its text, as "%08lx" prints it)
// into the list, sorted: 0 when the calendar could be read, else 1.
int16_t list_weekly_items(HWND dialog, USHORT list_id, const char *key_text);
