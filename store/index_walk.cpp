#include "store/index_walk.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    } while (next_key(&entry, ixd) == 1 && std::strcmp(entry.key, key) == 0);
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

namespace {
constexpr size_t small_block = 4096;
constexpr size_t large_block = 65536;
} // namespace

record_reader::record_reader(FILE *fp) : fd_(fp ? fileno(fp) : -1), next_size_(small_block)
{
    // What the stream still holds must be in the file before it is read
    // beside the stream.
    if (fp)
        std::fflush(fp);
}

bool record_reader::read(int32_t recptr, calendar_record &rec, bool line_end_rule)
{
    if (fd_ < 0 || recptr < 0)
        return false;
    int64_t start = recptr;
    if (start < block_start_ || start + static_cast<int64_t>(CALENDAR_RECORD_SIZE) >
                                    block_start_ + static_cast<int64_t>(block_len_)) {
        // Records read in file order get ever larger blocks; a jump
        // elsewhere starts small again.
        int64_t block_end = block_start_ + static_cast<int64_t>(block_len_);
        bool sequential = block_len_ > 0 && start > block_start_ &&
                          start <= block_end + static_cast<int64_t>(CALENDAR_RECORD_SIZE);
        next_size_ = sequential ? std::min(next_size_ * 2, large_block) : small_block;
        block_.resize(next_size_);
        ssize_t got;
        do {
            got = ::pread(fd_, block_.data(), block_.size(), start);
        } while (got < 0 && errno == EINTR);
        block_start_ = start;
        block_len_ = got > 0 ? static_cast<size_t>(got) : 0;
        if (block_len_ < CALENDAR_RECORD_SIZE)
            return false;
    }
    calendar_record got_rec;
    decode_record(block_.data() + (start - block_start_), got_rec);
    if (line_end_rule)
        apply_line_end_rule(got_rec);
    rec = got_rec;
    return true;
}
