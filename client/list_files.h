// The client's upkeep of names.cal (its address list) and auth.cal (who
// may use the owner's calendar server), both in the calendar directory.
#pragma once
#include "platform/pm/pmtypes.h"

#include <string>

std::string names_cal_path();
std::string auth_cal_path();

// 0, or 1 when auth.cal can neither be opened nor created.
int add_userid(const std::string &userid, const char *accesstype);
void delete_userid(const std::string &userid);
// 0, or 1 when names.cal can neither be opened nor created.
int add_name(const std::string &userid);
void delete_name(const std::string &userid);
// Fills the nickname list of the Select Persons panel: 0, or 1 when
// names.cal cannot be opened.
int FillNamesListBox(HWND hwnd);
