// What the benchmarks share: a calendar written in one open of the pair,
// the order its entries are written in, and the median time of a piece of
// work.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Creates the pair `dir`/cal<total>.cal (or `name` when given), makes it
// current and opens it for writing with the close after each write
// switched off; the process ends when it cannot. `write` adds the records
// (addrecord1 on `person`).
std::string write_bench_calendar(const std::string &dir, int total, const std::function<void()> &write,
                                 const std::string &name = "");

// The numbers 0 to n-1: in order, or shuffled the same way every run, as
// the entries of a calendar filled over the years arrive (the record file
// then holds a day's entries far apart).
std::vector<int> entry_order(int n, bool random);

// The median time of one call, in microseconds.
double median_us(const std::function<void()> &work);
