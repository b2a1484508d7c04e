// Installable file-system attachments by drive letter: DosFSAttach and
// DosQFSAttach. The only file-system driver is "nfs".
//
// Each attached drive is a record under the user's state directory
// ($XDG_STATE_HOME/tovin/drives, else ~/.local/state/tovin/drives), so
// every program of the user sees the same drive letters. By default the
// record is all there is: the attachment is known and reported, but paths
// on the drive resolve to nothing. With TOVIN_NFS_MOUNT=1 a root process
// also mounts the export (mount -t nfs) on a directory beside the record,
// and "X:\..." paths then lead into it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum { FS_ATTACH = 0, FS_DETACH = 1 };

// Error codes of the attach calls.
enum {
    FS_ERROR_ACCESS_DENIED = 5,
    FS_ERROR_INVALID_DRIVE = 15, // not a drive letter, or nothing attached
    FS_ERROR_GEN_FAILURE = 31,   // the drive's record cannot be read or written
    FS_ERROR_BAD_NETPATH = 53,   // the export could not be mounted
    FS_ERROR_ALREADY_ASSIGNED = 85,
    FS_ERROR_INVALID_PARAMETER = 87,
    FS_ERROR_DRIVE_LOCKED = 108, // the mounted export could not be unmounted
    FS_ERROR_INVALID_FSD_NAME = 252,
};

// What DosQFSAttach reports for an attached drive (level 1).
struct fs_attachment {
    std::string name;   // "X:"
    std::string fsd;    // the driver's name: "nfs"
    std::string report; // the driver's attach data: "host:path" for nfs
};

// Attaches (FS_ATTACH) or detaches (FS_DETACH) the drive `device` ("X:")
// to the driver `fsd`. For nfs, `data` is one of the two attach layouts
// (258 or 266 bytes: host name from offset 0, export path from offset
// 128, both NUL-terminated). Detaching ignores `data`. 0 or an error code.
int DosFSAttach(std::string_view device, std::string_view fsd, const void *data, size_t length, int flag);

// Level 1 query of a drive's attachment: 0, or FS_ERROR_INVALID_DRIVE
// when the drive is not attached, FS_ERROR_GEN_FAILURE when its record
// is unreadable.
int DosQFSAttach(std::string_view device, fs_attachment &out);

// The directory an attached drive leads to, when it is mounted.
std::optional<std::string> kernel_attached_directory(char letter);

// The folder that holds the drive records.
std::string kernel_drive_state_dir();
