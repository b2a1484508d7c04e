// The times of day that a record's begin and end values stand for.
//
// Dated records hold local-time values. Weekly records come in two forms:
// the daily view's Weekly command keeps the local-time values of the day
// the item was made; the Recurring Item dialog stores seconds since
// midnight with an end of 0. Both forms are read here.
#pragma once
#include "store/calendar_record.h"

#include <cstdint>
#include <ctime>

struct entry_clock {
    int begin_hour, begin_minute;
    int end_hour, end_minute;
};

// Whether a weekly record holds seconds since midnight.
bool weekly_seconds_form(const calendar_record &rec);

// The begin and end times of day of a record; `weekly` for the weekday
// keys. A seconds-of-the-day item without an end ends at its begin.
// False when the values have no local form (the record is damaged).
bool entry_clock_times(const calendar_record &rec, bool weekly, entry_clock &out);

// The moment a reminder of a record is due: begin less the lead time.
// Dated records and local-time weekly records give the local broken-down
// moment (its date counts only for dated ones); seconds-of-the-day items
// give the time of day in `hour` and `minute` of `out`. False when the
// moment has no local form.
bool reminder_moment(const calendar_record &rec, bool weekly, struct tm &out);
