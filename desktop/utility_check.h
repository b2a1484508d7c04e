// Makes sure a companion program is there before a command runs it.
#pragma once
#include <cstdint>

// 1 when the program named by the command's first blank-separated word
// is found along PATH or in the current directory; otherwise names it in
// a message box and gives 0. need_utility_exe is for programs named
// without their extension (the message adds ".EXE"), need_utility for
// programs named in full ("wimsel.cmd").
int16_t need_utility_exe(const char *command);
int16_t need_utility(const char *command);
