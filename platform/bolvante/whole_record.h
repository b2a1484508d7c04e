// The record of the index files this user's programs last knew whole:
// one that a whole-index check found sound, that one of them made, or
// that one of them committed to while it knew it whole. An index whose
// file still looks as recorded is taken as whole without reading it all
// again; any change to the file (a commit by another program, a copy over
// it, a cut, an overwritten page) makes it look different, and it is
// checked again.
//
// The record is one small file of the user's state folder
// (kernel_state_dir()/whole-indexes): a header that names the boot it was
// written in (after a crash, pages that never reached the disk may be
// missing from a file that still looks the same) and a bounded number of
// fixed-size entries, each written in one call and carrying its own
// checksum, so that an entry cut short or written at the same moment is
// never taken as a match. A commit rewrites only its own entry, in place:
// a replacement of the whole file at every add would cost several times
// the add itself. The file is replaced whole (through a temporary file
// and a rename) only when it is missing or not of this boot.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

// What tells one state of an index file from the others.
struct index_identity {
    uint64_t dev = 0;
    uint64_t ino = 0;
    int64_t size = 0;
    int64_t mtime_sec = 0;
    uint32_t mtime_nsec = 0;
    // SQLite's file change counter (offset 24 of the database header),
    // which every commit raises.
    uint32_t change_counter = 0;
    bool operator==(const index_identity &) const = default;
};

// The identity of the index file open on `fd`, whose state `st` is; false
// when its header cannot be read.
bool index_identity_of(int fd, const struct stat &st, index_identity &id);

// True when `id` is recorded as whole in this boot.
bool whole_record_holds(const index_identity &id);

// Records `id` as whole, in place of what was recorded for the same file.
// A record that cannot be written is no failure: the index is then only
// checked again at its next first open.
void whole_record_note(const index_identity &id);

// The record's file name.
std::string whole_record_path();
