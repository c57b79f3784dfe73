// Whole-console frames as the player runs them with the sound output on: the
// interpreter, 48 kHz, the ring drained after every frame. Shared by the
// benchmarks that time boards doing work of their own every cycle.
#pragma once

#include <benchmark/benchmark.h>
#include <stdint.h>

#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"

inline bool start_with_audio(benchmark::State &state, const std::vector<uint8_t> &image) {
    if (image.empty() || !cart_load_ines(image.data(), (uint32_t)image.size())) {
        state.SkipWithError("the image does not load");
        return false;
    }
    hw_audio_init(48000);
    hw_power_on(0);
    run_power_on();
    run_set_native(false);
    return true;
}

// One frame, then the ring emptied as the player's output would.
inline void frame_with_audio(void) {
    int16_t drain[4096];
    run_frame();
    while (hw_audio_read(drain, 4096) > 0) {
    }
}

// The timed loop, then the sound output off again and the rate counter.
inline void audio_frames(benchmark::State &state) {
    for (auto _ : state) frame_with_audio();
    hw_audio_init(0);
    state.counters["frames/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
