#include "store/index_walk.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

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
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return;
    void *map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd_, 0);
    if (map == MAP_FAILED)
        return;
    map_ = static_cast<const unsigned char *>(map);
    map_len_ = static_cast<size_t>(st.st_size);
}

record_reader::~record_reader()
{
    if (map_)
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
    calendar_record got_rec;
    decode_record(bytes, got_rec);
    if (line_end_rule)
        apply_line_end_rule(got_rec);
    rec = got_rec;
    return true;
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

int walk_all_reading(index_descriptor *ixd, const record_reader &reader, const entry_visitor &visit)
{
    constexpr size_t batch_size = 32;
    std::vector<index_entry> batch;
    batch.reserve(batch_size);
    int visited = 0;
    bool going = true;
    auto hand_on = [&] {
        for (const index_entry &e : batch)
            reader.prefetch(e.recptr);
        for (index_entry &e : batch) {
            if (!going)
                break;
            ++visited;
            going = visit(e);
        }
        batch.clear();
    };
    walk_all(ixd, [&](index_entry &entry) {
        batch.push_back(entry);
        if (batch.size() == batch_size)
            hand_on();
        return going;
    });
    hand_on();
    return visited;
}
