// Help table 1501 of the program's resources: the panel of each window
// of the help library "tovin.hlp".
#pragma once
#include "platform/pm/pm.h"

constexpr ULONG HELP_TABLE = 1501;
constexpr const char *HELP_LIBRARY = "tovin.hlp";
constexpr const char *HELP_WINDOW_TITLE = "Tovin Help Window";

void register_help_tables();
