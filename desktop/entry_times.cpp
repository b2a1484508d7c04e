/*
 * Works out the times of day a record stands for: when it begins and ends, and when its reminder
 * is due. Weekly records whose begin and end both lie within one day's seconds are split by plain
 * arithmetic; other records go through the kernel's local-time conversion, whose failure is passed
 * on as false.
 */
#include "desktop/entry_times.h"

#include "platform/kernel/localtime.h"

namespace {

constexpr int32_t seconds_per_day = 86400;

bool local_clock(int64_t value, int &hour, int &minute, struct tm *whole = nullptr)
{
    struct tm t;
    // Range test before the cast: a value above INT32_MAX would otherwise be narrowed to a
    // different moment.
    if (value < 0 || value > INT32_MAX || !os2_localtime((int32_t)value, &t))
        return false;
    hour = t.tm_hour;
    minute = t.tm_min;
    if (whole)
        *whole = t;
    return true;
}

void seconds_clock(int64_t seconds, int &hour, int &minute)
{
    // A lead time may reach back past midnight: the reminder is due at
    // that time of the day before, which a daily line expresses the same.
    seconds %= seconds_per_day;
    if (seconds < 0)
        seconds += seconds_per_day;
    hour = (int)(seconds / 3600);
    minute = (int)(seconds % 3600 / 60);
}

} // namespace

bool weekly_seconds_form(const calendar_record &rec)
{
    return rec.time >= 0 && rec.time < seconds_per_day && rec.end_time >= 0 && rec.end_time < seconds_per_day;
}

bool entry_clock_times(const calendar_record &rec, bool weekly, entry_clock &out)
{
    if (weekly && weekly_seconds_form(rec)) {
        seconds_clock(rec.time, out.begin_hour, out.begin_minute);
        seconds_clock(rec.end_time ? rec.end_time : rec.time, out.end_hour, out.end_minute);
        return true;
    }
    return local_clock(rec.time, out.begin_hour, out.begin_minute) &&
           local_clock(rec.end_time, out.end_hour, out.end_minute);
}

bool reminder_moment(const calendar_record &rec, bool weekly, struct tm &out)
{
    // Widened to 64 bits so that the subtraction cannot overflow. Begin 600 (00:10) with a lead of
    // 30 minutes gives -1200, which seconds_clock turns into 85200, or 23:40.
    int64_t due = (int64_t)rec.time - (int64_t)rec.TOVIN_leadtime * 60;
    if (weekly && weekly_seconds_form(rec)) {
        out = {};
        seconds_clock(due, out.tm_hour, out.tm_min);
        return true;
    }
    int hour, minute;
    return local_clock(due, hour, minute, &out);
}
