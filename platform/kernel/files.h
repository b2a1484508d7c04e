// File opens with the share modes the calendar programs rely on.
//
// Deny-write is an exclusive open-file-description lock taken without
// waiting: a second deny-write open fails, in another process and in the
// same one, while plain opens take no lock and succeed.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// Opens for reading and writing with writes by others denied. With
// `must_exist` a missing file fails; otherwise it is created. Returns a
// stream in `mode` ("rb+") or null, and reports nothing.
FILE *kernel_fopen_deny_write(std::string_view name, const char *mode, bool must_exist);

// The "wb+" open of a file that may be in use: opens or creates without
// truncating, takes the deny-write lock, and truncates only when it got
// the lock. Null (and the file untouched) when another holder has it.
FILE *kernel_fopen_truncate_locked(std::string_view name);

// Test seam: sees the name of every file that the three opens above are
// asked for, before they try it. Empty to remove.
using FileOpenHook = std::function<void(std::string_view name)>;
void kernel_set_file_open_hook(FileOpenHook hook);

// A plain fopen of a name in the platform's spelling (found without
// regard to case; created with the case given).
FILE *kernel_fopen(std::string_view name, const char *mode);

// Copies a file in-process, replacing the target through a temporary
// file and a rename. False when the source cannot be read or the target
// cannot be written; the target is then unchanged.
bool kernel_copy_file(std::string_view from, std::string_view to, std::string *error = nullptr);

// Writes a whole file through a temporary file and a rename, so a failed
// write never leaves a truncated file.
bool kernel_write_file_atomic(std::string_view name, std::string_view content);
