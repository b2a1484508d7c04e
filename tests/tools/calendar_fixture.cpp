/*
 * Writes small calendars through the store's own calls and reads them back, so that tests work on
 * real record and index files. The steps open the pair with open_pair and finish with closefiles.
 * On the way in, a record passes through the global person, which addrecord1 stores; on the way
 * out, walk_all yields index entries whose recptr leads a record_reader to the record. As the
 * store's state is global, one step must end before the next begins.
 */
#include "tests/tools/calendar_fixture.h"

#include "store/calendob.h"
#include "store/dates.h"
#include "store/index_walk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Opens the pair for one step; the tests never rely on TOVIN.DIR or
// DPATH for their own fixtures.
int16_t open_pair(const std::string &record_file)
{
    ::unsetenv("TOVIN.DIR");
    ::unsetenv("TOVIN_DIR");
    ::unsetenv("DPATH");
    CALENDOB_close_file_at_write = 0;
    TOVIN_set_data_file(record_file.c_str());
    return openfiles1();
}

} // namespace

FixtureEntry dated(int year, int month, int day, int begin_hour, int begin_minute, int end_hour, int end_minute,
                   const std::string &text, const std::string &second, const std::string &third)
{
    // The date is the local midnight of the day. All three values depend on the zone in force at
    // this call, so a ScopedTz has to be set up before it.
    return FixtureEntry{local_moment(year, month, day),
                        local_moment(year, month, day, begin_hour, begin_minute),
                        local_moment(year, month, day, end_hour, end_minute),
                        text,
                        second,
                        third};
}

void make_calendar(const std::string &record_file, const std::vector<FixtureEntry> &entries)
{
    // Agrees to create the missing files, for this opening only. The prompt is reset before the
    // assertion, which returns from the function when it fails.
    store_set_create_prompt([](const char *) { return CREATE_PROMPT_OK; });
    int16_t status = open_pair(record_file);
    store_set_create_prompt({});
    ASSERT_EQ(status, 0) << record_file;
    for (const auto &e : entries) {
        // Starts from an empty record, so that nothing of the previous entry stays in the global.
        person = calendar_record{};
        person.date = e.date;
        person.time = e.time;
        person.end_time = e.end_time;
        set_record_text(person.address1, e.address1);
        set_record_text(person.address2, e.address2);
        set_record_text(person.address3, e.address3);
        ASSERT_EQ(addrecord1(), 1);
    }
    closefiles(status);
}

void add_unterminated_record(const std::string &record_file, int32_t date, int32_t time, int32_t end_time)
{
    int16_t status = open_pair(record_file);
    ASSERT_EQ(status, 0);
    person = calendar_record{};
    person.date = date;
    person.time = time;
    person.end_time = end_time;
    // Fills the whole array and leaves no room for a terminating zero, so readers must stop at the
    // field's size.
    std::memset(person.address1, 'A', sizeof person.address1);
    std::memset(person.address2, 'B', sizeof person.address2);
    std::memset(person.address3, 'C', sizeof person.address3);
    ASSERT_EQ(addrecord1(), 1);
    closefiles(status);
}

std::vector<StoredRecord> calendar_records(const std::string &record_file)
{
    std::vector<StoredRecord> out;
    int16_t status = open_pair(record_file);
    // ASSERT_EQ cannot be used in a function that returns a value; a failed opening is reported
    // here and gives an empty list.
    EXPECT_EQ(status, 0) << record_file;
    if (status == 0) {
        record_reader reader(namefile);
        walk_all(&nameindex, [&](index_entry &entry) {
            calendar_record rec{};
            EXPECT_TRUE(reader.read(entry.recptr, rec, false));
            out.push_back(StoredRecord{entry.key, rec.date, rec.time, rec.end_time,
                                       std::string(record_text(rec.address1)), std::string(record_text(rec.address2)),
                                       std::string(record_text(rec.address3))});
            return true;
        });
    }
    closefiles(status);
    return out;
}

// The keys come in the order of the index walk, with repeated ones kept.
std::vector<std::string> calendar_keys(const std::string &record_file)
{
    std::vector<std::string> keys;
    for (const auto &r : calendar_records(record_file))
        keys.push_back(r.key);
    return keys;
}

std::string key_of(int32_t value) { return date_key(value); }
