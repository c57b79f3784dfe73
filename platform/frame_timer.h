// A high-resolution one-shot timer for frame pacing: armed for a span of
// performance-counter ticks from now, then waited on. The caller spins the
// last fraction of a millisecond itself; the timer only saves it from
// spinning the whole frame.
#pragma once

#include <stdint.h>

struct FrameTimer;

// A new timer, or null when the system gives none (the caller then spins).
FrameTimer *frame_timer_create(void);
void frame_timer_destroy(FrameTimer *timer);

// Arms the timer once, relative to now, for `ticks` of a counter running at
// `freq` ticks per second, and blocks until it expires. False when the
// timer could not be armed or waited on (nothing was waited then, or the
// wait ended early).
bool frame_timer_wait(FrameTimer *timer, uint64_t ticks, uint64_t freq);

// The same span in nanoseconds, without overflow for any span a frame uses.
uint64_t frame_timer_ticks_to_ns(uint64_t ticks, uint64_t freq);
