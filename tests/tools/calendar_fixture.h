// Calendar pairs for the tool tests, made and read back through the
// desktop's store in the test process.
#pragma once
#include "tests/support/local_time.h"

#include <cstdint>
#include <string>
#include <vector>

struct FixtureEntry {
    int32_t date;
    int32_t time;
    int32_t end_time;
    std::string address1;
    std::string address2 = "";
    std::string address3 = "";
};

// A dated entry of one day, begin and end as hour and minute.
FixtureEntry dated(int year, int month, int day, int begin_hour, int begin_minute, int end_hour, int end_minute,
                   const std::string &text, const std::string &second = "", const std::string &third = "");

// Creates the pair of `record_file` (header record only) and adds the
// entries in order.
void make_calendar(const std::string &record_file, const std::vector<FixtureEntry> &entries);

// Adds one record with its text fields filled to all 81 bytes, no NUL.
void add_unterminated_record(const std::string &record_file, int32_t date, int32_t time, int32_t end_time);

// The index keys of the pair, in key order.
std::vector<std::string> calendar_keys(const std::string &record_file);

struct StoredRecord {
    std::string key;
    int32_t date, time, end_time;
    std::string address1, address2, address3;
};
std::vector<StoredRecord> calendar_records(const std::string &record_file);

// The key text of a value.
std::string key_of(int32_t value);
