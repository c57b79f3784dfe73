// The game window's presentation step after each iteration's sound drain:
// the decision (window_pacing.h) carried out on the window's renderer, the
// frame-sequence pictures of --present-out, the present calls with their
// timing, the sub-frames of 120 and 180 FPS, the wait for the next NES
// frame period on the real clock and timer, the statistics line once a
// second, and the --uncapped benchmark line.
#pragma once

#include <stdint.h>

// At window start: the frame period, the "[quarle video]" and "[quarle
// fps]" lines and the timer.
void present_timing_start(void);
// Right before the first iteration: the schedule and the benchmark start.
void present_loop_start(void);
// Closes the timer.
void present_timing_stop(void);

// The performance counter.
uint64_t present_counter(void);
// One emulated frame for the statistics.
void present_count_frame(void);

// One iteration's presentation and pacing, `iteration_start` being the
// counter at its start.
void present_and_pace(bool menu_open, bool unfocused, bool selecting, bool fast,
                      uint64_t iteration_start);

// "window benchmark: ..." on standard output.
void present_benchmark_line(bool audio_device, uint64_t produced, uint64_t queued);
