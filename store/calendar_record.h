// The calendar record: 259 bytes, packed, little-endian, the same in
// memory and in the record file; record n lies at byte 259 * n.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

constexpr size_t CALENDAR_RECORD_SIZE = 259;
constexpr size_t CALENDAR_TEXT_SIZE = 81; // 80 characters and the NUL

#pragma pack(push, 1)
struct calendar_record {
    int32_t date;     // the day, source of the index key
    int32_t time;     // begin time
    int32_t end_time; // end time
    char address1[CALENDAR_TEXT_SIZE];
    char address2[CALENDAR_TEXT_SIZE];
    char address3[CALENDAR_TEXT_SIZE];
    int16_t TOVIN_alarm;    // 0 off, 1 on; in icon records the icon number
    int16_t TOVIN_leadtime; // minutes
};
#pragma pack(pop)

static_assert(sizeof(calendar_record) == CALENDAR_RECORD_SIZE);
static_assert(offsetof(calendar_record, address1) == 12);
static_assert(offsetof(calendar_record, address3) == 174);
static_assert(offsetof(calendar_record, TOVIN_alarm) == 255);
static_assert(offsetof(calendar_record, TOVIN_leadtime) == 257);

// The record's file form, and back. Every byte of the record is a field,
// so the two are exact inverses.
void encode_record(const calendar_record &rec, unsigned char out[CALENDAR_RECORD_SIZE]);
void decode_record(const unsigned char in[CALENDAR_RECORD_SIZE], calendar_record &rec);

// The line-end rule of TOVIN_fread: a CR directly followed by LF inside a
// text field becomes LF and a blank. The number fields are not touched.
void apply_line_end_rule(calendar_record &rec);

// Reads `size2` records of `size1` bytes (259) into `buffer` and returns
// the count read, with the line-end rule applied. Bytes beyond a short
// read keep their earlier contents.
size_t TOVIN_fread(calendar_record *buffer, uint16_t size1, uint16_t size2, FILE *fp);

// One record at the stream's position, exactly as stored (no line-end
// rule): true when all 259 bytes were read.
bool read_record(FILE *fp, calendar_record &rec);

// Seeks to `recptr` and reads the record there, with the line-end rule
// when `line_end_rule` is set. False when the seek or the read fails.
bool read_record_at(FILE *fp, int32_t recptr, calendar_record &rec, bool line_end_rule);

// Writes one record at the stream's position: true when all 259 bytes
// were written.
bool write_record(FILE *fp, const calendar_record &rec);

// Puts `text` into a text field, cut to 80 characters and NUL-filled.
void set_record_text(char (&field)[CALENDAR_TEXT_SIZE], std::string_view text);

// The text of a field, up to its NUL (at most 81 bytes).
std::string_view record_text(const char (&field)[CALENDAR_TEXT_SIZE]);
