#include "platform/kernel/localtime.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>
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
    if (tm->tm_sec < 0 || tm->tm_min < 0 || tm->tm_hour < 0 || tm->tm_mday < 0 || tm->tm_mon < 0 ||
        tm->tm_year < 80)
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
    if (!os2_localtime(value, out))
        return false;
    note_day(value, *out);
    return true;
}

namespace {

bool same_zone(const struct tm &a, const struct tm &b)
{
    return a.tm_gmtoff == b.tm_gmtoff && a.tm_isdst == b.tm_isdst &&
           (a.tm_zone == b.tm_zone || (a.tm_zone && b.tm_zone && std::strcmp(a.tm_zone, b.tm_zone) == 0));
}

bool same_date(const struct tm &a, const struct tm &b)
{
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

} // namespace

void local_time_cache::note_day(time_t value, const struct tm &local)
{
    // The day as it would be without a change: its midnight and last
    // second must both show it so, in the same zone as `value`.
    time_t first = value - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    time_t last = first + 86399;
    struct tm at_first = local, at_last;
    if ((first != value && !localtime_r(&first, &at_first)) || !localtime_r(&last, &at_last))
        return;
    if (at_first.tm_hour != 0 || at_first.tm_min != 0 || at_first.tm_sec != 0 || !same_date(at_first, local) ||
        !same_zone(at_first, local) || at_last.tm_hour != 23 || at_last.tm_min != 59 || at_last.tm_sec != 59 ||
        !same_date(at_last, local) || !same_zone(at_last, local))
        return;
    first_ = first;
    last_ = last;
    midnight_ = at_first;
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

void DosSleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
