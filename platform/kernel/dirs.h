// Directory walking as the calendar file dialog needs it: the current
// directory, the drives that are present, and a search of one directory
// for names that match a pattern (DosFindFirst/DosFindNext).
#pragma once
#include <string>
#include <string_view>
#include <vector>

// True when the name (found without regard to case) is a directory.
bool kernel_is_directory(std::string_view name);

// DosChDir: makes the named directory current. False when it cannot be
// entered; the current directory is then unchanged.
bool kernel_change_dir(std::string_view name);

// The current directory, absolute; empty when it cannot be read.
std::string kernel_current_dir();

// The logical drive map: the letters of the drives present, in order
// ("C" is always there: the home directory).
std::string kernel_drive_letters();

// Matches a name against a pattern of "*" and "?" without regard to case;
// "*.*" matches every name, also one without an extension.
bool kernel_name_matches(std::string_view pattern, std::string_view name);

struct found_name {
    std::string name;
    bool directory;
};

// The names in `directory` that match `pattern`: the subdirectories
// (".." included, "." never) when `directories` is set, otherwise the
// normal files. Names that begin with "." are hidden and are left out,
// except "..". Sorted by name, since the file system keeps no order of
// its own; empty when the directory cannot be read.
std::vector<found_name> kernel_find_names(std::string_view directory, std::string_view pattern, bool directories);
