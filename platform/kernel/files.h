// File opens with the share modes the calendar programs rely on.
//
// Deny-write is an exclusive open-file-description lock: a second
// deny-write open waits a short bounded time for the holder (long enough
// for another program's single operation, short enough for a paint) and
// then fails, in another process and in the same one, while plain opens
// take no lock and succeed.
#pragma once
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// How long a deny-write open waits for a holder; a free file costs no
// wait at all. Tests shorten it.
constexpr std::chrono::milliseconds KERNEL_DENY_WRITE_WAIT{300};
void kernel_set_deny_write_wait(std::chrono::milliseconds wait);

// Opens for reading and writing with writes by others denied. With
// `must_exist` a missing file fails; otherwise it is created. Returns a
// stream in `mode` ("rb+") or null, and reports nothing; errno then says
// why: ENOENT missing, EBUSY held by another deny-write open after the
// wait, anything else the open's own failure.
FILE *kernel_fopen_deny_write(std::string_view name, const char *mode, bool must_exist);

// True when another open holds `name` with writes denied, after the same
// bounded wait (an open for writing that takes no lock of its own fails
// then, as on the platform).
bool kernel_write_denied(std::string_view name);

// Takes the deny-write lock on an open descriptor, with the bounded wait.
bool kernel_lock_deny_write(int fd);

// Holds a directory for the moment of creating a file pair in it, so that
// two programs never create one pair at once; waits as long as a
// deny-write open. Released by the destructor.
class kernel_directory_lock {
public:
    explicit kernel_directory_lock(std::string_view directory);
    ~kernel_directory_lock();
    kernel_directory_lock(const kernel_directory_lock &) = delete;
    kernel_directory_lock &operator=(const kernel_directory_lock &) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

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
// Copies a file in-process to a new file, created exclusively: a file
// that is there (found without regard to case), or that appears before
// the create, is never replaced, and the copy fails. A copy that fails
// part way leaves no target behind.
bool kernel_copy_file_new(std::string_view from, std::string_view to, std::string *error = nullptr);

// Writes a whole file through a temporary file and a rename, so a failed
// write never leaves a truncated file. False, with the reason in *error,
// when it could not be written.
bool kernel_write_file_atomic(std::string_view name, std::string_view content, std::string *error = nullptr);
// The same, except that a regular file that already holds exactly
// `content`, with the mode a new one would get, in a directory where it
// could be replaced, is left as it is: no temporary file, no flush to disk.
bool kernel_update_file_atomic(std::string_view name, std::string_view content, std::string *error = nullptr);
