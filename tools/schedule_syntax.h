// Schedule lines of the timed-execution service, compiled into a byte list
// that can be matched against a day.
//
// A line holds seven time fields (hour, minute, week of the month, weekday
// Monday 1 ... Sunday 7, month, day of the month, year), each "*", a value,
// a list "1,15" or a range "9-17", then the command text, in which "%"
// stands for a line break. A value is a number or a name read by its first
// three letters (jan ... dec, mon ... sun, first ... fifth).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

// Codes of the compiled list, one byte each. A value behind a code is a
// 16-bit number, so that every year up to 2079 fits.
enum : unsigned char {
    CODE_VALUE = 'd', // the value
    CODE_ANY = 'e',   // nothing
    CODE_LIST = 'f',  // CODE_VALUE and its value for each member, then CODE_LIST
    CODE_RANGE = 'g', // the low value, the high value
    CODE_END = 'h',   // in place of an entry: the end of the list
};

constexpr int SCHEDULE_FIELDS = 7;
constexpr int HASH_SLOTS = 211;
// The most bytes one compiled line may take (fields, command, line feed and
// NUL); a longer line is invalid.
constexpr size_t SCHEDULE_ENTRY_MAX = 512;

// The slot of a three-character name key (0-210), or -1 for a key whose
// 16-bit sum has no absolute value.
int hash(const unsigned char key[3]);

// The value of the name that hashes to each slot, 0 for none.
extern const std::array<int16_t, HASH_SLOTS> hash_table;

// The compiled list: one entry per valid line in file order, each the
// seven compiled fields, the command text with "%" turned into a line
// feed, a line feed and a NUL.
struct schedule_list {
    unsigned char *list = nullptr; // heap block
    size_t listsize = 0;           // the block's size
    size_t listend = 0;            // where the next byte goes

    schedule_list() = default;
    ~schedule_list();
    schedule_list(const schedule_list &) = delete;
    schedule_list &operator=(const schedule_list &) = delete;
};

// Allocates the block on first use and empties the list. False when no
// block could be had.
bool init(schedule_list &s);

// Compiles every line of a schedule text onto the list. Invalid lines, and
// a last line without a line end, are dropped without a word; CR LF reads
// as LF. False when the block could not grow: the lines compiled so far
// stay, the rest is not read.
bool compile_schedule(schedule_list &s, std::string_view text);
bool compile_schedule(schedule_list &s, FILE *in);

// Writes the end of the list (two CODE_END bytes) at `listend`.
bool end_list(schedule_list &s);

// Compares one compiled field with `v`, adds 1 to `flag` when it does not
// match, and returns the position after the field.
const unsigned char *cmp(const unsigned char *pos, int v, int &flag);

// The day that entries are matched against.
struct schedule_day {
    int week_of_month; // 1-5
    int weekday;       // 1 Monday ... 7 Sunday
    int month;         // 1-12
    int day;           // 1-31
    int year;          // less 1900
};

// Matches the entry at `pos` (not CODE_END) against `day`: `flag` counts
// the date fields that do not match (hour and minute are not compared),
// `command` points at the entry's command text. Returns the next entry.
const unsigned char *match_entry(const unsigned char *pos, const schedule_day &day, int &flag, const char *&command);
