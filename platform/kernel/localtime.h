// Local-time conversions with the behaviour the calendar programs rely on:
// nothing before 1 January 1980 local time, nothing a 32-bit value cannot
// hold (after 19 January 2038), and -1 for a negative field.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>

// mktime over `tm` (its fields run on linearly as mktime's do): -1 when a
// field is negative, the year lies before 1980, or the moment does not fit
// in 32 bits. Fills the normalised fields back into `tm` on success.
int32_t os2_mktime(struct tm *tm);

// localtime of a 32-bit value: false (and `out` untouched) for a moment
// before 1 January 1980 local time or a negative value.
bool os2_localtime(int32_t value, struct tm *out);

// The clock: the system's unless a test has set one.
int64_t kernel_time();
// Milliseconds of a monotonic counter (the system's millisecond clock).
uint64_t kernel_milliseconds();
void kernel_set_clock(std::function<int64_t()> seconds, std::function<uint64_t()> milliseconds = {});

// DosSleep.
void DosSleep(uint32_t milliseconds);
