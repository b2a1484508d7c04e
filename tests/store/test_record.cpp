// The record's file form, the line-end rule of TOVIN_fread, key texts,
// index names, and the walk helpers.
#include "store_fixture.h"

#include "store/calendar_record.h"
#include "store/date_key.h"
#include "store/dates.h"
#include "store/file_pair.h"
#include "store/index_walk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Values are chosen to show byte order and sign in the file form: 0x11223344 has four different
// bytes, and two fields are negative. The braces zero the record first, as the test compares whole
// records with memcmp.
calendar_record sample_record()
{
    calendar_record rec{};
    rec.date = 0x11223344;
    rec.time = -2;
    rec.end_time = 0x0A0D; // bytes 0D 0A 00 00: a CR LF that is no text
    set_record_text(rec.address1, "first");
    set_record_text(rec.address2, "second");
    set_record_text(rec.address3, "third");
    rec.TOVIN_alarm = 0x0102;
    rec.TOVIN_leadtime = -15;
    return rec;
}

} // namespace

TEST(Record, FileFormIsPackedLittleEndian)
{
    calendar_record rec = sample_record();
    unsigned char raw[CALENDAR_RECORD_SIZE];
    encode_record(rec, raw);
    const unsigned char head[12] = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF, 0x0D, 0x0A, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(raw, head, sizeof head), 0);
    // The texts start behind the 12 bytes of numbers and take 81 bytes each, so they lie at 12, 93
    // and 174 and the alarm follows at 255. The compared lengths include the NUL, hence 6 for the
    // five letters of the first text.
    EXPECT_EQ(std::memcmp(raw + 12, "first", 6), 0);
    EXPECT_EQ(std::memcmp(raw + 93, "second", 7), 0);
    EXPECT_EQ(std::memcmp(raw + 174, "third", 6), 0);
    EXPECT_EQ(raw[255], 0x02);
    EXPECT_EQ(raw[256], 0x01);
    EXPECT_EQ(raw[257], 0xF1);
    EXPECT_EQ(raw[258], 0xFF);

    calendar_record back{};
    decode_record(raw, back);
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);
}

TEST(Record, LineEndRuleTouchesTextFieldsOnly)
{
    TempDir dir;
    calendar_record rec = sample_record();
    // Each CR LF in a text is to be read as LF and a space. Two bytes become two bytes, so this
    // text keeps its ten characters and nothing behind it moves.
    set_record_text(rec.address1, "one\r\ntwo\r\n");
    // A CR as a field's last byte and an LF opening the next field are
    // two fields' bytes, not a line end.
    std::memset(rec.address2, 'x', CALENDAR_TEXT_SIZE);
    // Filled to its last byte, address2 has no NUL, and its CR at file offset 173 is directly
    // followed by the LF of address3 at 174. A conversion run over the record as one text would
    // change this pair.
    rec.address2[CALENDAR_TEXT_SIZE - 1] = '\r';
    rec.address3[0] = '\n';
    std::string path = dir.file("r.cal");
    FILE *fp = std::fopen(path.c_str(), "wb+");
    ASSERT_TRUE(write_record(fp, rec));
    std::rewind(fp);

    calendar_record got{};
    ASSERT_EQ(TOVIN_fread(&got, CALENDAR_RECORD_SIZE, 1, fp), 1u);
    EXPECT_EQ(got.end_time, 0x0A0D);
    EXPECT_EQ(record_text(got.address1), "one\n two\n ");
    EXPECT_EQ(got.address2[CALENDAR_TEXT_SIZE - 1], '\r');
    EXPECT_EQ(got.address3[0], '\n');

    // Read as stored, for matching, nothing changes.
    calendar_record raw{};
    ASSERT_TRUE(read_record_at(fp, 0, raw, false));
    EXPECT_EQ(record_text(raw.address1), "one\r\ntwo\r\n");

    // A short read counts 0 and leaves what it did not reach.
    calendar_record partial = sample_record();
    // From offset 250 only 9 of the file's 259 bytes remain. The lead time sits at 257 in a
    // record, far beyond those, so the value from sample_record must still be there.
    ASSERT_EQ(std::fseek(fp, 250, SEEK_SET), 0);
    EXPECT_EQ(TOVIN_fread(&partial, CALENDAR_RECORD_SIZE, 1, fp), 0u);
    EXPECT_EQ(partial.TOVIN_leadtime, -15);
    std::fclose(fp);
}

TEST(Record, TextIsCutToEightyCharacters)
{
    calendar_record rec{};
    set_record_text(rec.address1, std::string(100, 'a'));
    EXPECT_EQ(record_text(rec.address1), std::string(80, 'a'));
    EXPECT_EQ(rec.address1[80], '\0');
}

TEST(DateKey, EightUpperCaseHexDigits)
{
    // Must stand before the table, whose last date is worked out while the table is initialised.
    // Midnight on that day gives 3A31BC50 only with the zone five hours behind UTC.
    ScopedTz tz;
    struct Case {
        int32_t date;
        const char *key;
    } cases[] = {
        {0, "00000000"},
        {3, "00000003"},
        {-1, "FFFFFFFF"},
        {0x7FFFFFFF, "7FFFFFFF"},
        {sundry_dates_to_time_t(12, 9, 100, 0, 0), "3A31BC50"}, // 9 December 2000, EST
    };
    for (const auto &c : cases)
        EXPECT_EQ(date_key(c.date), c.key) << c.date;
    // Month 0 is no month, and the conversion answers it with -1. The key is the bit pattern of
    // that number, FFFFFFFF, the highest key there is.
    EXPECT_EQ(date_key(sundry_dates_to_time_t(0, 1, 91, 0, 0)), "FFFFFFFF");
}

TEST(FilePair, IndexNameReplacesTheLastComponentsExtension)
{
    // Both slash and backslash end a directory part, so the dot in A.B or .cal is not taken for an
    // extension. Only the last dot of the final component counts, which turns work.cal.bak into
    // work.cal.ind; a name without one has .ind appended.
    struct Case {
        const char *data;
        const char *index;
    } cases[] = {
        {"tovin.cal", "tovin.ind"},
        {"TOVIN.CAL", "TOVIN.ind"},
        {"D:\\CAL\\WORK", "D:\\CAL\\WORK.ind"},
        {"D:\\A.B\\WORK", "D:\\A.B\\WORK.ind"},
        {"/home/u/.cal/work", "/home/u/.cal/work.ind"},
        {"/home/u/.cal/work.cal", "/home/u/.cal/work.ind"},
        {"a.b/c.d\\e", "a.b/c.d\\e.ind"},
        {"work.cal.bak", "work.cal.ind"},
        {"work.", "work.ind"},
        {"", ".ind"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(index_name_for(c.data), c.index) << c.data;
}

TEST(FilePair, HeaderRecord)
{
    calendar_record rec;
    // Filling the record with 0x55 first exposes a field that build_header_record leaves alone: a
    // skipped alarm would read 0x5555, not 0.
    std::memset(&rec, 0x55, sizeof rec);
    build_header_record(rec);
    EXPECT_EQ(rec.date, 0);
    EXPECT_EQ(rec.time, 1);
    EXPECT_EQ(rec.end_time, 0);
    EXPECT_EQ(record_text(rec.address1), "TOVIN Bolvante Version 1.00");
    EXPECT_FALSE(record_text(rec.address2).empty());
    EXPECT_FALSE(record_text(rec.address3).empty());
    EXPECT_EQ(rec.TOVIN_alarm, 0);
    EXPECT_EQ(rec.TOVIN_leadtime, 0);
    EXPECT_TRUE(is_header_record(rec));

    // Only the text up to its NUL counts: a longer text is another one.
    std::strcpy(rec.address1, "TOVIN Bolvante Version 1.001");
    EXPECT_FALSE(is_header_record(rec));
    std::memset(rec.address1, 'T', CALENDAR_TEXT_SIZE);
    EXPECT_FALSE(is_header_record(rec));
}

TEST(FilePair, ShortFileIsNoCalendar)
{
    TempDir dir;
    calendar_record header;
    build_header_record(header);
    unsigned char raw[CALENDAR_RECORD_SIZE];
    encode_record(header, raw);
    std::string path = dir.file("short.cal");
    // These 258 bytes hold the whole header text but not a whole record, so the missing last byte
    // alone decides the answer.
    write_bytes(path, std::string(reinterpret_cast<char *>(raw), CALENDAR_RECORD_SIZE - 1));
    FILE *fp = std::fopen(path.c_str(), "rb");
    EXPECT_FALSE(record_file_is_calendar(fp));
    std::fclose(fp);
    write_bytes(path, std::string(reinterpret_cast<char *>(raw), CALENDAR_RECORD_SIZE));
    fp = std::fopen(path.c_str(), "rb");
    EXPECT_TRUE(record_file_is_calendar(fp));
    std::fclose(fp);
}

TEST(IndexWalk, KeyWalkAllWalkAndRecordReader)
{
    TempDir dir;
    std::string data = dir.file("w.cal");
    std::string index = dir.file("w.ind");
    FILE *fp = std::fopen(data.c_str(), "wb+");
    index_descriptor ixd{};
    ASSERT_EQ(make_index(index.c_str(), &ixd, 1, 0), 1);
    // Records in the file in one order, keys in another.
    const int32_t dates[] = {5, 3, 5, 9, 3, 5, 1};
    for (size_t i = 0; i < std::size(dates); ++i) {
        calendar_record rec{};
        rec.date = dates[i];
        rec.time = static_cast<int32_t>(i);
        set_record_text(rec.address1, "a\r\nb");
        index_entry e{};
        make_date_key(rec.date, e.key);
        // Taken before the write, the stream position is the offset where this record will start:
        // record i lies at i * 259. The index entry is added first and the record written just
        // after.
        e.recptr = static_cast<int32_t>(std::ftell(fp));
        ASSERT_EQ(add_key(&e, &ixd), 1);
        ASSERT_TRUE(write_record(fp, rec));
    }

    std::vector<int32_t> times;
    EXPECT_EQ(walk_key(&ixd, "00000005",
                       [&](index_entry &e) {
                           // Dividing the offset by the record size gives the record number. Date
                           // 5 is in records 0, 2 and 5, and equal keys are visited in the order
                           // they were added.
                           times.push_back(e.recptr / static_cast<int32_t>(CALENDAR_RECORD_SIZE));
                           return true;
                       }),
              3);
    EXPECT_EQ(times, (std::vector<int32_t>{0, 2, 5}));
    EXPECT_EQ(walk_key(&ixd, "00000004", [](index_entry &) { return true; }), 0);

    // The reader sees what the stream still buffers, in any order.
    record_reader reader(fp);
    std::vector<int32_t> order;
    int visited = walk_all(&ixd, [&](index_entry &e) {
        calendar_record rec{};
        EXPECT_TRUE(reader.read(e.recptr, rec));
        EXPECT_EQ(date_key(rec.date), e.key);
        EXPECT_EQ(record_text(rec.address1), "a\n b");
        order.push_back(rec.time);
        // Deleting as it goes leaves the rest of the walk alone.
        EXPECT_EQ(delete_key(&e, &ixd), 1);
        return true;
    });
    EXPECT_EQ(visited, 7);
    // Keys ascend 1, 3, 5, 9 and equal keys keep their order: record 6 has date 1, records 1 and 4
    // have 3, records 0, 2 and 5 have 5, and record 3 has 9.
    EXPECT_EQ(order, (std::vector<int32_t>{6, 1, 4, 0, 2, 5, 3}));
    EXPECT_EQ(walk_all(&ixd, [](index_entry &) { return true; }), 0);

    calendar_record rec{};
    rec.time = 77;
    // Seven records end at offset 1813, so a read there finds nothing, and from one byte into
    // record 6 only 258 bytes are left. A failed read must leave the caller's record as it was,
    // which the 77 shows.
    EXPECT_FALSE(reader.read(7 * CALENDAR_RECORD_SIZE, rec));
    EXPECT_FALSE(reader.read(6 * CALENDAR_RECORD_SIZE + 1, rec));
    EXPECT_EQ(rec.time, 77);
    EXPECT_TRUE(reader.read(6 * CALENDAR_RECORD_SIZE, rec, false));
    EXPECT_EQ(record_text(rec.address1), "a\r\nb");
    close_index(&ixd);
    std::fclose(fp);
}

// A reader as a lookup and a walk ask for records, and as a walk that
// asks for every record before it reads the index: of a file it maps, and
// of one so large that it is read into memory instead. Records appended
// afterwards are read too, a cut one is not.
TEST(IndexWalk, RecordReaderOverManyRecords)
{
    enum prepared { as_asked, every_soon };
    struct Case {
        const char *what;
        prepared how;
        int32_t gap; // records of nothing (a hole in the file) after the first 40
    } cases[] = {
        {"records read as asked", as_asked, 0},
        {"every record expected, file mapped", every_soon, 0},
        {"every record expected, file read whole", every_soon, (65 << 20) / CALENDAR_RECORD_SIZE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string data = dir.file("m.cal");
        FILE *fp = std::fopen(data.c_str(), "wb+");
        auto put = [&](int32_t at, int32_t time) {
            calendar_record rec{};
            rec.time = time;
            set_record_text(rec.address1, "entry " + std::to_string(time));
            // Seeking beyond the end and writing there leaves a hole whose bytes read as zero, so
            // the large file needs only a few real writes.
            std::fseek(fp, at * static_cast<long>(CALENDAR_RECORD_SIZE), SEEK_SET);
            ASSERT_TRUE(write_record(fp, rec));
        };
        for (int i = 0; i < 40; ++i)
            put(i, i);
        // With a gap, 65 MiB divided by 259 gives 263156 empty records after the first 40, so the
        // last record has number 263196 and the file passes 65 MiB.
        int32_t last = 40 + c.gap;
        put(last, last);
        std::fflush(fp);
        record_reader reader(fp);
        if (c.how == every_soon) {
            reader.expect_every_record_soon();
            reader.expect_every_record();
        }
        for (int32_t i : {last, 39, 20, 0}) {
            calendar_record rec{};
            ASSERT_TRUE(reader.read(i * static_cast<int32_t>(CALENDAR_RECORD_SIZE), rec)) << i;
            EXPECT_EQ(rec.time, i);
            EXPECT_EQ(record_text(rec.address1), "entry " + std::to_string(i));
        }
        if (c.gap > 0) {
            calendar_record hole{};
            ASSERT_TRUE(reader.read(41 * static_cast<int32_t>(CALENDAR_RECORD_SIZE), hole));
            EXPECT_EQ(hole.time, 0);
        }
        for (int i = 0; i < 40; ++i) {
            calendar_record rec{};
            ASSERT_TRUE(reader.read(i * static_cast<int32_t>(CALENDAR_RECORD_SIZE), rec)) << i;
            EXPECT_EQ(rec.time, i);
        }
        // The file grows after the reader was set up, so a reader that relied on the size it saw
        // then would miss this record.
        put(last + 1, last + 1);
        std::fflush(fp);
        calendar_record rec{};
        ASSERT_TRUE(reader.read((last + 1) * static_cast<int32_t>(CALENDAR_RECORD_SIZE), rec));
        EXPECT_EQ(rec.time, last + 1);
        std::fwrite("short", 1, 5, fp);
        std::fflush(fp);
        rec.time = 77;
        EXPECT_FALSE(reader.read((last + 2) * static_cast<int32_t>(CALENDAR_RECORD_SIZE), rec));
        EXPECT_FALSE(reader.read(-1, rec));
        EXPECT_EQ(rec.time, 77);
        std::fclose(fp);
    }
}

TEST(IndexWalk, VisitorStopsTheWalk)
{
    TempDir dir;
    index_descriptor ixd{};
    ASSERT_EQ(make_index(dir.file("s.ind").c_str(), &ixd, 1, 0), 1);
    for (int i = 0; i < 5; ++i) {
        index_entry e{};
        make_date_key(2, e.key);
        ASSERT_EQ(add_key(&e, &ixd), 1);
    }
    int seen = 0;
    // The first visit returns 1 < 2 and goes on, the second returns 2 < 2 and stops. The result 2
    // counts the stopping visit too, just as walk_all returns 1 when its first visit says stop.
    EXPECT_EQ(walk_key(&ixd, "00000002", [&](index_entry &) { return ++seen < 2; }), 2);
    EXPECT_EQ(walk_all(&ixd, [&](index_entry &) { return false; }), 1);
    close_index(&ixd);
}
