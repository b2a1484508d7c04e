#include "desktop/midnight_thread.h"

#include "platform/kernel/localtime.h"

#include <algorithm>
#include <climits>

namespace {

// The longest single wait: a wall-clock change (or a resume) is noticed
// within this time.
constexpr int64_t longest_wait_seconds = 600;
// When the clock has no local form, look again after this long.
constexpr int64_t retry_seconds = 3600;

} // namespace

int64_t next_midnight_rewrite(int64_t now)
{
    struct tm local;
    if (now < 0 || now > INT32_MAX || !os2_localtime((int32_t)now, &local))
        return -1;
    struct tm midnight = {};
    midnight.tm_year = local.tm_year;
    midnight.tm_mon = local.tm_mon;
    midnight.tm_mday = local.tm_mday + 1;
    midnight.tm_isdst = -1;
    // A zone whose clocks skip midnight gives the first moment of the day.
    return os2_mktime(&midnight);
}

void midnight_thread(midnight_hooks hooks)
{
    if (!hooks.now)
        hooks.now = [] { return kernel_time(); };
    if (!hooks.sleep)
        hooks.sleep = [](uint32_t ms) { DosSleep(ms); };

    int64_t due = next_midnight_rewrite(hooks.now());
    while (!hooks.keep_running || hooks.keep_running()) {
        int64_t now = hooks.now();
        if (due < 0) {
            hooks.sleep((uint32_t)(retry_seconds * 1000));
            due = next_midnight_rewrite(hooks.now());
            continue;
        }
        // A clock set back by more than a day: midnight comes sooner.
        if (due - now > 25 * 3600)
            due = next_midnight_rewrite(now);
        if (due < 0)
            continue;
        if (now >= due) {
            hooks.send_rewrite();
            due = next_midnight_rewrite(std::max(now, due));
            continue;
        }
        hooks.sleep((uint32_t)(std::min(due - now, longest_wait_seconds) * 1000));
    }
}
