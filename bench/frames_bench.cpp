// Emulated frames per second on the interpreter: a loop of common
// instructions in PRG ROM, run frame after frame through run_frame.
#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "tests/bus/fakes.h"

namespace {

// A copy loop over a table in ROM with a running sum, a subroutine with
// shifts and a frame counter:
//   8000 LDX #0 / 8002 LDA $8100,X / STA $0300,X / CLC / ADC $40 / STA $40
//   800D JSR $8030 / INX / BNE $8002 / INC $41 / JMP $8000
//   8030 LDA $40 / LSR A / ROL $42 / RTS
const uint8_t PROGRAM[] = {0xA2, 0x00, 0xBD, 0x00, 0x81, 0x9D, 0x00, 0x03, 0x18, 0x65, 0x40, 0x85,
                           0x40, 0x20, 0x30, 0x80, 0xE8, 0xD0, 0xEF, 0xE6, 0x41, 0x4C, 0x00, 0x80};
const uint8_t SUBROUTINE[] = {0xA5, 0x40, 0x4A, 0x26, 0x42, 0x60};

void BM_InterpreterFrames(benchmark::State &state) {
    uint8_t prg[0x200];
    memset(prg, 0xEA, sizeof prg);
    memcpy(prg, PROGRAM, sizeof PROGRAM);
    memcpy(prg + 0x30, SUBROUTINE, sizeof SUBROUTINE);
    for (int i = 0; i < 256; i++) prg[0x100 + i] = (uint8_t)(i * 7);
    const std::vector<uint8_t> image = fake_nrom_image(prg, sizeof prg);
    fake_reset();
    if (!cart_load_ines(image.data(), (uint32_t)image.size())) {
        state.SkipWithError("the benchmark's image does not load");
        return;
    }
    hw_set_region((int)state.range(0));
    hw_power_on(0);
    run_power_on();
    run_set_native(false);
    fake.frame_dots = state.range(0) ? 341 * 312 : 341 * 262;
    for (auto _ : state) run_frame();
    state.SetItemsProcessed(state.iterations());
    state.counters["cpu_cycles_per_frame"] =
        benchmark::Counter((double)hw.cycles / (double)state.iterations());
}
BENCHMARK(BM_InterpreterFrames)->Arg(0)->Arg(1)->ArgName("pal")->Unit(benchmark::kMicrosecond);

} // namespace
