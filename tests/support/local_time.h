// Local time in the tests: a test that converts time fixes the zone for as
// long as a ScopedTz lives (EST5EDT unless told, whose changes the tests
// know), and local_moment gives a moment's value in the zone in force.
#pragma once
#include "tests/support/scoped_env.h"

#include <time.h>

#include <cstdint>
#include <string>

class ScopedTz {
public:
    explicit ScopedTz(const std::string &zone = "EST5EDT")
    {
        env_.set("TZ", zone);
        ::tzset();
    }
    ~ScopedTz()
    {
        env_.restore();
        ::tzset();
    }
    ScopedTz(const ScopedTz &) = delete;
    ScopedTz &operator=(const ScopedTz &) = delete;

private:
    ScopedEnv env_;
};

// The local-time value (as the calendar keeps it) of a moment, full year,
// with the zone deciding whether summer time is in force.
inline int32_t local_moment(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<int32_t>(::mktime(&t));
}
