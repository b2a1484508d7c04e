/*
 * Drives the midnight loop on the calling thread with a simulated clock: the hooks supply the
 * time, advance it in place of sleeping, record the rewrites and decide when the loop ends.
 * Results are read from FakeTime once midnight_thread has returned. next_midnight_rewrite is also
 * checked directly, across clock changes and a year end. The expected local times need the
 * ScopedTz that a test creates first.
 */
#include "desktop/midnight_thread.h"

#include "desktop_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock that only moves when the thread sleeps.
struct FakeTime {
    explicit FakeTime(int64_t start) : now(start) {}
    int64_t now;
    std::vector<int64_t> rewrites;
    uint32_t longest_sleep = 0;
};

void run(FakeTime &t, int64_t until)
{
    midnight_hooks hooks;
    hooks.now = [&] { return t.now; };
    hooks.sleep = [&](uint32_t ms) {
        t.longest_sleep = std::max(t.longest_sleep, ms);
        // Rounds up to whole seconds, so a sleep of 1 ms still moves the clock by 1 s. Rounded
        // down, it would leave the clock standing and the loop could spin.
        t.now += (ms + 999) / 1000;
    };
    hooks.send_rewrite = [&] { t.rewrites.push_back(t.now); };
    hooks.keep_running = [&] { return t.now < until; };
    midnight_thread(hooks);
}

} // namespace

TEST(MidnightThread, RewritesJustAfterEachMidnight)
{
    ScopedTz zone;
    // Started at 0:30 and at 23:59: the first rewrite comes at the next
    // midnight, not a day and more later.
    for (int start_hour : {0, 23}) {
        FakeTime t{local_moment(1991, 3, 14, start_hour, start_hour ? 59 : 30)};
        run(t, local_moment(1991, 3, 17, 12, 0));
        ASSERT_EQ(t.rewrites.size(), 3u) << start_hour;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_GE(t.rewrites[i], local_moment(1991, 3, 15 + (int)i, 0, 0)) << start_hour;
            EXPECT_LT(t.rewrites[i], local_moment(1991, 3, 15 + (int)i, 0, 1)) << start_hour;
        }
        EXPECT_LE(t.longest_sleep, 600000u);
    }
}

TEST(MidnightThread, DaylightSavingNights)
{
    ScopedTz zone;
    // 7 April 1991 and 27 October 1991 change the clocks at 2:00 in EST5EDT.
    EXPECT_EQ(next_midnight_rewrite(local_moment(1991, 4, 6, 23, 0)), local_moment(1991, 4, 7, 0, 0));
    // Midnight itself counts as passed: the answer is the following midnight, 23 hours later on
    // this short day.
    EXPECT_EQ(next_midnight_rewrite(local_moment(1991, 4, 7, 0, 0)), local_moment(1991, 4, 8, 0, 0));
    EXPECT_EQ(local_moment(1991, 4, 8, 0, 0) - local_moment(1991, 4, 7, 0, 0), 23 * 3600);
    EXPECT_EQ(next_midnight_rewrite(local_moment(1991, 10, 27, 12, 0)), local_moment(1991, 10, 28, 0, 0));
    EXPECT_EQ(next_midnight_rewrite(local_moment(1991, 12, 31, 23, 59)), local_moment(1992, 1, 1, 0, 0));
    EXPECT_EQ(next_midnight_rewrite(100), -1); // no local form
}

TEST(MidnightThread, ClockSetBackStillRewritesOnTheNewDay)
{
    ScopedTz zone;
    FakeTime t{local_moment(1991, 3, 14, 22, 0)};
    midnight_hooks hooks;
    hooks.now = [&] { return t.now; };
    bool set_back = false;
    hooks.sleep = [&](uint32_t ms) {
        t.now += ms / 1000;
        if (!set_back) { // the user puts the clock two days back
            set_back = true;
            t.now = local_moment(1991, 3, 12, 22, 0);
        }
    };
    hooks.send_rewrite = [&] { t.rewrites.push_back(t.now); };
    hooks.keep_running = [&] { return t.rewrites.empty(); };
    midnight_thread(hooks);
    ASSERT_EQ(t.rewrites.size(), 1u);
    // The rewrite belongs to the midnight of 13 March. A loop that kept the 15 March target from
    // before the clock moved would come two days late.
    EXPECT_LT(t.rewrites[0], local_moment(1991, 3, 13, 0, 1));
}
