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

// 1 when the file can be opened with `mode` ("r"), found along PATH and
// then by its bare name in the current directory, without regard to case
// or, for a program, to a ".exe"/".cmd" ending (our programs have none);
// the file is closed again at once. exists_exe looks for the name with
// ".exe" appended, exists_file for the name as given.
int16_t exists_exe(const char *name, const char *mode);
int16_t exists_file(const char *name, const char *mode);
