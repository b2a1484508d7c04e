/*
 * Keeps a small table of index file identities on disk and tells whether a given identity is in
 * it. index_identity_of builds an identity from an open file and its stat result,
 * whole_record_note stores it, and whole_record_holds reads the table afresh by name and looks for
 * an exact match. Between calls the writer keeps its descriptor and the slot it last wrote, so a
 * repeated note for one index costs a single pwrite; record_mutex guards that state. The reader
 * takes part in it too: it drops the kept descriptor when the name now leads to another inode.
 */
#include "platform/bolvante/whole_record.h"

#include "platform/kernel/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

// The file: slot 0 is the header, the others are entries, 64 bytes each.
constexpr size_t k_slot_size = 64;
// With the header in one of them, 63 index files fit; a 64th takes over the entry with the oldest
// stamp.
constexpr size_t k_slots = 64;
constexpr size_t k_file_size = k_slot_size * k_slots;

constexpr char k_header_magic[8] = {'T', 'O', 'V', 'W', 'H', 'O', 'L', '1'};
constexpr uint32_t k_entry_magic = 0x57484c31; // "WHL1"
constexpr size_t k_boot_id_size = 36;

// Header: magic (8), boot id (36), zeros, checksum (last 8).
// Entry: magic, change counter (4 each); dev, ino, size, mtime seconds
// (8 each); mtime nanoseconds, zero (4 each); stamp, checksum (8 each).
constexpr size_t k_checksum_at = k_slot_size - 8;

using slot = unsigned char[k_slot_size];

// Guards the kept_ and last_ variables below; functions named _locked expect the caller to hold
// it.
std::mutex record_mutex;
// The record open for writing, kept for the next commit, and the slot
// this process last wrote for a file.
int kept_fd = -1;
std::string kept_path;
ino_t kept_ino = 0;
uint64_t last_dev = 0, last_ino = 0;
size_t last_slot = 0;

// Each step, the XOR and the multiplication by an odd number modulo 2^64, can be undone, so two
// slots that differ in a single byte never share a sum.
uint64_t checksum(const unsigned char *bytes, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Copied with memcpy because the target need not be aligned for T. The bytes stay in the machine's
// own order, which is enough for a record that holds for one boot of one machine.
template <typename T> void put(unsigned char *at, T value) { std::memcpy(at, &value, sizeof value); }

template <typename T> T get(const unsigned char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Has to come last: the sum covers bytes 0 to 55, and a change to them afterwards makes the slot
// invalid.
void seal(unsigned char *s) { put<uint64_t>(s + k_checksum_at, checksum(s, k_checksum_at)); }

bool sealed(const unsigned char *s) { return get<uint64_t>(s + k_checksum_at) == checksum(s, k_checksum_at); }

// This boot's id, read once.
const std::string &boot_id()
{
    static const std::string id = [] {
        char text[k_boot_id_size + 1] = {};
        int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // A short read counts as a failure. The empty id is then kept for the life of the
            // process, and of_this_boot refuses it by its length.
            if (::read(fd, text, k_boot_id_size) != static_cast<ssize_t>(k_boot_id_size))
                text[0] = '\0';
            ::close(fd);
        }
        return std::string(text);
    }();
    return id;
}

void make_header(unsigned char *s)
{
    std::memset(s, 0, k_slot_size);
    std::memcpy(s, k_header_magic, sizeof k_header_magic);
    std::memcpy(s + sizeof k_header_magic, boot_id().data(), boot_id().size());
    seal(s);
}

// True when `file` is a record written in this boot.
bool of_this_boot(const unsigned char *file)
{
    if (boot_id().size() != k_boot_id_size)
        return false;
    slot header;
    make_header(header);
    return std::memcmp(file, header, k_slot_size) == 0;
}

void make_entry(unsigned char *s, const index_identity &id)
{
    std::memset(s, 0, k_slot_size);
    put<uint32_t>(s, k_entry_magic);
    put<uint32_t>(s + 4, id.change_counter);
    put<uint64_t>(s + 8, id.dev);
    put<uint64_t>(s + 16, id.ino);
    put<int64_t>(s + 24, id.size);
    put<int64_t>(s + 32, id.mtime_sec);
    put<uint32_t>(s + 40, id.mtime_nsec);
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds since the epoch: 2 s and 5 ns become 2000000005. Only slot_for reads it, to find
    // the oldest entry; it plays no part in a match.
    put<uint64_t>(s + 48, static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec));
    seal(s);
}

bool entry_valid(const unsigned char *s) { return get<uint32_t>(s) == k_entry_magic && sealed(s); }

bool same_file(const unsigned char *s, const index_identity &id)
{
    return entry_valid(s) && get<uint64_t>(s + 8) == id.dev && get<uint64_t>(s + 16) == id.ino;
}

bool entry_matches(const unsigned char *s, const index_identity &id)
{
    return same_file(s, id) && get<uint32_t>(s + 4) == id.change_counter && get<int64_t>(s + 24) == id.size &&
           get<int64_t>(s + 32) == id.mtime_sec && get<uint32_t>(s + 40) == id.mtime_nsec;
}

bool read_all(int fd, unsigned char *file)
{
    ssize_t n;
    do
        n = ::pread(fd, file, k_file_size, 0);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(k_file_size);
}

bool write_all_at(int fd, const unsigned char *bytes, size_t n, off_t at)
{
    ssize_t done;
    do
        done = ::pwrite(fd, bytes, n, at);
    while (done < 0 && errno == EINTR);
    return done == static_cast<ssize_t>(n);
}

void forget_kept_locked()
{
    if (kept_fd >= 0)
        ::close(kept_fd);
    kept_fd = -1;
    last_dev = last_ino = 0;
}

// A new record of this boot holding `entry` only, put in place whole.
void replace_record_locked(const unsigned char *entry)
{
    forget_kept_locked();
    std::string path = whole_record_path();
    kernel_make_dirs(path.substr(0, path.rfind('/')), 0700);
    unsigned char file[k_file_size] = {};
    make_header(file);
    std::memcpy(file + k_slot_size, entry, k_slot_size);
    std::string tmp = path + ".tmpXXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    bool ok = write_all_at(fd, file, k_file_size, 0);
    // The descriptor still refers to the file after the rename, so it is kept for later notes.
    // Nothing is synced: after a crash the boot id differs and the record is refused anyway.
    if (ok && ::rename(tmp.c_str(), path.c_str()) == 0) {
        struct stat st;
        kept_fd = fd;
        kept_path = path;
        kept_ino = ::fstat(fd, &st) == 0 ? st.st_ino : 0;
        last_slot = 1;
        std::memcpy(&last_dev, entry + 8, sizeof last_dev);
        std::memcpy(&last_ino, entry + 16, sizeof last_ino);
        return;
    }
    ::close(fd);
    ::unlink(tmp.c_str());
}

// The slot for `id` in `file`: the file's own entry, else a free one, else
// the one written longest ago.
size_t slot_for(const unsigned char *file, const index_identity &id)
{
    size_t oldest = 1;
    uint64_t oldest_stamp = UINT64_MAX;
    for (size_t i = 1; i < k_slots; ++i) {
        const unsigned char *s = file + i * k_slot_size;
        // The scan cannot stop at a free slot: the file's own entry may lie further on, and a
        // second one would be left beside it.
        if (same_file(s, id))
            return i;
        // Free and damaged slots count as stamp 0, which beats any real stamp. With stamps 50,
        // free, 20, free in slots 1 to 4 the choice moves from 1 to 2 and stays there.
        uint64_t stamp = entry_valid(s) ? get<uint64_t>(s + 48) : 0;
        if (stamp < oldest_stamp) {
            oldest = i;
            oldest_stamp = stamp;
        }
    }
    return oldest;
}

} // namespace

bool index_identity_of(int fd, const struct stat &st, index_identity &id)
{
    unsigned char counter[4];
    ssize_t n;
    do
        n = ::pread(fd, counter, sizeof counter, 24);
    while (n < 0 && errno == EINTR);
    // An empty or cut file ends here, with the identity untouched.
    if (n != static_cast<ssize_t>(sizeof counter))
        return false;
    id.dev = static_cast<uint64_t>(st.st_dev);
    id.ino = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<int64_t>(st.st_size);
    id.mtime_sec = static_cast<int64_t>(st.st_mtim.tv_sec);
    id.mtime_nsec = static_cast<uint32_t>(st.st_mtim.tv_nsec);
    // Big-endian in the header.
    id.change_counter = static_cast<uint32_t>(counter[0]) << 24 | static_cast<uint32_t>(counter[1]) << 16 |
                        static_cast<uint32_t>(counter[2]) << 8 | static_cast<uint32_t>(counter[3]);
    return true;
}

std::string whole_record_path() { return kernel_state_dir() + "/whole-indexes"; }

bool whole_record_holds(const index_identity &id)
{
    // Opened by name rather than through kept_fd, so that a record another process renamed into
    // place is seen.
    int fd = ::open(whole_record_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char file[k_file_size];
    bool read = read_all(fd, file);
    struct stat st;
    bool looked = ::fstat(fd, &st) == 0;
    ::close(fd);
    {
        // A record replaced under its name (by a user who removed it, say)
        // is written afresh, not through the old file.
        std::lock_guard<std::mutex> lock(record_mutex);
        if (kept_fd >= 0 && (!looked || st.st_ino != kept_ino))
            forget_kept_locked();
    }
    if (!read || !of_this_boot(file))
        return false;
    for (size_t i = 1; i < k_slots; ++i) {
        if (entry_matches(file + i * k_slot_size, id))
            return true;
    }
    return false;
}

void whole_record_note(const index_identity &id)
{
    slot entry;
    make_entry(entry, id);
    std::string path = whole_record_path();
    std::lock_guard<std::mutex> lock(record_mutex);
    if (kept_fd >= 0 && path != kept_path)
        forget_kept_locked();
    // The usual case, a commit to the file this process recorded last:
    // one write of its entry.
    if (kept_fd >= 0 && last_dev == id.dev && last_ino == id.ino) {
        // Slot 3, for example, starts at byte 192. After a failed write the next note begins again
        // from opening the file.
        if (!write_all_at(kept_fd, entry, k_slot_size, static_cast<off_t>(last_slot * k_slot_size)))
            forget_kept_locked();
        return;
    }
    if (kept_fd < 0) {
        // No O_CREAT: a missing file leaves kept_fd at -1 and goes on to replace_record_locked.
        kept_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        kept_path = path;
        struct stat st;
        kept_ino = kept_fd >= 0 && ::fstat(kept_fd, &st) == 0 ? st.st_ino : 0;
    }
    unsigned char file[k_file_size];
    if (kept_fd < 0 || !read_all(kept_fd, file) || !of_this_boot(file)) {
        replace_record_locked(entry);
        return;
    }
    size_t at = slot_for(file, id);
    if (!write_all_at(kept_fd, entry, k_slot_size, static_cast<off_t>(at * k_slot_size))) {
        forget_kept_locked();
        return;
    }
    // Remembered only after the write succeeded, so that the short path above is not taken to a
    // slot without its entry.
    last_dev = id.dev;
    last_ino = id.ino;
    last_slot = at;
}
