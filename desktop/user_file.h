// Where the desktop program keeps its user data files: the reminder
// schedule, the timer administration file and the holiday list.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

// The path the last search built (a DPATH hit or the USER.DATA path).
extern std::string user_file_path;

// Opens `name`: in place when a file of that name lies along DPATH (also
// for writing); for a mode beginning with "w" a missing file is made in
// the USER.DATA directory; else `fallback`. Null when every attempt fails.
FILE *open_user_file(const char *name, const char *mode, const char *fallback);

// Replaces the file that open_user_file would open for "w" with
// `content`, through a temporary file and a rename, so a failed write
// never leaves a truncated file; a file that holds `content` already is
// left as it is. False when every place failed.
bool write_user_file(const char *name, const char *fallback, std::string_view content);
