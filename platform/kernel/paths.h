// Path rules: "\" and "/" both separate, "X:" names a directory ("C:" is
// $HOME, other letters come from the drive table), and names are found
// without regard to case when the exact name does not exist.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Maps a drive letter to a directory for this process; an empty directory
// removes the mapping. A letter without a mapping leads to the directory
// of a mounted network drive (fsattach.h), if any.
void kernel_set_drive(char letter, std::string_view directory);
std::optional<std::string> kernel_drive(char letter);

// The native spelling of a name: separators turned to "/", the drive
// prefix replaced by its directory. Nothing is looked up. A name on an
// unmapped drive becomes a path that can neither be opened nor created.
std::string kernel_native_path(std::string_view name);

// The native name of an existing file or directory, found without regard
// to case component by component when the exact name does not exist;
// when nothing matches, the native spelling (so a new file keeps the case
// it was given, in the directory that was found).
std::string kernel_resolve_path(std::string_view name);

// DosQPathInfo level 5: the fully qualified name (absolute, "." and ".."
// folded) without requiring the file to exist. False only when the name
// is empty or the current directory cannot be read.
bool kernel_full_path(std::string_view name, std::string &full);

// DosQFileMode / DosFindFirst stand-in: true when the name (found without
// regard to case) is an existing file or directory.
bool kernel_path_exists(std::string_view name);
bool kernel_is_regular_file(std::string_view name);

// True when two names lead to one file: the same device and inode when
// both exist (each found as kernel_resolve_path finds it), otherwise the
// same fully qualified name. Names that differ only in case are two
// files when both are there.
bool kernel_same_file(std::string_view a, std::string_view b);

// Splits a DPATH-style list: on ";" and, when the value has no ";", on ":".
std::vector<std::string> kernel_split_path_list(std::string_view list);

// DosSearchPath over a list of directories (never the current directory
// unless the list names it): the first existing file called `name`.
bool DosSearchPath(std::string_view directories, std::string_view name, std::string &found);

// The directory that holds the program's named objects (semaphores, the
// message channel): $XDG_RUNTIME_DIR, else /tmp/tovin-UID, created 0700.
std::string kernel_runtime_dir();

// The folder of this user's program state that lasts across runs:
// $XDG_STATE_HOME/tovin when that is an absolute path, else
// ~/.local/state/tovin. Nothing is created.
std::string kernel_state_dir();

// Creates a directory and every missing one above it, each with `mode`.
void kernel_make_dirs(const std::string &path, unsigned mode);

// The folder that holds the running program (/proc/self/exe); empty when
// it cannot be read. The system's programs and their data are installed
// around it.
std::string kernel_program_dir();
// Test seam: the folder kernel_program_dir answers; empty for the real one.
void kernel_set_program_dir(std::string_view dir);

// The last component of a name, with either separator.
std::string_view kernel_base_name(std::string_view name);
