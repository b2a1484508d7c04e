// The stable sort service: reorders a table of text pointers in place.
#pragma once
#include <cstdint>

// Sorts table[first..last] ascending by the bytes of each text from
// `key_offset` on, over at most `key_length` bytes (a text that ends
// earlier sorts before one that goes on). Texts with equal keys keep
// their order. `flags` is reserved and 0. Returns 0, or 1 when the
// arguments make no range (nothing is changed then).
int32_t SORT_QRSORTSTABLE(int32_t first, int32_t last, char **table, int32_t key_offset, int32_t key_length,
                          int32_t flags);
