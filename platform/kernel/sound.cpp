/*
 * Passes every sound to the installed sink, or to a terminal bell when none is set.
 */
#include "platform/kernel/sound.h"

#include <unistd.h>

#include <mutex>

namespace {

std::mutex sink_mutex;
std::function<void(const SoundEvent &)> sink;

void console_bell(const SoundEvent &event)
{
    // Never on standard output: that carries the programs' data.
    if (sound_is_audible(event) && ::isatty(STDERR_FILENO)) {
        ssize_t ignored = ::write(STDERR_FILENO, "\a", 1);
        (void)ignored;
    }
}

} // namespace

bool sound_is_audible(const SoundEvent &event) { return event.kind != SoundKind::beep || event.frequency <= 20000; }

void kernel_sound(const SoundEvent &event)
{
    // The sink is copied under the lock and called after it is released, so a sink may itself call
    // kernel_set_sound_sink without deadlocking.
    std::function<void(const SoundEvent &)> s;
    {
        std::lock_guard lock(sink_mutex);
        s = sink;
    }
    if (s)
        s(event);
    else
        console_bell(event);
}

void DosBeep(uint32_t frequency, uint32_t duration) { kernel_sound({SoundKind::beep, frequency, duration}); }

void kernel_set_sound_sink(std::function<void(const SoundEvent &)> s)
{
    std::lock_guard lock(sink_mutex);
    sink = std::move(s);
}
