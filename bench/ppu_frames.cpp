// Picture-processor frames per second on the fake master clock of the unit
// tests (no CPU): a rendered screen and a blank one, on the normal paths and
// forced onto the full path, and the rendered screen with the presentation
// layers on (the background layer and sprite classes).
#include <benchmark/benchmark.h>
#include <string.h>

#include "console/ppu_state.h"
#include "host/presentation_layers.h"
#include "tests/ppu/fake_machine.h"

static void setup(bool rendering) {
    fake_power_on(0, false);
    uint32_t s = 12345;
    for (uint8_t &b : fake_chr) b = (uint8_t)((s = s * 1103515245 + 12345) >> 16);
    for (int i = 0; i < 2048; i++) ppu.ciram[i] = (uint8_t)((s = s * 1103515245 + 12345) >> 16);
    for (int i = 0; i < 256; i++) ppu.oam[i] = (uint8_t)((s = s * 1103515245 + 12345) >> 16);
    fake_run_to(241, 10);
    fake_cpu_write(0x2001, rendering ? 0x1E : 0x00);
}

static int class_of_slot(int slot, const uint8_t *, void *) { return slot; }

// With layers, every sprite slot is classified through $2004 stores.
static void layers_on(bool on) {
    background_layer_enable(on);
    sprite_class_set_callback(on ? class_of_slot : nullptr, nullptr);
    if (!on) return;
    fake_cpu_write(0x2001, 0x00);
    fake_cpu_write(0x2003, 0);
    for (int i = 0; i < 256; i++) fake_cpu_write(0x2004, ppu.oam[i]);
    fake_cpu_write(0x2001, 0x1E);
}

static void frames(benchmark::State &state, bool rendering, bool full, bool layers = false) {
    setup(rendering);
    if (layers) layers_on(true);
    ppu_force_full_path(full);
    for (auto _ : state) fake_run_frame();
    ppu_force_full_path(false);
    if (layers) layers_on(false);
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

static void BM_PpuRendered(benchmark::State &state) { frames(state, true, false); }
static void BM_PpuRenderedLayers(benchmark::State &state) { frames(state, true, false, true); }
static void BM_PpuRenderedLayersFullPath(benchmark::State &state) { frames(state, true, true, true); }
static void BM_PpuRenderedFullPath(benchmark::State &state) { frames(state, true, true); }
static void BM_PpuBlank(benchmark::State &state) { frames(state, false, false); }
static void BM_PpuBlankFullPath(benchmark::State &state) { frames(state, false, true); }
BENCHMARK(BM_PpuRendered);
BENCHMARK(BM_PpuRenderedLayers);
BENCHMARK(BM_PpuRenderedLayersFullPath);
BENCHMARK(BM_PpuRenderedFullPath);
BENCHMARK(BM_PpuBlank);
BENCHMARK(BM_PpuBlankFullPath);
