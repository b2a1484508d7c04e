/*
 * Converts calendar records to and from their byte layout and moves them through stdio streams.
 * Reads and writes all pass through encode_record and decode_record, so a change of layout must be
 * made in both. The line-end rule runs only after decoding: TOVIN_fread applies it, read_record_at
 * does so on request, and read_record leaves the text as stored. Nothing is kept between calls
 * except the stream's own position.
 */
#include "store/calendar_record.h"

#include <cstddef>
#include <cstring>

namespace {

// Shifting the unsigned value gives the same bytes on any host, also for negative numbers: 259 is
// stored as 3, 1, 0, 0.
void put32(unsigned char *p, int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}

void put16(unsigned char *p, int16_t v)
{
    uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
}

// Each byte is widened to unsigned before its shift, as a top byte of 128 or more would not fit a
// signed int after moving up 24 bits.
int32_t get32(const unsigned char *p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int16_t get16(const unsigned char *p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

// CR LF inside one text field becomes LF and a blank; a CR at the field's
// end has no LF after it within the field and stays.
void line_end_rule(char *field)
{
    // From CR to CR: every record a walk reads passes here.
    char *p = field;
    // The field's last byte is left out of the search, so p[1] below never reaches into the next
    // field.
    char *last = field + CALENDAR_TEXT_SIZE - 1;
    while (p < last && (p = static_cast<char *>(std::memchr(p, '\r', static_cast<size_t>(last - p))))) {
        if (p[1] == '\n') {
            p[0] = '\n';
            p[1] = ' ';
            // A CR in the last place searched, index 79, takes p to 81, past last; the loop tests
            // p < last first, so the length given to memchr cannot go negative.
            p += 2;
        } else {
            ++p;
        }
    }
}

} // namespace

void apply_line_end_rule(calendar_record &rec)
{
    // The three fields lie one after the other: a record without a CR in
    // them, as nearly every one is, is looked through once.
    static_assert(offsetof(calendar_record, address2) == offsetof(calendar_record, address1) + CALENDAR_TEXT_SIZE &&
                  offsetof(calendar_record, address3) == offsetof(calendar_record, address2) + CALENDAR_TEXT_SIZE);
    if (!std::memchr(rec.address1, '\r', 3 * CALENDAR_TEXT_SIZE))
        return;
    line_end_rule(rec.address1);
    line_end_rule(rec.address2);
    line_end_rule(rec.address3);
}

// The offsets follow from the sizes: 12 + 81 = 93, 93 + 81 = 174, 174 + 81 = 255, and two 16-bit
// numbers end at 259.
void encode_record(const calendar_record &rec, unsigned char out[CALENDAR_RECORD_SIZE])
{
    put32(out + 0, rec.date);
    put32(out + 4, rec.time);
    put32(out + 8, rec.end_time);
    std::memcpy(out + 12, rec.address1, CALENDAR_TEXT_SIZE);
    std::memcpy(out + 93, rec.address2, CALENDAR_TEXT_SIZE);
    std::memcpy(out + 174, rec.address3, CALENDAR_TEXT_SIZE);
    put16(out + 255, rec.TOVIN_alarm);
    put16(out + 257, rec.TOVIN_leadtime);
}

void decode_record(const unsigned char in[CALENDAR_RECORD_SIZE], calendar_record &rec)
{
    rec.date = get32(in + 0);
    rec.time = get32(in + 4);
    rec.end_time = get32(in + 8);
    std::memcpy(rec.address1, in + 12, CALENDAR_TEXT_SIZE);
    std::memcpy(rec.address2, in + 93, CALENDAR_TEXT_SIZE);
    std::memcpy(rec.address3, in + 174, CALENDAR_TEXT_SIZE);
    rec.TOVIN_alarm = get16(in + 255);
    rec.TOVIN_leadtime = get16(in + 257);
}

// Counts whole records only. If 100 bytes are left, the numbers, address1 and 7 bytes of address2
// are new, the rest of the record is old, and it is not counted.
size_t TOVIN_fread(calendar_record *buffer, uint16_t size1, uint16_t size2, FILE *fp)
{
    if (!buffer || !fp || size1 != CALENDAR_RECORD_SIZE)
        return 0;
    size_t count = 0;
    for (uint16_t i = 0; i < size2; ++i) {
        // Starting from the record's own bytes keeps what a short read
        // does not reach.
        unsigned char raw[CALENDAR_RECORD_SIZE];
        encode_record(buffer[i], raw);
        size_t got = std::fread(raw, 1, CALENDAR_RECORD_SIZE, fp);
        decode_record(raw, buffer[i]);
        apply_line_end_rule(buffer[i]);
        if (got < CALENDAR_RECORD_SIZE) {
            // The records that were not reached get the rule too, so the whole buffer has been
            // through it whatever the count.
            for (uint16_t rest = i + 1; rest < size2; ++rest)
                apply_line_end_rule(buffer[rest]);
            break;
        }
        ++count;
    }
    return count;
}

// Decodes only after a full read, so rec is unchanged on failure, though the stream may have
// moved.
bool read_record(FILE *fp, calendar_record &rec)
{
    unsigned char raw[CALENDAR_RECORD_SIZE];
    if (std::fread(raw, 1, CALENDAR_RECORD_SIZE, fp) != CALENDAR_RECORD_SIZE)
        return false;
    decode_record(raw, rec);
    return true;
}

bool read_record_at(FILE *fp, int32_t recptr, calendar_record &rec, bool with_line_end_rule)
{
    if (recptr < 0 || std::fseek(fp, recptr, SEEK_SET) != 0 || !read_record(fp, rec))
        return false;
    if (with_line_end_rule)
        apply_line_end_rule(rec);
    return true;
}

bool write_record(FILE *fp, const calendar_record &rec)
{
    unsigned char raw[CALENDAR_RECORD_SIZE];
    encode_record(rec, raw);
    // Success means the stream took the bytes, which may still be buffered; a caller that needs
    // them in the file must also check a flush or close.
    return std::fwrite(raw, 1, CALENDAR_RECORD_SIZE, fp) == CALENDAR_RECORD_SIZE;
}

// The field is cleared first, so no rest of a longer earlier text gets into the file and byte 80
// stays NUL. For the same reason text must not point into field itself.
void set_record_text(char (&field)[CALENDAR_TEXT_SIZE], std::string_view text)
{
    size_t n = text.size() < CALENDAR_TEXT_SIZE - 1 ? text.size() : CALENDAR_TEXT_SIZE - 1;
    std::memset(field, 0, CALENDAR_TEXT_SIZE);
    std::memcpy(field, text.data(), n);
}

// The view points into the field, so it is valid only while the record lives and changes with it.
std::string_view record_text(const char (&field)[CALENDAR_TEXT_SIZE])
{
    return std::string_view(field, strnlen(field, CALENDAR_TEXT_SIZE));
}
