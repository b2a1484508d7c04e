/*
 * Makes calendar file pairs through the store and gives tests a held clock, whole-file access and
 * a way to read records back. Constructing a ScratchCalendar creates its pair and makes it the
 * store's current file. The adding methods then work on that current file, not on path_, so
 * another calendar made in between would receive the entries. Single entries go through the global
 * record person and addrecord, while bulk filling and reading back use namefile and nameindex
 * between openfiles1 and closefiles. Only the index damage goes round the store and edits the
 * file's bytes.
 */
#include "desktop_fixture.h"

#include "platform/kernel/localtime.h"
#include "store/calendar_arith.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"
#include "store/file_pair.h"
#include "store/index_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void hold_clock(int64_t seconds)
{
    kernel_set_clock([seconds] { return seconds; });
}

void release_clock() { kernel_set_clock({}); }

std::string read_text(const std::string &path)
{
    // Binary mode keeps index bytes unchanged. A file that cannot be opened yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool file_exists(const std::string &path) { return fs::exists(path); }

ScratchCalendar::ScratchCalendar(const std::string &dir, const std::string &name) : path_(dir + "/" + name)
{
    env_.unset("TOVIN.DIR");
    env_.unset("TOVIN_DIR");
    env_.unset("DPATH");
    // The pair does not exist yet, so the store's question whether to create it is answered with
    // yes for this one open; the prompt is withdrawn again below.
    store_set_create_prompt([](const char *) { return CREATE_PROMPT_OK; });
    TOVIN_set_data_file(path_.c_str());
    TOVIN_data_file_name_temp[0] = '\0';
    int16_t status = openfiles1();
    EXPECT_EQ(status, 0);
    closefiles(status);
    store_set_create_prompt({});
}

ScratchCalendar::~ScratchCalendar() { TOVIN_set_data_file("tovin.cal"); }

std::string make_case_twin(const std::string &dir, const std::string &name)
{
    // A copy is needed because making the twin changes the store's current name, and its
    // destructor then sets "tovin.cal".
    std::string current = TOVIN_data_file_name;
    std::string apart = dir + "/.twin";
    fs::create_directory(apart);
    {
        ScratchCalendar twin(apart, name);
        fs::rename(twin.path(), dir + "/" + name);
        fs::rename(index_name_for(twin.path()), index_name_for(dir + "/" + name));
    }
    // This removes a directory only when it is empty, so both files must have been moved out
    // first.
    fs::remove(apart);
    TOVIN_set_data_file(current.c_str());
    return dir + "/" + name;
}

int ScratchCalendar::add_raw(int32_t date, int32_t time, int32_t end_time, const std::string &text, int lead, int alarm)
{
    // Starts from an empty record so that nothing of the previous entry in the shared person is
    // stored with this one.
    person = calendar_record{};
    person.date = date;
    person.time = time;
    person.end_time = end_time;
    set_record_text(person.address1, text);
    person.TOVIN_alarm = (int16_t)alarm;
    person.TOVIN_leadtime = (int16_t)lead;
    return addrecord();
}

void ScratchCalendar::fill_day(int year, int month, int day, int count, const std::string &text)
{
    int16_t status = openfiles1();
    ASSERT_EQ(status, 0);
    for (int i = 0; i < count; ++i) {
        calendar_record rec{};
        rec.date = sundry_dates_to_time_t(month, day, year - 1900, 0, 0);
        // Seconds after the day's start: for i = 2 this adds 32400 + 120, which gives 9:02, with
        // the end at 9:03.
        rec.time = rec.date + 9 * 3600 + 60 * i;
        rec.end_time = rec.time + 60;
        set_record_text(rec.address1, text + " " + std::to_string(i));
        rec.TOVIN_alarm = 1;
        ASSERT_EQ(pair_append(namefile, nameindex, rec), append_outcome::added);
    }
    closefiles(status);
}

void ScratchCalendar::damage_index(damage how)
{
    std::string index = fs::path(path_).replace_extension(".ind").string();
    std::string bytes = read_text(index);
    // More than 8192 bytes guarantees that the range 4096 to 5119 exists to be overwritten and
    // that halving still leaves at least 4096 bytes.
    ASSERT_GT(bytes.size(), 8192u) << "too few entries to damage";
    if (how == damage::page_overwritten)
        std::fill(bytes.begin() + 4096, bytes.begin() + 5120, '\xA5');
    else
        bytes.resize(bytes.size() / 2);
    write_text(index + ".damaged", bytes);
    fs::rename(index + ".damaged", index);
}

int ScratchCalendar::add_dated(int year, int month, int day, int begin_hour, int begin_minute, int end_hour,
                               int end_minute, const std::string &text, int lead, int alarm, const std::string &second,
                               const std::string &third)
{
    person = calendar_record{};
    // The full year becomes years since 1900, so 1991 is passed as 91. Date is the day at 0:00;
    // begin and end both fall on that same day.
    person.date = sundry_dates_to_time_t(month, day, year - 1900, 0, 0);
    person.time = sundry_dates_to_time_t(month, day, year - 1900, begin_hour, begin_minute);
    person.end_time = sundry_dates_to_time_t(month, day, year - 1900, end_hour, end_minute);
    set_record_text(person.address1, text);
    set_record_text(person.address2, second);
    set_record_text(person.address3, third);
    person.TOVIN_alarm = (int16_t)alarm;
    person.TOVIN_leadtime = (int16_t)lead;
    return addrecord();
}

int ScratchCalendar::add_weekly_local(int year, int month, int day, int begin_hour, int begin_minute, int end_hour,
                                      int end_minute, const std::string &text, int lead, int alarm)
{
    // weekday_key takes the full year, unlike the conversions below it. The key goes into the date
    // field, and the text gets the byte E4 and a dash in front.
    return add_raw(weekday_key(month, day, year),
                   sundry_dates_to_time_t(month, day, year - 1900, begin_hour, begin_minute),
                   sundry_dates_to_time_t(month, day, year - 1900, end_hour, end_minute), std::string("\xE4-") + text,
                   lead, alarm);
}

int ScratchCalendar::add_weekly_seconds(int weekday_key, int seconds, const std::string &text, int alarm)
{
    return add_raw(weekday_key, seconds, 0, text, 0, alarm);
}

std::vector<calendar_record> stored_records(int32_t key)
{
    std::vector<calendar_record> out;
    int16_t status = openfiles1();
    char text[DATE_KEY_SIZE];
    make_date_key(key, text);
    walk_key(&nameindex, text, [&](index_entry &e) {
        calendar_record rec;
        // A record that cannot be read is left out, but the walk goes on, so the result may be
        // shorter than the index's list for the key.
        if (read_record_at(namefile, e.recptr, rec, false))
            out.push_back(rec);
        return true;
    });
    closefiles(status);
    return out;
}
