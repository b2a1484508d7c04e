#include "store/index_walk.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>

int walk_key(index_descriptor *ixd, const char *key, const entry_visitor &visit)
{
    index_entry entry{};
    std::strncpy(entry.key, key, sizeof entry.key - 1);
    if (find_key(&entry, ixd) != 1)
        return 0;
    int visited = 0;
    do {
        ++visited;
        index_entry given = entry;
        if (!visit(given))
            break;
    } while (next_duplicate(&entry, ixd) == 1);
    return visited;
}

int walk_all(index_descriptor *ixd, const entry_visitor &visit)
{
    if (first_key(ixd) != 1)
        return 0;
    int visited = 0;
    index_entry entry{};
    while (next_key(&entry, ixd) == 1) {
        ++visited;
        index_entry given = entry;
        if (!visit(given))
            break;
    }
    return visited;
}

record_reader::record_reader(FILE *fp, use how) : fd_(fp ? fileno(fp) : -1), may_map_(how == walk)
{
    // What the stream still holds must be in the file before it is read
    // beside the stream.
    if (fp)
        std::fflush(fp);
}

void record_reader::map_file()
{
    struct stat st;
    if (map_ || fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return;
    void *map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd_, 0);
    if (map == MAP_FAILED)
        return;
    map_ = static_cast<const unsigned char *>(map);
    map_len_ = static_cast<size_t>(st.st_size);
}

record_reader::~record_reader()
{
    if (populating_.joinable())
        populating_.join();
    if (copy_)
        ::munmap(copy_, copy_size_);
    else if (map_)
        ::munmap(const_cast<unsigned char *>(map_), map_len_);
}

bool record_reader::read(int32_t recptr, calendar_record &rec, bool line_end_rule)
{
    if (fd_ < 0 || recptr < 0)
        return false;
    // A walk that goes on past a day's few entries is worth a mapping.
    if (++reads_ == 17 && may_map_)
        map_file();
    size_t start = static_cast<size_t>(recptr);
    const unsigned char *bytes;
    unsigned char raw[CALENDAR_RECORD_SIZE];
    if (map_ && start + CALENDAR_RECORD_SIZE <= map_len_) {
        bytes = map_ + start;
    } else {
        size_t got = 0;
        while (got < CALENDAR_RECORD_SIZE) {
            ssize_t n = ::pread(fd_, raw + got, CALENDAR_RECORD_SIZE - got, static_cast<off_t>(start + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        bytes = raw;
    }
    // Nothing can fail from here on: `rec` takes the record in place. The
    // texts are looked through for a CR where they lie (read back from
    // `rec` just after it was written, they would wait for the writes).
    decode_record(bytes, rec);
    if (line_end_rule && std::memchr(bytes + offsetof(calendar_record, address1), '\r', 3 * CALENDAR_TEXT_SIZE))
        apply_line_end_rule(rec);
    return true;
}

namespace {

// A piece at a time: the mapping's lock is held for one piece, so that
// the process's other changes to its mappings (another thread's reading
// of the index maps that file too) get in between.
void populate(const unsigned char *map, size_t len)
{
#ifdef MADV_POPULATE_READ
    constexpr size_t piece = 4 << 20;
    for (size_t at = 0; map && at < len; at += piece)
        ::madvise(const_cast<unsigned char *>(map) + at, std::min(piece, len - at), MADV_POPULATE_READ);
#endif
}

// The pages of a smaller file are entered in about the time that a
// thread takes to start.
constexpr size_t populate_apart_min = 1 << 20;

// From this size on a file is read into memory: below it, the mapping's
// page table is made and taken down in less time than the file is read.
constexpr size_t read_whole_min = 64 << 20;
constexpr size_t huge_page = 2 << 20;

// Huge pages are to be had for memory that asks for them.
bool huge_pages_available()
{
    char mode[64] = "";
    int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t n = ::read(fd, mode, sizeof mode - 1);
        mode[n > 0 ? n : 0] = '\0';
        ::close(fd);
    }
    return std::strstr(mode, "[never]") == nullptr && mode[0] != '\0';
}

} // namespace

void record_reader::expect_every_record()
{
    if (populating_.joinable()) {
        populating_.join();
        if (copy_)
            map_len_ = copied_;
        return;
    }
    map_file();
    populate(map_, map_len_);
}

// Reads the file into memory of its own on a thread, when it is large,
// not more than an eighth of the machine's memory, and huge pages are to
// be had: true when the thread is reading it.
bool record_reader::read_file_soon()
{
    struct stat st;
    if (map_ || fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<size_t>(st.st_size) < read_whole_min)
        return false;
    size_t len = static_cast<size_t>(st.st_size);
    long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0 || len > static_cast<size_t>(pages) / 8 * static_cast<size_t>(page) ||
        !huge_pages_available())
        return false;
    size_t size = (len + huge_page - 1) / huge_page * huge_page + huge_page;
    void *memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    // Aligned to a huge page, so that every piece of it can be one.
    auto *at = reinterpret_cast<unsigned char *>((reinterpret_cast<uintptr_t>(memory) + huge_page - 1) / huge_page *
                                                 huge_page);
    ::madvise(at, size - huge_page, MADV_HUGEPAGE);
    auto read_all = [this, fd = fd_, at, len] {
        constexpr size_t piece = 1 << 20;
        size_t done = 0;
        while (done < len) {
            ssize_t n = ::pread(fd, at + done, std::min(piece, len - done), static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // A record not read whole is read exactly when it is asked for.
        copied_ = done / CALENDAR_RECORD_SIZE * CALENDAR_RECORD_SIZE;
    };
    try {
        populating_ = std::thread(read_all);
    } catch (const std::system_error &) {
        ::munmap(memory, size);
        return false;
    }
    copy_ = memory;
    copy_size_ = size;
    map_ = at;
    map_len_ = 0; // until the thread is done: every record is read exactly
    return true;
}

void record_reader::expect_every_record_soon()
{
    if (read_file_soon())
        return;
    map_file();
    if (!map_ || map_len_ < populate_apart_min || populating_.joinable())
        return;
    try {
        populating_ = std::thread(populate, map_, map_len_);
    } catch (const std::system_error &) {
        // No thread to be had: expect_every_record does it.
    }
}

void record_reader::prefetch(int32_t recptr) const
{
    if (!map_ || recptr < 0 || static_cast<size_t>(recptr) + CALENDAR_RECORD_SIZE > map_len_)
        return;
    const unsigned char *p = map_ + recptr;
    for (size_t at = 0; at < CALENDAR_RECORD_SIZE; at += 64)
        __builtin_prefetch(p + at);
    __builtin_prefetch(p + CALENDAR_RECORD_SIZE - 1);
}

int walk_all_reading(index_descriptor *ixd, record_reader &reader, const entry_visitor &visit)
{
    reader.expect_every_record();
    if (first_key(ixd) != 1)
        return 0;
    // Two batches: the records of the next are asked for while the
    // entries of this one are visited.
    constexpr size_t batch_size = 16;
    index_entry batches[2][batch_size]{};
    auto take = [&](index_entry *batch) {
        size_t taken = 0;
        while (taken < batch_size && next_key(&batch[taken], ixd) == 1)
            reader.prefetch(batch[taken++].recptr);
        return taken;
    };
    int visited = 0;
    size_t now = 0;
    size_t taken = take(batches[now]);
    while (taken > 0) {
        size_t next_taken = taken < batch_size ? 0 : take(batches[1 - now]);
        for (size_t i = 0; i < taken; ++i) {
            ++visited;
            if (!visit(batches[now][i]))
                return visited;
        }
        now = 1 - now;
        taken = next_taken;
    }
    return visited;
}
