// The records under one index key of the open calendar file pair.
#pragma once
#include "store/calendar_record.h"

#include <cstdint>
#include <functional>

// Visits the records under `key` in index order until `visit` returns
// false. False when a record could not be read or the index met a
// database error: the walk stops there.
bool walk_key_records(int32_t key, const std::function<bool(const calendar_record &)> &visit,
                      bool line_end_rule = true);

// True, with the pair still open, when what the store gave since
// `open_result` was opened is not the calendar: the index met a database
// error in a walk or lookup, or the open itself (2) failed on a damaged
// index. The caller then stops, closes the pair and reports it.
bool index_damaged(int16_t open_result);

// The time of day, in seconds since midnight, of a time value of a weekly
// item in either of its forms: seconds since midnight (the Recurring Item
// dialog's) or the local-time value of the day the daily view made it on.
// -1 for a value with neither.
int32_t weekly_time_of_day(int32_t value);

// The time of day of a local-time value, in seconds since midnight of its
// hour and minute; -1 for a value without a local form.
int32_t local_time_of_day(int32_t moment);
