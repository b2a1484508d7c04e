// The lines in which the listing and search tools show one entry.
#pragma once
#include "store/calendar_record.h"

#include <cstdint>
#include <ctime>

// The local form of a time value: false for the special keys, times of
// day kept as seconds since midnight and every moment before 1980.
bool local_form(int32_t value, struct tm &local);

// "\n              " and the date text (a newline and 14 blanks).
void print_begin_line(const struct tm &local);
// "              " and the date text (14 blanks, no newline before).
void print_end_line(const struct tm &local);
// "\n            " (a newline and 12 blanks) with address1, then the same
// for address2 and address3 when they are not empty.
void print_text_lines(const calendar_record &record);
