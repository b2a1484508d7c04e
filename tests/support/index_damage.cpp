/*
 * Builds damaged copies of an SQLite index file held in memory, working on its bytes without the
 * SQLite library, and waits out a coarse file clock. index_damages gathers three copies; one comes
 * from point_interior_at_sibling_leaf, which scans for an interior page above two leaves and
 * redirects one child pointer. The index passed in is never changed. Only the clock wait touches
 * the disk, through a scratch file.
 */
#include "tests/support/index_damage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace {

// SQLite's file format: big-endian numbers, the page size at offset 16,
// page 1's header after the 100-byte file header, index tree pages of
// type 2 (interior: cells begin with their left child's page number, the
// right-most child at header offset 8) and 10 (leaf).
constexpr unsigned char interior_index_page = 0x02;
constexpr unsigned char leaf_index_page = 0x0A;

uint32_t be(const std::string &b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

void put_be32(std::string &b, size_t at, uint32_t v)
{
    for (int i = 3; i >= 0; --i, v >>= 8)
        b[at + static_cast<size_t>(i)] = static_cast<char>(v & 0xFF);
}

} // namespace

std::string point_interior_at_sibling_leaf(const std::string &index)
{
    if (index.size() < 100)
        return {};
    // The two-byte field cannot hold 65536, so the format stores 1 for it.
    size_t page_size = be(index, 16, 2) == 1 ? 65536 : be(index, 16, 2);
    if (page_size < 512)
        return {};
    size_t pages = index.size() / page_size;
    // With pages of 4096 bytes, page 1's header is at 100 and page 3's at 8192.
    auto header_of = [&](size_t page) { return (page - 1) * page_size + (page == 1 ? 100 : 0); };
    auto is_leaf = [&](uint32_t page) {
        return page >= 1 && page <= pages && static_cast<unsigned char>(index[header_of(page)]) == leaf_index_page;
    };
    for (size_t page = 1; page <= pages; ++page) {
        size_t h = header_of(page);
        // Both children are taken from cells, so a page with one cell and a right-most child is
        // passed over.
        if (static_cast<unsigned char>(index[h]) != interior_index_page || be(index, h + 3, 2) < 2)
            continue;
        size_t base = (page - 1) * page_size;
        // The cell pointers follow the 12-byte interior header. Their offsets count from the start
        // of the page, on page 1 too, hence base and not h.
        size_t first_cell = base + be(index, h + 12, 2);
        size_t second_cell = base + be(index, h + 14, 2);
        uint32_t first = be(index, first_cell, 4), second = be(index, second_cell, 4);
        if (!is_leaf(first) || !is_leaf(second))
            continue;
        std::string damaged = index;
        put_be32(damaged, first_cell, second);
        return damaged;
    }
    return {};
}

void wait_for_file_clock_past(const std::string &path)
{
    struct stat target;
    if (::stat(path.c_str(), &target) != 0)
        return;
    std::string scratch = path + ".clock";
    for (int i = 0; i < 1000; ++i) {
        int fd = ::open(scratch.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
        struct stat now;
        // An equal time is not enough: a change made within the same tick would not show.
        bool later = fd >= 0 && ::write(fd, "x", 1) == 1 && ::fstat(fd, &now) == 0 &&
                     (now.st_mtim.tv_sec > target.st_mtim.tv_sec ||
                      (now.st_mtim.tv_sec == target.st_mtim.tv_sec && now.st_mtim.tv_nsec > target.st_mtim.tv_nsec));
        if (fd >= 0)
            ::close(fd);
        ::unlink(scratch.c_str());
        if (later)
            return;
        ::usleep(1000);
    }
}

std::vector<index_damage> index_damages(const std::string &index, size_t at, size_t bytes)
{
    std::string overwritten = index;
    // As many bytes go in as come out, so the size stays; a range past the end changes nothing.
    if (at + bytes <= overwritten.size())
        overwritten.replace(at, bytes, bytes, static_cast<char>(0xA5));
    return {{"page overwritten", overwritten},
            {"file cut short", index.substr(0, index.size() / 2)},
            {"interior page at its sibling leaf", point_interior_at_sibling_leaf(index)}};
}
