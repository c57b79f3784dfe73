// Whole-console frames per second on the interpreter with a test ROM that
// keeps drawing its screen: the CPU, bus, master clock, board, sound and
// picture processors all real. Also forced onto the picture processor's full
// stepping path, to show what the quiet and steady paths are worth, and with
// the sound output on, as the player runs; and a test ROM that runs with the
// picture off for most frames (the quiet runs), on both paths.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/ppu.h"

namespace {

const char *const kRenderingRom = QUARLE_TESTROMS_DIR "/sprite_hit_tests_2005.10.05/01.basics.nes";
const char *const kBlankRom = QUARLE_TESTROMS_DIR "/instr_test-v5/all_instrs.nes";

bool boot(benchmark::State &state, const char *rom, int sample_rate) {
    FILE *f = fopen(rom, "rb");
    if (!f) {
        state.SkipWithError("cannot open the test ROM");
        return false;
    }
    std::vector<uint8_t> image(1 << 20);
    image.resize(fread(image.data(), 1, image.size(), f));
    fclose(f);
    if (!cart_load_ines(image.data(), (uint32_t)image.size())) {
        state.SkipWithError("the test ROM does not load");
        return false;
    }
    hw_audio_init(sample_rate);
    hw_power_on(0);
    run_power_on();
    run_set_native(false);
    for (int i = 0; i < 120; i++) run_frame(); // past the start (for the first, its result screen)
    return true;
}

void frames(benchmark::State &state, const char *rom, bool full_path, int sample_rate) {
    if (!boot(state, rom, sample_rate)) return;
    ppu_force_full_path(full_path);
    int16_t drain[4096];
    for (auto _ : state) {
        run_frame();
        while (hw_audio_read(drain, 4096) > 0) {
        }
    }
    ppu_force_full_path(false);
    hw_audio_init(0);
    state.counters["frames/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_RenderingRomFrames(benchmark::State &state) { frames(state, kRenderingRom, false, 0); }
void BM_RenderingRomFramesFullPath(benchmark::State &state) { frames(state, kRenderingRom, true, 0); }
void BM_RenderingRomFramesAudio(benchmark::State &state) { frames(state, kRenderingRom, false, 48000); }
void BM_BlankRomFrames(benchmark::State &state) { frames(state, kBlankRom, false, 0); }
void BM_BlankRomFramesFullPath(benchmark::State &state) { frames(state, kBlankRom, true, 0); }
BENCHMARK(BM_RenderingRomFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderingRomFramesFullPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderingRomFramesAudio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlankRomFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlankRomFramesFullPath)->Unit(benchmark::kMillisecond);

} // namespace
