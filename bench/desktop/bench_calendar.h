// What the desktop benchmarks share: a calendar written in one open of
// the pair, and the median time of a piece of work.
#pragma once
#include <functional>
#include <string>

// Creates the pair `dir`/cal<total>.cal, makes it current and opens it
// for writing with the close after each write switched off; the process
// ends when it cannot. `write` adds the records (addrecord1 on `person`).
std::string write_bench_calendar(const std::string &dir, int total, const std::function<void()> &write);

// The median time of one call, in microseconds.
double median_us(const std::function<void()> &work);
