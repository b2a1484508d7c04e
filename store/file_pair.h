// What every store edition shares about the calendar file pair: the
// header record that marks a record file as a calendar, the index name
// that belongs to a record file, and the deny-write open.
#pragma once
#include "store/calendar_record.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The header text in `address1` of record 0.
extern const char copyright0[];

// Fills `rec` with the header record: date 0, time 1, end_time 0, the
// header text and our two further lines, every other byte zero.
void build_header_record(calendar_record &rec);

// True when `address1` holds the header text (compared up to the text's
// NUL, at most 81 bytes).
bool is_header_record(const calendar_record &rec);

// Reads record 0 of an open record file and tests its header text; false
// for a file shorter than one record. One read of the file itself: the
// stream's position stays where it was.
bool record_file_is_calendar(FILE *fp);

// The index file name of a record file: the extension of the name's last
// component replaced by ".ind", or ".ind" appended when that component
// has none. Dots in directory names are left alone.
std::string index_name_for(std::string_view data_file_name);

// Opens the record file for reading and writing with writes by other
// opens denied; `access` is the stream mode ("rb+"). With `must_exist`
// non-zero a missing file fails, otherwise it is created. A file that
// another deny-write open holds is waited for a short bounded time. Null
// when the file is missing (errno ENOENT), still held (EBUSY), or cannot
// be opened.
FILE *TOVIN_fopen(const char *filename, const char *access, int16_t must_exist);
