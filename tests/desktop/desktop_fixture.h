// Helpers shared by the desktop logic tests: with the scratch folder, the
// environment that is put back and the fixed zone of tests/support, a
// held clock and calendars made through the store.
#pragma once
#include "tests/support/local_time.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <string>
#include <vector>

// Runs the test with the kernel clock held at a moment.
void hold_clock(int64_t seconds);
void release_clock();

std::string read_text(const std::string &path);
void write_text(const std::string &path, const std::string &text);
bool file_exists(const std::string &path);

struct calendar_record;
// The records under a key of the current calendar file, as stored.
std::vector<calendar_record> stored_records(int32_t key);

// A new calendar pair `name` in `dir` beside one whose name differs only
// in case, which a create in `dir` would find and open instead: made in a
// directory of its own and moved in. Its record file's full name; the
// current file is left as it was.
std::string make_case_twin(const std::string &dir, const std::string &name);

// A calendar file pair made through the store in a scratch directory,
// current while the object lives.
class ScratchCalendar {
public:
    explicit ScratchCalendar(const std::string &dir, const std::string &name = "tovin.cal");
    ~ScratchCalendar();
    const std::string &path() const { return path_; }

    // A dated entry of a day (full year); 1 when added.
    int add_dated(int year, int month, int day, int begin_hour, int begin_minute, int end_hour, int end_minute,
                  const std::string &text, int lead = 10, int alarm = 1, const std::string &second = "",
                  const std::string &third = "");
    // A weekly item as the daily view's Weekly command makes it: the
    // local-time values of the day it was made, under that weekday's key.
    int add_weekly_local(int year, int month, int day, int begin_hour, int begin_minute, int end_hour, int end_minute,
                         const std::string &text, int lead = 10, int alarm = 1);
    // A weekly item as the Recurring Item dialog makes it: seconds since
    // midnight, end 0, lead 0, under weekday key (1 = Sunday).
    int add_weekly_seconds(int weekday_key, int seconds, const std::string &text, int alarm = 1);
    // Any record, as given.
    int add_raw(int32_t date, int32_t time, int32_t end_time, const std::string &text, int lead, int alarm);
    // `count` dated entries of one day in one open, "<text> <n>" from 9:00
    // a minute apart: an index over several pages, all of which a walk of
    // the day reads.
    void fill_day(int year, int month, int day, int count, const std::string &text);

    // The damages the store's tests give an index: one page overwritten,
    // or the file cut to half its size. Written beside the index and
    // renamed into place, so that no connection kept open since sees the
    // old pages.
    enum class damage { page_overwritten, cut_short };
    void damage_index(damage how);

private:
    std::string path_;
    ScopedEnv env_;
};
