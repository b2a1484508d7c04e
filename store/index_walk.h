// Walks over an open index, and a record reader for walks that visit many
// records.
#pragma once
#include "platform/bolvante/bolvante.h"
#include "store/calendar_record.h"

#include <cstdio>
#include <functional>
#include <thread>

// A visitor gets each entry in turn and returns false to stop the walk.
// It may delete the entry it was given (delete_key): the walk goes on
// with the entry after it.
using entry_visitor = std::function<bool(index_entry &entry)>;

// Visits the entries of exactly `key`, in the order they were added
// (find_key, then next_duplicate). Returns how many were visited.
int walk_key(index_descriptor *ixd, const char *key, const entry_visitor &visit);

// Visits every entry from the first in key order (first_key, next_key).
// Returns how many were visited.
int walk_all(index_descriptor *ixd, const entry_visitor &visit);

// Reads records at the offsets that index entries give, beside the
// stream (its own position and buffer stay as they were): the first few
// with one exact read of their 259 bytes each, as a day's lookup needs;
// a walk over more maps the record file once, so a record then costs no
// system call and no copy beyond its own bytes wherever it lies. A record
// beyond the mapping (the file grew since) or in a file that cannot be
// mapped is read exactly too. Records must not be written through the
// stream while a reader is in use.
//
// A lookup's reader reads every record exactly, however many: the first
// touch of a mapped page costs several exact reads, and a lookup of a
// day's entries meets few records on any one page.
class record_reader {
public:
    enum use { walk, lookup };
    explicit record_reader(FILE *fp, use how = walk);
    ~record_reader();
    record_reader(const record_reader &) = delete;
    record_reader &operator=(const record_reader &) = delete;

    // The record at `recptr`, with the line-end rule of TOVIN_fread when
    // `line_end_rule` is set. False when it lies beyond the end of the
    // file or cannot be read; `rec` is then unchanged.
    bool read(int32_t recptr, calendar_record &rec, bool line_end_rule = true);

    // Asks the memory for the record at `recptr` ahead of its read (once
    // the file is mapped); nothing else.
    void prefetch(int32_t recptr) const;

    // For a walk that reads every record: the file is mapped now, all of
    // it at once, where record by record each new page would be a fault.
    void expect_every_record();
    // The same, asked for before the walk has other work to do first
    // (such as reading the whole index), on a thread of its own meanwhile,
    // which expect_every_record waits for: a large file's pages are
    // entered into the mapping, and a very large one is read into memory
    // of its own instead, in large pieces (its mapping would hold a page
    // table entry for every 4 KB of it, each to be made, missed in the
    // translation cache at a walk's every record and taken down at the
    // end; its copy lies in huge pages).
    void expect_every_record_soon();

private:
    void map_file();
    bool read_file_soon();

    int fd_;
    bool may_map_;
    int reads_ = 0;
    // The records: the file mapped, or the memory it is read into.
    const unsigned char *map_ = nullptr;
    size_t map_len_ = 0;
    std::thread populating_;
    // The memory the file is read into, and how much of it holds whole
    // records once the thread is done.
    void *copy_ = nullptr;
    size_t copy_size_ = 0;
    size_t copied_ = 0;
};

// walk_all for a walk that reads each entry's record through `reader`:
// the entries are taken a batch ahead of the one handed on, their records
// asked for meanwhile, since a calendar filled over the years keeps a
// day's records far apart and waiting for each in turn is most of such a
// walk. The record file is mapped whole first (expect_every_record). The
// visitor sees the entries in the same order and may delete the one it
// was given; returns how many it was given.
int walk_all_reading(index_descriptor *ixd, record_reader &reader, const entry_visitor &visit);
