// The Backup and Delete dialog (DELETEWNDPROC, template 14): copies the
// calendar pair tovin.cal and tovin.ind of the current directory to a
// backup pair, then deletes a date range's entries with skelborn and its
// icon annotations with trambel.
#pragma once
#include "platform/pm/pm.h"

#include <cstdint>
#include <string>

void register_backup_delete();

// Runs the dialog modally; the caller has the calendar files closed.
void open_backup_delete(HWND owner);

MRESULT DELETEWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// A typed date ("m/d/y", the year in two digits or as years since 1900)
// read into month, day and years since 1900: false unless it is three
// numbers naming a real day from 1980 to 2037.
bool read_range_date(const char *text, int &month, int &day, int &year_1900);
