/*
 * Decides for each loop iteration whether to present, fits extra pictures into the time left in
 * the frame, and waits for the next due time. Times are unsigned ticks of the supplied clock, so
 * comparisons come before subtractions that could wrap.
 */
#include "host/window_pacing.h"

void wait_until(uint64_t target, const PacingClock *clock) {
    const uint64_t freq = clock->freq;
    const uint64_t t = clock->counter(clock->user);
    // At 10,000,000 ticks per second the timer is used above 6,250 ticks and wakes 4,000 early.
    // Its result can be ignored, since the spin covers whatever remains.
    if (clock->timer_wait && t < target && target - t > freq / 1600) {
        // Wake 0.4 ms early (less than the 0.625 ms left); the spin below
        // takes the rest exactly.
        clock->timer_wait(clock->user, target - freq / 2500 - t);
    }
    while (clock->counter(clock->user) < target) {
    }
}

uint64_t pacing_period(uint64_t freq, double frame_period_seconds) {
    return (uint64_t)((double)freq * frame_period_seconds);
}

bool pacing_timed(const PaceInputs *in) {
    return !in->menu_open && !in->unfocused && !in->selecting && !in->fast && !in->uncapped;
}

bool pacing_nosync(const PaceInputs *in) {
    return in->fast || in->uncapped;
}

bool pacing_vsync_wanted(const PaceInputs *in) {
    return in->vsync_setting && !pacing_nosync(in) && in->target_fps == 60;
}

PresentPlan pacing_plan(const PaceInputs *in, bool vsync_active, uint64_t now, uint64_t next_due,
                        uint64_t last_present, uint64_t period, uint32_t window_frame) {
    PresentPlan p = {};
    p.timed = pacing_timed(in);
    p.nosync = pacing_nosync(in);
    const bool paused = in->menu_open || in->unfocused;
    p.subframes = 1;
    p.present = true;
    if (!p.nosync && !paused && !in->fast && !vsync_active &&
        (in->target_fps == 120 || in->target_fps == 180)) {
        p.subframes = in->target_fps / 60;
    } else if (!p.nosync && !paused && vsync_active) {
        // Presents when on time, less than a period late, or after six periods without a picture.
        p.present = now < next_due || now - next_due < period || now - last_present >= 6 * period;
    }
    p.skip30 = in->target_fps == 30 && !p.nosync && !paused && (window_frame & 1) != 0;
    // Unpaced frames skip rendering under active vsync, where presenting could block. Fast frames
    // draw at most once per period.
    p.render = p.present && !(in->selecting && !in->menu_open) && !p.skip30 &&
               !(p.nosync && vsync_active) && !(in->fast && now - last_present < period);
    return p;
}

uint64_t pacing_present_cost(const PaceStats *stats, uint64_t freq) {
    if (stats->counted == 0) return freq / 1000;
    return (stats->draw_time + stats->swap_time) / stats->counted;
}

int pacing_subframes(int n, uint64_t period, uint64_t next_due, uint64_t ref,
                     const PaceStats *stats, const PacingClock *clock, SubframeShow show,
                     void *user) {
    const uint64_t freq = clock->freq;
    // The smallest spacing is three fifths of an even share: with a period of 15,000 and n = 3 it
    // is 3,000, not 5,000.
    const uint64_t gap = 3 * period / (5 * (uint64_t)n);
    int shown = 0;
    for (int i = 1; i < n; i++) {
        // With the same numbers, the sub-frames aim at 10,000 and 5,000 ticks before next_due.
        const uint64_t target = next_due - period * (uint64_t)(n - i) / (uint64_t)n;
        uint64_t start = target > ref + gap ? target : ref + gap;
        const uint64_t margin = pacing_present_cost(stats, freq) + freq / 4000;
        const uint64_t t = clock->counter(clock->user);
        if (t >= next_due || next_due - t <= margin) break;
        const uint64_t slack = next_due - margin - t; // > 0 here
        // Starts up to 0.2 ms before the last moment that still leaves the margin, to absorb a
        // late wake-up.
        const uint64_t latest = t + (slack > freq / 5000 ? slack - freq / 5000 : 0);
        if (latest < start) start = latest;
        if (start > t) wait_until(start, clock);
        ref = clock->counter(clock->user);
        // The wait may have overrun, so the remaining time is checked again before drawing.
        if (ref >= next_due || next_due - ref <= margin) break;
        show(user, i);
        shown++;
    }
    return shown;
}

uint64_t pacing_wait(uint64_t next_due, bool fine, const PacingClock *clock) {
    const uint64_t freq = clock->freq;
    uint64_t t = clock->counter(clock->user);
    if (t < next_due) {
        if (fine) {
            wait_until(next_due, clock);
        } else {
            const uint64_t ms = (next_due - t) * 1000 / freq;
            // Sleeps one millisecond short, as a sleep can overrun: 5 ms left means a sleep of 4
            // and a spin.
            if (ms > 1) clock->delay_ms(clock->user, (uint32_t)(ms - 1));
            while (clock->counter(clock->user) < next_due) {
            }
        }
        return next_due;
    }
    if (t - next_due > freq / 4) return t;
    // Keeping the old due time lets a slightly late loop catch up instead of drifting.
    return next_due;
}
