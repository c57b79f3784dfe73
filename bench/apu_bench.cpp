// One sound-processor step per CPU cycle: about 1.79 million a second must
// fit easily beside the rest of the machine.
#include <benchmark/benchmark.h>

#include "console/apu.h"
#include "console/host_interface.h"
#include "fake_machine.h"

namespace {

void setup_music(bool audio) {
    fake::power_on();
    cyc_trace_enabled = 0;
    apu_audio_init(audio, 48000);
    // $4015 goes first because a length load is dropped while its channel is disabled; 0x0F
    // enables both pulses, the triangle and the noise, and leaves the DMC (bit 4) off.
    static const uint16_t regs[][2] = {{0x4015, 0x0F}, {0x4000, 0x9A}, {0x4002, 0x80},
                                       {0x4003, 0x21}, {0x4004, 0x5F}, {0x4006, 0x40},
                                       {0x4007, 0x02}, {0x4008, 0x81}, {0x400A, 0x60},
                                       {0x400B, 0x01}, {0x400C, 0x04}, {0x400F, 0x30}};
    for (const auto &r : regs) apu_write(r[0], (uint8_t)r[1]);
}

void BM_ApuCycle(benchmark::State &state) {
    setup_music(state.range(0) != 0);
    int16_t drain[1024];
    for (auto _ : state) {
        for (int i = 0; i < 1024; i++) apu_cycle();
        // Draining happens inside the timed loop, so its cost counts in the result.
        while (apu_audio_read(drain, 1024) > 0) {
        }
    }
    // One item is one apu_cycle call, so the rate reads as CPU cycles per second.
    state.SetItemsProcessed(state.iterations() * 1024);
    apu_audio_init(false, 0);
}
BENCHMARK(BM_ApuCycle)->Arg(0)->Arg(1)->ArgName("audio");

} // namespace
