// The file layer under every index connection: SQLite's own unix layer,
// with the rollback journal handled as a store that commits every single
// add needs it, at a few system calls per commit instead of a dozen:
// - what a transaction writes to its journal is gathered in memory and
//   written in one call, before the first write to the index file itself
//   (all that a kill at any moment asks: the journal is in the file before
//   any page it saves is overwritten; a process killed earlier has not
//   changed the index at all);
// - the journal file stays open in this process between transactions: the
//   next one takes it back when the journal's name still holds that file,
//   instead of creating it, giving it the index's owner and closing it
//   again;
// - the commit's clearing of the journal header, written after the index
//   file, goes to the journal at once, before the commit lets go of its
//   locks: it is what ends the transaction for every other program;
// - whether a journal is there for a reader to look into is answered from
//   its first byte, read through a handle kept open: a journal whose
//   header a commit cleared is none, and SQLite would otherwise open, read
//   and close it again at the start of every transaction.
// The files on disk and every other program's view of them are the same
// as under the unix layer alone.
#pragma once
#include <functional>

// The layer's name for sqlite3_open_v2, registered at the first call;
// null when it could not be (the unix layer is then used as it is).
const char *bolvante_file_layer();

// Test seam: called after each write to an index file of this process
// (the page written lies in it). A test stops the writer there.
void bolvante_set_index_write_hook(std::function<void()> hook);
