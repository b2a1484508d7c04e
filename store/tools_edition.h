// The tools' store edition: each tool opens the calendar file pair once,
// works on it for its whole run and closes it at the end. It shares the
// record, key, header and index-name rules and the index walk with the
// desktop's store and differs where the tools always have: shorter file
// names taken as given, three open variants, no create prompt.
#pragma once
#include "platform/bolvante/bolvante.h"
#include "store/calendar_record.h"
#include "store/date_key.h"
#include "store/dates.h"
#include "store/index_walk.h"
#include "store/pair.h"

#include <cstdint>
#include <cstdio>

namespace tools {

constexpr size_t TOOLS_FILE_NAME_SIZE = 144;

extern calendar_record person;                           // the record read last
extern FILE *namefile;                                   // the open record file, null while closed
extern index_descriptor nameindex;                       // the open index
extern char TOVIN_data_file_name[TOOLS_FILE_NAME_SIZE];  // "tovin.cal"
extern char TOVIN_index_file_name[TOOLS_FILE_NAME_SIZE]; // "tovin.ind"
extern int16_t TOVIN_readonly_status;                    // stays 0

enum class open_variant {
    creating,  // skelborn, trambel, foldrane: deny-write, a missing pair is created
    listing,   // bivrant: as creating, but without taking the deny-write itself
    read_only, // quenot, lindorat: deny-write, DPATH searched, nothing created
};

// Makes `file` the record file as given and derives the index name. A
// name that does not fit is refused: the tool says so and ends (exit 1).
void TOVIN_set_data_file(const char *file);

// Opens the pair for the run: 0 read and write, 1 read only, 2 failed
// (store_last_problem says what was found). Only a missing record file
// is created (never one that another program holds), atomically, with
// no prompt and no backup.
int16_t openfiles(open_variant variant);

// Closes the record file and the index: true when the index changes
// reached the file.
bool closefiles(int16_t read_only_status);

// Appends `person` under its date key on the open pair: 1 added, 0 not.
int16_t addrecord();

// openfiles for a tool's walk: true when the pair opened for reading and
// writing and its index is sound; otherwise the "in use" report is
// printed with a line that says what was found, whatever the open left
// open is closed, and false.
bool open_for_walk(open_variant variant);
// The same for a walk that reads the record of every entry (listnames):
// the record file is made ready for it while the index is read.
bool open_for_listing(open_variant variant);

// Reads the record of an index entry into `person`, with the record
// read's line-end rule; each text line is at most 80 characters even
// when the record holds no NUL in it. A record that cannot be reached
// prints "Seek error - data file" and gives false.
bool read_entry_record(const index_entry &entry);

// Hands every index entry, in key order, to the tool's printname. A walk
// that meets a damaged index says so and ends the tool (exit code 1).
void listnames(void (*printname)(index_entry *entry));
// The same for a walk of the tool's own.
void walk_all_or_end(const entry_visitor &visit);

} // namespace tools
