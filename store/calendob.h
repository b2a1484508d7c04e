// The store operations of the desktop program, which MORVENTA links
// unchanged: every operation opens the calendar file pair, does its work
// and closes the pair again, so that the desktop, the tools it starts and
// the request server take turns on one file pair.
//
// Open results: 0 = record file and index open for reading and writing,
// 1 = both open for reading only, 2 = failed (the record file may still
// be open; closefiles closes it). Writers work on 0 only, readers on 0 or
// 1, and every open is closed with closefiles given that open's result.
#pragma once
#include "platform/bolvante/bolvante.h"
#include "store/calendar_record.h"
#include "store/date_key.h"
#include "store/file_pair.h"
#include "store/pair.h"

#include <cstdint>
#include <cstdio>
#include <functional>

constexpr size_t TOVIN_FILE_NAME_SIZE = 260;

// The one record buffer through which every store operation passes: the
// record to add, or the pattern of the record to delete or update.
extern calendar_record person;
extern FILE *namefile;                                   // the open record file, null while closed
extern index_descriptor nameindex;                       // the open index
extern char TOVIN_data_file_name[TOVIN_FILE_NAME_SIZE];  // "tovin.cal"
extern char TOVIN_index_file_name[TOVIN_FILE_NAME_SIZE]; // "tovin.ind"
// The parked first file name while the desktop serves a view of a second
// calendar; empty when nothing is parked.
extern char TOVIN_data_file_name_temp[TOVIN_FILE_NAME_SIZE];
// The result of the first openfiles.
extern int16_t TOVIN_readonly_status;
// "Save after each Addition": close the pair right after each write
// (initially 1).
extern int16_t CALENDOB_close_file_at_write;
extern int16_t save_CALENDOB_close_file_at_wri;

// The any-text marker: in `address1` of `person` it matches every text.
extern const char TOVIN_any_text[];

// The question asked before a new file pair is created.
extern const char TOVIN_create_prompt_text[];

enum create_prompt_answer { CREATE_PROMPT_CANCEL = 0, CREATE_PROMPT_OK = 1 };

// Who answers the create prompt: the desktop with its message box,
// MORVENTA on the console. Without one the answer is Cancel. An empty
// function removes it.
using create_prompt_fn = std::function<create_prompt_answer(const char *text)>;
void store_set_create_prompt(create_prompt_fn prompt);

// Makes `file` the record file, fully qualified when that is possible,
// and derives the index name from it. A name that does not fit leaves
// both names empty, so that every open fails.
void TOVIN_set_data_file(const char *file);

// The first call tests the pair (creating it when the user agrees, and
// reading the whole index once unless it is known whole: a damaged index
// fails the open), stores
// the result in TOVIN_readonly_status, closes the pair and returns the
// result; every later call returns 0 and touches nothing.
int16_t openfiles();

// Opens the pair and leaves it open as the result says. A record file
// that another program holds (after a short wait) or that this user may
// only read opens read-only (1): it is never offered for creation. Only a
// missing record file, or one that is no calendar, brings the create
// prompt; the new pair is built under temporary names and renamed into
// place. store_last_problem says what a failed open found.
int16_t openfiles1();

// Closes what an open left open. The index is committed when it was
// opened for writing, whatever `read_only_status` says.
void closefiles(int16_t read_only_status);

// Appends `person` under its date key: 1 added, 0 not added.
int16_t addrecord();
// The worker of addrecord on an open pair.
int16_t addrecord1();

// Removes the index entry of the first record under the key of `person`
// that matches it (times equal, or both 0 in `person`; first text line
// equal without regard to case, or the any-text marker). One entry per
// call; the record stays in the record file.
void deleterecord();
void deleterecord1();

// Sets the alarm flag of the first matching record (as deleterecord
// matches) to that of `person`; no other byte of the record changes.
void updaterecord();
void updaterecord1();
