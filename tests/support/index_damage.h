// A damage that SQLite's own reading does not notice: an interior page of
// the index's tree whose first child pointer is turned to the leaf of its
// neighbour. A walk then completes without any error, with that leaf's
// entries missing and the neighbour's met twice, and lookups of the lost
// keys land in the neighbour. The index is built through the store; only
// the pointer is patched here.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The bytes of an index file with that damage; empty when the index has
// no interior page above two leaves (too few entries).
std::string point_interior_at_sibling_leaf(const std::string &index);

// Returns once a file written now beside `path` gets a later modification
// time than `path` has, so that a change made to it from now on shows in
// its time also where the file system's clock moves in coarse ticks.
void wait_for_file_clock_past(const std::string &path);

// The damages the damaged-index tests give an index: `bytes` bytes from
// `at` overwritten, the file cut to half its size, and an interior page at
// its sibling leaf (empty bytes when the index is too small for it).
struct index_damage {
    const char *name;
    std::string bytes;
};
std::vector<index_damage> index_damages(const std::string &index, size_t at, size_t bytes);
