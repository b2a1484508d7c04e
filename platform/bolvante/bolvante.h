// The B-tree index behind every calendar index file: entries of a key
// text and a record offset, kept in key order, duplicates of a key in the
// order they were added. One index file is one SQLite database.
//
// Within one open the calls come in this order: BOLVANTE_initialization,
// open_index or make_index, any number of key calls, close_index. The
// changes of one open are one transaction, committed by close_index.
#pragma once
#include <cstdint>

struct bolvante_index;

// One entry as the key calls pass it.
struct index_entry {
    int32_t idxptr; // kept by the library (the entry's place among its key's duplicates)
    int32_t recptr; // byte offset of the record in the record file
    char key[100];  // NUL-terminated key text
};

// The state of one open index. Owned by the caller, zero-initialised;
// only the library reads or writes it.
struct index_descriptor {
    bolvante_index *handle;
};

// Called before every open; does no harm when called more often.
int16_t BOLVANTE_initialization();

// Opens an existing index: 1 on success, 0 when the file is missing, is
// not an index, or cannot be opened. `duplicate` 1 allows a key more than
// once; `read_only` 1 opens for reading only. A descriptor still open from
// an earlier call is closed first.
int16_t open_index(const char *name, index_descriptor *ixd, int16_t duplicate, int16_t read_only);

// Creates an empty index (replacing any file of that name) and opens it
// for reading and writing: 1 on success, 0 on failure.
int16_t make_index(const char *name, index_descriptor *ixd, int16_t duplicate, int16_t read_only);

// Commits the changes of this open and releases the index: 1 when they
// reached the file (or there were none), 0 when the commit failed (the
// changes are then rolled back). Works for a read-only open too.
int16_t close_index(index_descriptor *ixd);

// As close_index, but the connection is closed too instead of being kept
// for the next open (for an index about to be renamed).
int16_t close_index_and_release(index_descriptor *ixd);

// Closes for good every connection kept for reuse, and with them the
// empty journals their commits left, as the program's normal end does:
// for a program that ends otherwise (on a signal it raises again).
void release_kept_indexes();

// 1 when a call of this open met a database error (a damaged or cut
// file): the walk or lookup it ended was not the whole answer. 0 else.
int16_t index_failed(const index_descriptor *ixd);

// Reads the whole index once: 1 when it is sound, 0 when it is damaged.
// A sound one is then known whole, and recorded so for the user's other
// opens (whole_record.h).
int16_t check_index(index_descriptor *ixd);

// 1 when the index is known whole without a check: this library made it,
// a check found it sound, or its file has not changed since one of this
// user's programs last knew it whole (as checked, made, or committed to
// while known whole). 0 when it must be checked before it is trusted.
int16_t index_known_whole(const index_descriptor *ixd);

// Reads every entry of the index in one read of it, for a caller about
// to walk all of it that must not begin on a damaged index: 1 when every
// page on the way could be read and the entries came in key order, 0
// when the index is damaged. The walk from first_key that follows is
// handed the entries read, as the index held them then, without reading
// it again: the check and the walk are one read, where check_index and a
// walk are two (check_index also looks through pages that hold no entry,
// such as free ones, which a walk never reads).
int16_t read_all_keys(index_descriptor *ixd);

// Keeps one read of the index from now until close_index: the lookups in
// between see one state of the index and take it once, where each would
// otherwise take and let go of it (and other programs could commit
// between them). For a short open of a few lookups, such as one request;
// changes made later in the same open join it. 1, or 0 when the index is
// not open.
int16_t hold_reads(index_descriptor *ixd);

// Positions before the first entry. 1, or 0 when the index is not open.
int16_t first_key(index_descriptor *ixd);

// The entry after the last one returned (or after the position that
// first_key or find_key set): 1 with `key`, `recptr` and `idxptr` filled,
// 0 when there are no more. Entries deleted in the meantime are skipped,
// so a walk that deletes stays correct.
int16_t next_key(index_entry *entry, index_descriptor *ixd);

// 1 exactly when an entry with entry->key exists; the entry then holds the
// first of them and next_key continues after it. 0 otherwise (next_key
// then continues at the first entry above the key).
int16_t find_key(index_entry *entry, index_descriptor *ixd);

// The next entry of the key of the entry returned last, as next_key
// gives it: 1 with `entry` filled, 0 when that key has no more (next_key
// then goes on with the next key). Reads no entry of a later key.
int16_t next_duplicate(index_entry *entry, index_descriptor *ixd);

// Adds an entry with `key` and `recptr`: 1 on success (`idxptr` then names
// the new entry, so it can be given to delete_key), 0 on failure (also for
// a second entry of a key when duplicates were not allowed, and for a
// read-only open).
int16_t add_key(index_entry *entry, index_descriptor *ixd);

// Removes the one entry that find_key or next_key returned in `entry`: 1
// when it was removed, 0 when it no longer exists or the open is read-only.
int16_t delete_key(index_entry *entry, index_descriptor *ixd);
