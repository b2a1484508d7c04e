/*
 * Ties a record file to its index name and recognises it as a calendar: build_header_record fills
 * in the text that is_header_record, and through it record_file_is_calendar, compares.
 */
#include "store/file_pair.h"

#include "platform/kernel/files.h"

#include <unistd.h>

#include <cstring>

const char copyright0[] = "TOVIN Bolvante Version 1.00";

namespace {
const char header_line2[] = "Copyright (C) The TOVIN for Linux developers";
const char header_line3[] = "Calendar file of the TOVIN appointment calendar";
} // namespace

void build_header_record(calendar_record &rec)
{
    // Clears the whole record first, so that no earlier bytes of the caller's buffer remain around
    // the texts.
    std::memset(&rec, 0, sizeof rec);
    rec.date = 0;
    rec.time = 1;
    rec.end_time = 0;
    set_record_text(rec.address1, copyright0);
    set_record_text(rec.address2, header_line2);
    set_record_text(rec.address3, header_line3);
}

bool is_header_record(const calendar_record &rec) { return record_text(rec.address1) == copyright0; }

bool record_file_is_calendar(FILE *fp)
{
    unsigned char raw[CALENDAR_RECORD_SIZE];
    // pread goes past the stream's buffer: a header written through `fp` must be flushed before
    // this test can see it.
    if (!fp || ::pread(fileno(fp), raw, sizeof raw, 0) != static_cast<ssize_t>(sizeof raw))
        return false;
    calendar_record rec;
    decode_record(raw, rec);
    return is_header_record(rec);
}

std::string index_name_for(std::string_view data_file_name)
{
    std::string name(data_file_name);
    size_t last_sep = name.find_last_of("/\\");
    size_t base = last_sep == std::string::npos ? 0 : last_sep + 1;
    size_t dot = name.rfind('.');
    // A dot before `base` belongs to a directory: "a.b/day" becomes "a.b/day.ind", and "day.x.cal"
    // becomes "day.x.ind".
    if (dot != std::string::npos && dot >= base)
        name.erase(dot);
    name += ".ind";
    return name;
}

FILE *TOVIN_fopen(const char *filename, const char *access, int16_t must_exist)
{
    if (!filename || !access)
        return nullptr;
    return kernel_fopen_deny_write(filename, access, must_exist != 0);
}
