// Local-time conversions with the behaviour the calendar programs rely on:
// nothing before 1 January 1980 local time, nothing a 32-bit value cannot
// hold (after 19 January 2038), and -1 for a negative field.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>

// mktime over `tm` (its fields run on linearly as mktime's do): -1 when a
// field is negative, the year lies before 1980, or the moment does not fit
// in 32 bits. Fills the normalised fields back into `tm` on success.
int32_t os2_mktime(struct tm *tm);

// localtime of a 32-bit value: false (and `out` untouched) for a moment
// before 1 January 1980 local time or a negative value.
bool os2_localtime(int32_t value, struct tm *out);

// os2_localtime for a run of values that fall on a few local days at a
// time, in date order, as a listing's dates, begins and ends do. A day
// whose midnight and the next day's midnight lie in one UTC offset, DST
// flag and zone name is converted once: a value on it is that day's form
// with its time of day. That is exactly os2_localtime unless the zone
// changed twice within the day and came back to where it was; a day that
// begins or ends in a change is converted value by value. For one TZ:
// the cache does not notice when TZ changes.
class local_time_cache {
public:
    bool convert(int32_t value, struct tm *out);
    // After convert(value): the first second of the value's day when that
    // day has no change of the zone's offset, so that its other values
    // differ from it only in their time of day; -1 otherwise.
    time_t regular_day_first(int32_t value) const { return value >= first_ && value <= last_ ? first_ : -1; }

private:
    void note_day(time_t first, const struct tm &midnight);

    time_t first_ = 1; // the day's first and last second; empty at first
    time_t last_ = 0;
    struct tm midnight_ {};
    // The next day's midnight, when known; at first a value no 32-bit
    // time can be (-1 is one: it has no local form).
    time_t next_ = std::numeric_limits<time_t>::min();
    struct tm next_midnight_ {};
};

// The clock: the system's unless a test has set one.
int64_t kernel_time();
// Milliseconds of a monotonic counter (the system's millisecond clock).
uint64_t kernel_milliseconds();
void kernel_set_clock(std::function<int64_t()> seconds, std::function<uint64_t()> milliseconds = {});

// DosSleep.
void DosSleep(uint32_t milliseconds);
