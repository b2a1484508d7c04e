// Makes sure a companion program is there before a command runs it: a
// missing program is named in a message box and its command not run.
#pragma once
#include <cstdint>

// 1 when the program named by the command's first blank-separated word
// is found (as exists_exe finds it); otherwise names it, with ".EXE", in
// a message box and gives 0.
int16_t need_utility_exe(const char *command);

// The same for a first word that is the complete file name ("wimsel.cmd").
int16_t need_utility(const char *command);

// 1 when the command runner would start a program of that name
// (kernel_find_program: beside the running program, along PATH, and for
// the outside programs of these checks, as a plain user, in the current
// directory), without regard to case or a ".exe"/".cmd" ending (our
// programs have none). exists_exe looks for the name with ".exe"
// appended, exists_file for the name as given; `mode` ("r") asks nothing
// more.
int16_t exists_exe(const char *name, const char *mode);
int16_t exists_file(const char *name, const char *mode);
