/*
 * Stable-sorts a slice of a table of text pointers by moving only the pointers, with
 * compare_keys() judging a bounded stretch of bytes in each text.
 */
#include "platform/peltrusk/peltrusk.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares the keys as unsigned bytes, so that code page 437 letters
// above 0x7F sort after ASCII.
int compare_keys(const char *a, const char *b, int32_t offset, int32_t length)
{
    size_t la = strlen(a), lb = strlen(b);
    // An offset past the end is clamped to the terminating zero, which makes an empty key: with
    // offset 5, "ab" starts at its zero and sorts before "abcdefg", which starts at 'f'.
    const unsigned char *pa = reinterpret_cast<const unsigned char *>(a) + std::min<size_t>(la, offset);
    const unsigned char *pb = reinterpret_cast<const unsigned char *>(b) + std::min<size_t>(lb, offset);
    for (int32_t i = 0; i < length; ++i) {
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
        if (pa[i] == 0)
            return 0;
    }
    return 0;
}

} // namespace

int32_t SORT_QRSORTSTABLE(int32_t first, int32_t last, char **table, int32_t key_offset, int32_t key_length,
                          int32_t flags)
{
    if (table == nullptr || first < 0 || last < first || key_offset < 0 || key_length < 0)
        return 1;
    std::stable_sort(table + first, table + last + 1,
                     [&](const char *a, const char *b) { return compare_keys(a, b, key_offset, key_length) < 0; });
    return 0;
}
