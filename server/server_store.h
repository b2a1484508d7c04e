// The request server's edition of the store operations: the pair is
// opened with the tools' creating open for every request and closed after
// it, and an append leaves the pair open until then.
#pragma once
#include "platform/bolvante/bolvante.h"
#include "store/calendar_record.h"

#include <cstdint>
#include <cstdio>

constexpr size_t SERVER_FILE_NAME_SIZE = 144;

extern calendar_record person;      // the one record buffer of the store
extern FILE *namefile;              // the open record file, null while closed
extern index_descriptor nameindex;  // the open index
extern char TOVIN_data_file_name[SERVER_FILE_NAME_SIZE];
extern char TOVIN_index_file_name[SERVER_FILE_NAME_SIZE];

// Makes `file` the record file as given (a relative name stays relative)
// and derives the index name. A name that does not fit leaves both empty.
void TOVIN_set_data_file(const char *file);

// Opens the pair: 0 read and write (a missing record file is created with
// its header record and an empty index), 1 read only (another program
// holds the record file), 2 failed (no index, not a calendar, no access).
// The record file may stay open after 2; closefiles closes it.
int16_t openfiles();

// Closes the record file and the index. False when the index's changes
// did not reach the file or the record file's writes failed.
bool closefiles(int16_t read_only_status);

// Appends `person` under its date key on a pair opened for writing: 1
// added, 0 not added (the index is then left as it was).
int16_t addrecord();
