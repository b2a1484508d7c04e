#include "platform/kernel/localtime.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::mutex clock_mutex;
std::function<int64_t()> clock_seconds;
std::function<uint64_t()> clock_millis;

// Local midnight of 1 January 1980, under the current TZ. Listing tools
// convert every entry, so the value is kept until TZ changes.
time_t epoch_1980()
{
    static std::mutex m;
    static std::string cached_tz;
    static bool cached = false, cached_set = false;
    static time_t value;
    const char *tz = std::getenv("TZ");
    std::lock_guard lock(m);
    // Compared in place: a listing asks once for every entry.
    if (!cached || (tz != nullptr) != cached_set || (tz && cached_tz != tz)) {
        struct tm t {};
        t.tm_year = 80;
        t.tm_mon = 0;
        t.tm_mday = 1;
        t.tm_isdst = -1;
        value = std::mktime(&t);
        cached_tz = tz ? tz : "";
        cached_set = tz != nullptr;
        cached = true;
    }
    return value;
}

} // namespace

int32_t os2_mktime(struct tm *tm)
{
    if (tm->tm_sec < 0 || tm->tm_min < 0 || tm->tm_hour < 0 || tm->tm_mday < 0 || tm->tm_mon < 0 || tm->tm_year < 80)
        return -1;
    struct tm copy = *tm;
    copy.tm_isdst = -1;
    time_t t = std::mktime(&copy);
    if (t == static_cast<time_t>(-1) || t < epoch_1980() || t > INT32_MAX)
        return -1;
    *tm = copy;
    return static_cast<int32_t>(t);
}

bool os2_localtime(int32_t value, struct tm *out)
{
    if (value < 0)
        return false;
    time_t t = value;
    if (t < epoch_1980())
        return false;
    struct tm r;
    if (!localtime_r(&t, &r))
        return false;
    *out = r;
    return true;
}

bool local_time_cache::convert(int32_t value, struct tm *out)
{
    if (value >= first_ && value <= last_) {
        int32_t into_day = static_cast<int32_t>(value - first_);
        *out = midnight_;
        out->tm_hour = into_day / 3600;
        out->tm_min = into_day / 60 % 60;
        out->tm_sec = into_day % 60;
        return true;
    }
    // A walk in date order goes on to the next day at its midnight.
    if (value == next_) {
        *out = next_midnight_;
        note_day(value, *out);
        return true;
    }
    if (!os2_localtime(value, out))
        return false;
    note_day(value - (out->tm_hour * 3600 + out->tm_min * 60 + out->tm_sec), *out);
    return true;
}

namespace {

bool same_zone(const struct tm &a, const struct tm &b)
{
    return a.tm_gmtoff == b.tm_gmtoff && a.tm_isdst == b.tm_isdst &&
           (a.tm_zone == b.tm_zone || (a.tm_zone && b.tm_zone && std::strcmp(a.tm_zone, b.tm_zone) == 0));
}

bool at_midnight(const struct tm &t) { return t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0; }

// `next` is the day after `day`.
bool day_after(const struct tm &day, const struct tm &next)
{
    if (next.tm_year == day.tm_year)
        return next.tm_yday == day.tm_yday + 1;
    return next.tm_year == day.tm_year + 1 && next.tm_yday == 0 && (day.tm_mon == 11 && day.tm_mday == 31);
}

} // namespace

void local_time_cache::note_day(time_t first, const struct tm &local)
{
    // The day as it would be without a change: `first` (where a value of
    // it would put midnight) must be its midnight, and 86400 seconds on
    // must be the next day's, both in the zone of `local`.
    struct tm midnight, next;
    if (first == next_)
        midnight = next_midnight_;
    else if (!localtime_r(&first, &midnight))
        return;
    time_t next_first = first + 86400;
    if (!localtime_r(&next_first, &next))
        return;
    if (!at_midnight(midnight) || midnight.tm_year != local.tm_year || midnight.tm_yday != local.tm_yday ||
        !same_zone(midnight, local) || !at_midnight(next) || !day_after(midnight, next) || !same_zone(next, local))
        return;
    first_ = first;
    last_ = first + 86399;
    midnight_ = midnight;
    next_ = next_first;
    next_midnight_ = next;
}

int64_t kernel_time()
{
    {
        std::lock_guard lock(clock_mutex);
        if (clock_seconds)
            return clock_seconds();
    }
    return static_cast<int64_t>(std::time(nullptr));
}

uint64_t kernel_milliseconds()
{
    {
        std::lock_guard lock(clock_mutex);
        if (clock_millis)
            return clock_millis();
    }
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void kernel_set_clock(std::function<int64_t()> seconds, std::function<uint64_t()> milliseconds)
{
    std::lock_guard lock(clock_mutex);
    clock_seconds = std::move(seconds);
    clock_millis = std::move(milliseconds);
}

void DosSleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
