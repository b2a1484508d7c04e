// The thread that has the reminder schedule rewritten once a day, just
// after local midnight, so that the new day's early reminders are there.
#pragma once
#include <cstdint>
#include <functional>

struct midnight_hooks {
    // Hands the rewrite command to the thread that owns the store and
    // waits until it is done. Required.
    std::function<void()> send_rewrite;
    // The clock in seconds; the kernel's clock when empty.
    std::function<int64_t()> now;
    // Sleeps; DosSleep when empty.
    std::function<void(uint32_t milliseconds)> sleep;
    // Asked before each wait; the loop ends when it says no. Forever
    // when empty.
    std::function<bool()> keep_running;
};

// The moment of the first rewrite after `now`: the next local midnight.
// -1 when `now` has no local form.
int64_t next_midnight_rewrite(int64_t now);

// The thread's body: wait for the next midnight, send the rewrite, and
// again. Re-reads the clock after every wait, so a clock change or a
// suspended machine still brings the rewrite on the right day.
void midnight_thread(midnight_hooks hooks);
