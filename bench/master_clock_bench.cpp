// CPU cycles per second through hw_cycle_start / access / hw_cycle_finish,
// with the chips stood in for by the test fakes (which do almost nothing
// while their log is off).
#include <benchmark/benchmark.h>

#include "console/bus.h"
#include "console/machine.h"
#include "tests/bus/fakes.h"

namespace {

void power_on(int pal, uint32_t seed) {
    fake_reset();
    fake_cartridge(nullptr, 0);
    hw_set_region(pal);
    fake_power_on(seed);
}

// A RAM read cycle after another: the unrolled NTSC path (PAL: the loop).
void BM_ReadCycles(benchmark::State &state) {
    power_on((int)state.range(0), 1);
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) {
            hw_cycle_start(0x0010, HW_CYCLE_READ);
            benchmark::DoNotOptimize(hw_read(0x0010));
            hw_cycle_finish(0);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadCycles)->Arg(0)->Arg(1)->ArgName("pal");

// Cycles with a picture-processor register access in the middle: the rest
// of each cycle runs on the general loop.
void BM_CyclesWithAdvance(benchmark::State &state) {
    power_on(0, 1);
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) {
            hw_cycle_start(0x2002, HW_CYCLE_READ);
            hw_advance_ticks(7);
            benchmark::DoNotOptimize(hw_read(0x2002));
            hw_cycle_finish(0);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CyclesWithAdvance);

} // namespace
