// The game window's presentation timing: whether and how often a loop
// iteration presents, when the extra interpolated pictures of 120 and 180
// FPS presentation go, and the wait for the next NES frame period. The
// emulation always advances one frame per iteration; only the pictures per
// iteration change. Everything here runs on an injected clock, so the rules
// can be followed tick by tick without waiting.
#pragma once

#include <stdint.h>

// The performance counter and the ways to pass time on it.
struct PacingClock {
    void *user;
    uint64_t (*counter)(void *user);
    // Blocks for about `ticks` (null when there is no high-resolution timer).
    // False when the timer could not be used.
    bool (*timer_wait)(void *user, uint64_t ticks);
    // A coarse sleep.
    void (*delay_ms)(void *user, uint32_t ms);
    uint64_t freq; // ticks per second
};

// Returns once the counter has reached `target`: the timer takes the wait
// down to 0.4 ms before it when more than 0.625 ms remain, the rest is spun.
void wait_until(uint64_t target, const PacingClock *clock);

// Ticks per NES frame for a frame period in seconds (truncated).
uint64_t pacing_period(uint64_t freq, double frame_period_seconds);

// What an iteration knows when it decides how to present.
struct PaceInputs {
    bool menu_open;
    bool unfocused; // paused while the window lacks focus
    bool selecting; // the title's auto-start watcher is choosing a mode
    bool fast;      // fast-forward held, or disk fast loading this frame
    bool uncapped;
    int target_fps; // 30, 60, 120 or 180
    bool vsync_setting;
};

// A frame that counts for the CPU-time statistics.
bool pacing_timed(const PaceInputs *in);
// A frame presented without waiting for anything.
bool pacing_nosync(const PaceInputs *in);
// Vsync is wanted only at 60 FPS and only while the loop is paced.
bool pacing_vsync_wanted(const PaceInputs *in);

struct PresentPlan {
    bool timed, nosync;
    int subframes; // pictures of this frame: 1, or 2 / 3 at 120 / 180 FPS
    bool present;
    bool skip30; // an odd frame at 30 FPS
    bool render; // render and present the main picture
};

// The decision of one iteration, `now` being the counter after the sound
// drain. With vsync active a loop a whole period late skips presenting,
// yet shows a picture at least every 6 periods.
PresentPlan pacing_plan(const PaceInputs *in, bool vsync_active, uint64_t now, uint64_t next_due,
                        uint64_t last_present, uint64_t period, uint32_t window_frame);

// The statistics of the current second.
struct PaceStats {
    uint64_t start;       // counter at the start of the second
    uint32_t frames;      // emulated frames
    uint32_t presents;    // pictures presented (main and sub-frames)
    uint32_t timed_frames;
    uint64_t cpu_time;    // loop time up to the end of the sound drain, timed frames
    uint64_t draw_time;   // presentation decision to the present call, timed frames
    uint64_t swap_time;   // the present calls
    uint32_t counted;     // presents measured in draw_time and swap_time
};

// The measured cost of one render and present in this second (1 ms before
// any was measured).
uint64_t pacing_present_cost(const PaceStats *stats, uint64_t freq);

// Shows sub-frame `index` (render and present); returns nothing.
typedef void (*SubframeShow)(void *user, int index);

// The sub-frames 1 .. n-1 of a frame whose next period starts at next_due,
// placed between `ref` (the counter at the decision) and next_due by the
// measured cost, so that none pushes the next frame past its due time; the
// rest are skipped once too little time is left. Returns how many were
// shown.
int pacing_subframes(int n, uint64_t period, uint64_t next_due, uint64_t ref,
                     const PaceStats *stats, const PacingClock *clock, SubframeShow show,
                     void *user);

// Waits for next_due: with `fine` (interpolation on, menu closed, focused)
// through wait_until, else a sleep that stops 1 ms early and a spin. Returns
// the due time to go on from: next_due, or the counter when the loop fell
// more than a quarter second behind (it gives up catching up).
uint64_t pacing_wait(uint64_t next_due, bool fine, const PacingClock *clock);
