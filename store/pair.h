// The life of a calendar file pair, as every store edition lives it: the
// deny-write open of the record file, the index found and opened, the
// read-only open beside a holder, the creation of a new pair, the append
// with its rollback and the close. The editions (calendob for the desktop
// and MORVENTA, tools_edition for the tools and the request server) keep
// only their own globals and the steps of their own beyond this.
//
// The rules every edition keeps through this module:
// - a record file that exists and is held by another program is "in use":
//   it is never created again, backed up or truncated;
// - a new pair is built under temporary names and renamed into place, so
//   a killed creator leaves no pair or a whole one;
// - an index that a walk or lookup finds damaged is a failure, never a
//   shorter calendar.
#pragma once
#include "platform/bolvante/bolvante.h"
#include "store/calendar_record.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// What an open of the pair found, for the message beside a failed open.
enum class pair_problem {
    none,
    missing,       // no record file of that name
    held,          // held by another program (after the bounded wait)
    no_access,     // the record file cannot be opened
    no_index,      // the record file has no index file
    not_calendar,  // the record file's first record is no header
    damaged_index, // the index file is not an index, or is damaged
    cannot_create, // a new pair could not be made
};

// The problem of the last open (or walk) of any edition in this process.
extern pair_problem store_last_problem;

// One line that says what was found: "tovin.cal is held by another
// program\n", "The index of tovin.cal is damaged\n", ... ("No calendar
// file was named\n" for a name with no file name in it).
std::string pair_problem_line(const char *data_file_name, pair_problem problem);

// The index file of a pair: its derived name, found without regard to
// case as every other name is (TOVIN.IND serves tovin.cal).
std::string pair_index_path(const char *index_file_name);
bool pair_index_exists(const char *index_file_name);

// Makes a record file's stream read and write whole records straight:
// one system call of exactly a record's 259 bytes, never a 4 KB block
// around a record that lies anywhere. Called before the stream's first
// read or write.
void pair_use_exact_io(FILE *fp);

// The deny-write open of an existing record file ("rb+"), waiting the
// short bounded time for a holder. Null with `why` missing, held or
// no_access.
FILE *pair_open_record(const char *data_file_name, pair_problem &why);

// The steps after the record file opened: the index must exist, record 0
// must be the header, and the index must open (for writing unless
// `read_only`). none, no_index, not_calendar or damaged_index; the
// record file stays open whatever the outcome.
pair_problem pair_open_index(FILE *fp, const char *index_file_name, index_descriptor &ix, bool read_only);

// The read-only open beside a holder: "rb" and the index for reading.
// none, or what failed (the record file may stay open).
pair_problem pair_open_read_only(const char *data_file_name, const char *index_file_name, FILE *&fp,
                                 index_descriptor &ix);

// Makes a new pair holding only the header record and leaves it open for
// reading and writing (none). With `replace_existing` the record file
// that is there (one that is no calendar) is replaced, unless another
// program holds it (held). Without, a record file that another program
// created meanwhile is never replaced: it is opened as pair_open_record
// and pair_open_index would. A name with no file name in it ("", "dir/")
// makes nothing and is missing.
pair_problem pair_create(const char *data_file_name, const char *index_file_name, FILE *&fp, index_descriptor &ix,
                         bool replace_existing);

// Test seam: called between the creation's steps with the step's name
// ("temporary record file", "temporary index", "index in place", "record
// file in place"). A test stops the creator there.
void pair_set_creation_hook(std::function<void(const char *step)> hook);

// Appends `rec` at the end of the record file under its date key, the
// index entry first. A failed write takes the entry out again and cuts
// the record file back, so that no entry points past its end.
enum class append_outcome { added, seek_failed, position_failed, index_failed, write_failed };
append_outcome pair_append(FILE *fp, index_descriptor &ix, const calendar_record &rec);

// Closes the record file first, so that the records it holds are in the
// file before the index entries that point at them are committed, then
// the index. True when both reached the file (or nothing was open).
bool pair_close(FILE *&fp, index_descriptor &ix);

// True when the index met a database error in this open; notes it as the
// last problem.
bool pair_index_failed(const index_descriptor &ix);

// The record file holds no entry beside its header (or is shorter).
bool pair_holds_no_entries(const char *data_file_name);
