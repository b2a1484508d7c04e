// One sound layer for DosBeep and the window system's alarm.
#pragma once
#include <cstdint>
#include <functional>

enum class SoundKind { beep, alarm_error, alarm_warning, alarm_note };

struct SoundEvent {
    SoundKind kind;
    uint32_t frequency; // Hz, for beeps
    uint32_t duration;  // ms, for beeps
};

// DosBeep: a tone. Console programs ring BEL on standard error when it is
// a terminal; the window programs install the window system's bell.
void DosBeep(uint32_t frequency, uint32_t duration);

// Whether a sound is meant to be heard: a tone above 20000 Hz is not (the
// daily view's size-change tick), so the real sinks stay silent for it;
// a recording sink still sees it.
bool sound_is_audible(const SoundEvent &event);

// Sounds the alarm of the given kind through the same sink.
void kernel_sound(const SoundEvent &event);

// Replaces the sink (window programs: their bell; tests: a recorder).
// An empty function restores the console default.
void kernel_set_sound_sink(std::function<void(const SoundEvent &)> sink);
