// Makes sure a companion program is there before a command runs it.
#pragma once
#include <cstdint>

// 1 when the program named by the command's first blank-separated word
// is found along PATH or in the current directory; otherwise names it in
// a message box and gives 0.
int16_t need_utility_exe(const char *command);
