// The lines in which the listing and search tools show one entry.
#pragma once
#include "store/calendar_record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

// The local form of a time value: false for the special keys, times of
// day kept as seconds since midnight and every moment before 1980.
// Assumes TZ stays as it is for the run, as it does in every tool.
bool local_form(int32_t value, struct tm &local);

// Standard output in large blocks when it is a file or a pipe (a
// terminal keeps its lines). Called before anything is written.
void use_block_output();

// One entry's lines, put together and written to standard output in one
// piece: a listing writes a hundred thousand of them.
class entry_lines {
public:
    // "\n              " and the date text (a newline and 14 blanks).
    void begin_line(const struct tm &local);
    // "              " and the date text (14 blanks, no newline before).
    void end_line(const struct tm &local);
    // The same for a time value and its local form: false, and nothing
    // added, when it has none.
    bool begin_line(int32_t value);
    bool end_line(int32_t value);
    // "\n            " (a newline and 12 blanks) with address1, then the
    // same for address2 and address3 when they are not empty.
    void text_lines(const calendar_record &record);
    // Any other text.
    void add(const char *text);
    // Writes what was put together and starts again.
    void write();

private:
    // The date text of `local` (format_date_text).
    void date_text(const struct tm &local);
    // The begin_line or end_line of `value`.
    bool dated(bool begins, int32_t value);
    void line_start(bool begins)
    {
        if (begins)
            add("\n              ", 15);
        else
            add("              ", 14);
    }
    // Inline: most texts added have a size known where they are added.
    void add(const char *text, size_t n)
    {
        if (n > sizeof text_ - length_)
            n = sizeof text_ - length_;
        std::memcpy(text_ + length_, text, n);
        length_ += n;
    }

    // The longest entry, with a line of its own before it, is well under
    // half of this.
    char text_[1024];
    size_t length_ = 0;
};
