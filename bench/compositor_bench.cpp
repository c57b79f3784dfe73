// What the picture compositor costs per console frame on its fixture
// cartridge (ten moving objects over a playfield of solid tiles and score
// texts): the frame with the snapshot and its self-check alone, then with
// the composed picture (outlines and shadows), then with the three pictures
// of a 180 FPS frame; and, on a frame held still, the composition with its
// masks rebuilt and a 3x sub-frame alone.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/game_extension.h"
#include "title/compositor.h"
#include "title/subframe.h"

namespace {

bool boot(benchmark::State &state) {
    FILE *f = fopen(QUARLE_COMPOSITOR_FIXTURE, "rb");
    if (!f) {
        state.SkipWithError("cannot open the fixture cartridge");
        return false;
    }
    std::vector<uint8_t> image(1 << 16);
    image.resize(fread(image.data(), 1, image.size(), f));
    fclose(f);
    if (!cart_load_ines(image.data(), (uint32_t)image.size())) {
        state.SkipWithError("the fixture cartridge does not load");
        return false;
    }
    hw_power_on(0);
    run_power_on();
    run_set_native(false);
    if (!game_ext_start()) {
        state.SkipWithError("the game start failed");
        return false;
    }
    return true;
}

void frame(void) {
    game_ext_pre_frame();
    run_frame();
    game_ext_post_frame();
}

// Frames with `pictures` compositions each at `count` sub-frames.
void frames(benchmark::State &state, bool features, int pictures, unsigned count) {
    if (!boot(state)) return;
    compose_set_outlines(features);
    compose_set_shadows(features, 60);
    for (int i = 0; i < 30; i++) frame();
    CompositorStats before;
    compose_get_stats(&before);
    for (auto _ : state) {
        frame();
        for (int p = 0; p < pictures; p++) {
            compose_set_subframe(nullptr, p, count);
            int w = 0, h = 0;
            benchmark::DoNotOptimize(compose_frame(nullptr, &w, &h));
        }
    }
    CompositorStats after;
    compose_get_stats(&after);
    if (after.failed_checks ||
        after.pairs_verified - before.pairs_verified != after.snapshots - before.snapshots)
        state.SkipWithError("the snapshots did not verify");
    compose_set_outlines(false);
    compose_set_shadows(false, 0);
    state.counters["frames/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

// The console alone: interpolation off, so no pairing and no layers.
void BM_FixtureFramesNoSnapshot(benchmark::State &state) {
    if (!boot(state)) return;
    compose_set_interpolation(false);
    for (int i = 0; i < 30; i++) frame();
    for (auto _ : state) frame();
    compose_set_interpolation(true);
    state.counters["frames/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FixtureFramesNoSnapshot)->Unit(benchmark::kMillisecond);

void BM_FixtureFrames(benchmark::State &state) { frames(state, false, 0, 1); }
void BM_ComposeFrame(benchmark::State &state) { frames(state, true, 1, 1); }
void BM_ComposeSubframes3x(benchmark::State &state) { frames(state, true, 3, 3); }
BENCHMARK(BM_FixtureFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeSubframes3x)->Unit(benchmark::kMillisecond);

// compose_frame on one frame, the masks rebuilt every time (a new
// background colour forces it).
void BM_ComposeFrameRebuilt(benchmark::State &state) {
    if (!boot(state)) return;
    compose_set_outlines(true);
    compose_set_shadows(true, 60);
    for (int i = 0; i < 30; i++) frame();
    uint32_t colour = 0x191919;
    for (auto _ : state) {
        compose_set_background(colour ^= 1);
        int w = 0, h = 0;
        benchmark::DoNotOptimize(compose_frame(nullptr, &w, &h));
    }
    compose_set_outlines(false);
    compose_set_shadows(false, 0);
}
BENCHMARK(BM_ComposeFrameRebuilt)->Unit(benchmark::kMillisecond);

// One 768 x 720 sub-frame with outlines and shadows, on one pair.
void BM_Subframe3x(benchmark::State &state) {
    if (!boot(state)) return;
    compose_set_outlines(true);
    compose_set_shadows(true, 60);
    for (int i = 0; i < 30; i++) frame();
    compose_set_subframe(nullptr, 1, 3);
    int w = 0, h = 0;
    compose_frame(nullptr, &w, &h); // publishes the planes into the pair
    for (auto _ : state)
        benchmark::DoNotOptimize(compose_subframe(compose_current_snapshot(),
                                                  compose_look_ahead_snapshot(), 1, 3, &w, &h));
    if (w != 768) state.SkipWithError("no 3x sub-frame");
    compose_set_outlines(false);
    compose_set_shadows(false, 0);
}
BENCHMARK(BM_Subframe3x)->Unit(benchmark::kMillisecond);

} // namespace
