/*
 * Assigns network exports to drive letters and keeps each assignment as a small text file in the
 * drive state directory, so it outlives the process and other processes can see it. DosFSAttach
 * checks the device name and hands over to attach or detach by flag; DosQFSAttach and
 * kernel_attached_directory only read the record back. An attach claims the letter by creating its
 * record first, then mounts if that is wanted and rewrites the record with the mount directory. A
 * detach goes the other way: unmount first, record last.
 */
#include "platform/kernel/fsattach.h"
#include "platform/kernel/command.h"
#include "platform/kernel/env.h"
#include "platform/kernel/paths.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct drive_record {
    std::string fsd;
    std::string report;
    std::string mount; // empty when the export is not mounted
    std::string data;  // the attach data as the caller gave it
};

// "X:" (either case) to the upper-case letter; 0 when it is not one.
char drive_letter(std::string_view device)
{
    if (device.size() != 2 || device[1] != ':' || !std::isalpha(static_cast<unsigned char>(device[0])))
        return 0;
    return char(std::toupper(static_cast<unsigned char>(device[0])));
}

std::string record_path(char letter) { return kernel_drive_state_dir() + "/" + letter; }
std::string mount_path(char letter) { return kernel_drive_state_dir() + "/" + letter + ".mnt"; }

// The attach data holds NUL bytes and may hold a newline, which would break the one-line-per-field
// record; as hex, byte 0x0A becomes "0a".
std::string to_hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string from_hex(std::string_view text)
{
    std::string out;
    // A lone last digit is dropped. Text that is not hex makes std::stoi throw, which read_record
    // turns into FS_ERROR_GEN_FAILURE.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out += char(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
    return out;
}

std::string format_record(const drive_record &r)
{
    std::string text = "fsd " + r.fsd + "\nreport " + r.report + "\n";
    // Without this line the reader leaves `mount` empty, which is how detach knows there is
    // nothing to unmount.
    if (!r.mount.empty())
        text += "mount " + r.mount + "\n";
    return text + "data " + to_hex(r.data) + "\n";
}

// 0, FS_ERROR_INVALID_DRIVE when there is no record, FS_ERROR_GEN_FAILURE
// when it cannot be read.
int read_record(char letter, drive_record &r)
{
    std::ifstream in(record_path(letter));
    if (!in)
        return errno == ENOENT ? FS_ERROR_INVALID_DRIVE : FS_ERROR_GEN_FAILURE;
    std::string line;
    bool have_fsd = false;
    try {
        while (std::getline(in, line)) {
            size_t blank = line.find(' ');
            // Only the first blank splits, so "report srv:/my data" gives the value "srv:/my
            // data". A line without a blank is all key, and unknown keys are skipped.
            std::string key = line.substr(0, blank);
            std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
            if (key == "fsd")
                r.fsd = value, have_fsd = true;
            else if (key == "report")
                r.report = value;
            else if (key == "mount")
                r.mount = value;
            else if (key == "data")
                r.data = from_hex(value);
        }
    } catch (const std::exception &) {
        return FS_ERROR_GEN_FAILURE;
    }
    return have_fsd ? 0 : FS_ERROR_GEN_FAILURE;
}

// Writes the record beside its place and moves it in. With `exclusive`,
// a record already there is never replaced: FS_ERROR_ALREADY_ASSIGNED.
int write_record(char letter, const drive_record &r, bool exclusive)
{
    kernel_make_dirs(kernel_drive_state_dir(), 0700);
    std::string target = record_path(letter);
    // The process id keeps two processes from writing the same temporary file; being in the
    // target's directory lets link and rename work within one file system.
    std::string temp = target + ".new." + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << format_record(r);
        out.flush();
        // Checked after the flush, so that a full disk shows here and not after the record is in
        // place.
        if (!out) {
            ::unlink(temp.c_str());
            return FS_ERROR_GEN_FAILURE;
        }
    }
    int rc = 0;
    if (exclusive) {
        // link fails with EEXIST when the target exists, in one step, where rename would silently
        // replace it.
        if (::link(temp.c_str(), target.c_str()) != 0)
            rc = errno == EEXIST ? FS_ERROR_ALREADY_ASSIGNED : FS_ERROR_GEN_FAILURE;
        ::unlink(temp.c_str());
    } else if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        rc = FS_ERROR_GEN_FAILURE;
    }
    return rc;
}

bool mounting_wanted()
{
    auto v = kernel_getenv("TOVIN_NFS_MOUNT");
    return v && *v == "1";
}

// The host name and export path of an nfs attach layout, or false.
bool parse_nfs_data(const unsigned char *data, size_t length, std::string &host, std::string &path)
{
    // Two 128-byte text areas, host at 0 and path at 128, fill the first 256 bytes; what follows
    // is not looked at here but is kept in the record's data.
    if (!data || (length != 258 && length != 266))
        return false;
    auto text_at = [&](size_t offset, std::string &out) {
        for (size_t i = offset; i < offset + 128; ++i) {
            if (data[i] == 0)
                return true;
            out += char(data[i]);
        }
        return false; // no NUL inside its area
    };
    if (!text_at(0, host) || !text_at(128, path) || host.empty() || path.empty())
        return false;
    // The record is one line per field, and the host leads the mount's
    // argument: no control characters, no ":" in the host, no option.
    for (const std::string *text : {&host, &path})
        for (unsigned char c : *text)
            if (c < 0x20 || c == 0x7F)
                return false;
    return host.find(':') == std::string::npos && host[0] != '-';
}

int attach(char letter, std::string_view fsd, const void *data, size_t length)
{
    if (strcasecmp(std::string(fsd).c_str(), "nfs") != 0)
        return FS_ERROR_INVALID_FSD_NAME;
    if (letter == 'C')
        return FS_ERROR_ALREADY_ASSIGNED; // the home directory
    std::string host, path;
    if (!parse_nfs_data(static_cast<const unsigned char *>(data), length, host, path))
        return FS_ERROR_INVALID_PARAMETER;
    bool mount = mounting_wanted();
    // Tested before anything is written, so a refused attach leaves no record behind.
    if (mount && ::geteuid() != 0)
        return FS_ERROR_ACCESS_DENIED;

    drive_record r{"nfs", host + ":" + path, "", std::string(static_cast<const char *>(data), length)};
    // The record comes first, so that two attaches of one letter cannot
    // both mount.
    if (int rc = write_record(letter, r, true))
        return rc;
    if (!mount)
        return 0;
    std::string dir = mount_path(letter);
    ::mkdir(dir.c_str(), 0755);
    // On failure the directory and the record both go, which frees the letter for another attach.
    if (kernel_system(kernel_command({"mount", "-t", "nfs", r.report, dir})) != 0) {
        ::rmdir(dir.c_str());
        ::unlink(record_path(letter).c_str());
        return FS_ERROR_BAD_NETPATH;
    }
    r.mount = dir;
    // Not exclusive, since it replaces the record claimed above. Were the mount kept after a
    // failure here, no record would tell detach to unmount it.
    if (int rc = write_record(letter, r, false)) {
        kernel_system(kernel_command({"umount", dir}));
        ::rmdir(dir.c_str());
        ::unlink(record_path(letter).c_str());
        return rc;
    }
    return 0;
}

int detach(char letter, std::string_view fsd)
{
    drive_record r;
    if (int rc = read_record(letter, r))
        return rc;
    if (strcasecmp(std::string(fsd).c_str(), r.fsd.c_str()) != 0)
        return FS_ERROR_INVALID_FSD_NAME;
    if (!r.mount.empty()) {
        // When the unmount fails the record stays, so the drive still counts as attached and the
        // detach can be tried again.
        if (kernel_system(kernel_command({"umount", r.mount})) != 0)
            return FS_ERROR_DRIVE_LOCKED;
        ::rmdir(r.mount.c_str());
    }
    // A record that is already gone is the wanted result, so ENOENT is no failure.
    if (::unlink(record_path(letter).c_str()) != 0 && errno != ENOENT)
        return FS_ERROR_GEN_FAILURE;
    return 0;
}

} // namespace

std::string kernel_drive_state_dir() { return kernel_state_dir() + "/drives"; }

int DosFSAttach(std::string_view device, std::string_view fsd, const void *data, size_t length, int flag)
{
    char letter = drive_letter(device);
    if (!letter)
        return FS_ERROR_INVALID_DRIVE;
    if (flag == FS_ATTACH)
        return attach(letter, fsd, data, length);
    if (flag == FS_DETACH)
        return detach(letter, fsd);
    return FS_ERROR_INVALID_PARAMETER;
}

int DosQFSAttach(std::string_view device, fs_attachment &out)
{
    char letter = drive_letter(device);
    if (!letter)
        return FS_ERROR_INVALID_DRIVE;
    drive_record r;
    // `out` is filled only on success; after an error it keeps what the caller had in it.
    if (int rc = read_record(letter, r))
        return rc;
    out.name = std::string(1, letter) + ":";
    out.fsd = r.fsd;
    out.report = r.report;
    return 0;
}

std::optional<std::string> kernel_attached_directory(char letter)
{
    if (!std::isalpha(static_cast<unsigned char>(letter)))
        return std::nullopt;
    drive_record r;
    // An attachment that was only recorded has no directory, so it gives nullopt just like a
    // letter without a record.
    if (read_record(char(std::toupper(static_cast<unsigned char>(letter))), r) != 0 || r.mount.empty())
        return std::nullopt;
    return r.mount;
}
