// The master clock's tick tables: what each tick of a CPU cycle clocks, on
// both regions and every alignment, through the unrolled path and the
// general loop, and the cycles DMA steals.
#include <gtest/gtest.h>

#include <string.h>

#include "console/bus.h"
#include "console/cart.h"
#include "console/machine.h"
#include "tests/bus/fakes.h"

namespace {

// Powers on with every clocked unit switched on, and ends the power-on
// cycle, so that the next hw_cycle_finish runs tick 0 of a fresh cycle.
void start_clock(int pal, uint32_t seed) {
    fake_reset();
    fake_cartridge(nullptr, 0);
    ASSERT_TRUE(hw_set_region(pal));
    fake_power_on(seed);
    cart.cycle_hook_on = 1;
    cart.is_disk_system = 1;
    hw_cycle_start(0x0000, HW_CYCLE_READ);
    fake_logging = true;
}

// One whole CPU cycle, its log from tick 0 to the last tick. `advance`
// ticks are run by hw_advance_ticks between the access's two halves, which
// moves the rest of the cycle off the unrolled path onto the general loop.
std::string one_cycle(int advance = 0) {
    fake_log.clear();
    hw_cycle_finish(0);
    if (advance) hw_advance_ticks(advance);
    hw_cycle_start(0x0000, HW_CYCLE_READ);
    return fake_log;
}

// Per tick: B board clock, N NMI sample, I IRQ sample, 1/2 half-dots,
// A sound step, D disk step (tick order within a letter group as clocked).
const char *const NTSC_CYCLES[4] = {
    "B1A2NI1212D", // align 0: dots start at ticks 0, 4, 8
    "BA21NI2121D", // align 1: ticks 3, 7, 11
    "B2A1NI2121D", // align 2: ticks 2, 6, 10
    "BA12NI1212D", // align 3: ticks 1, 5, 9
};

const char *const PAL_CYCLES[5] = {
    "B1A21NI2121D", // phase 0: dots start at ticks 0, 5, 10, 15
    "BA21NI2121D",  // phase 1: ticks 4, 9, 14
    "BA212NI1212D", // phase 2: ticks 3, 8, 13; the second half of tick 0 after the sound step
    "BA12NI1212D",  // phase 3: ticks 2, 7, 12
    "BA12NI1212D",  // phase 4: ticks 1, 6, 11
};

TEST(TickTable, NtscEveryAlignment) {
    for (int align = 0; align < 4; align++) {
        SCOPED_TRACE(align);
        start_clock(0, (uint32_t)align);
        for (int cycle = 0; cycle < 6; cycle++) EXPECT_EQ(one_cycle(), NTSC_CYCLES[align]);
    }
}

TEST(TickTable, PalPhaseMovesOncePerCycle) {
    for (int seed = 0; seed < 5; seed++) {
        SCOPED_TRACE(seed);
        start_clock(1, (uint32_t)seed);
        // The power-on cycle has ended, so its phase has moved on once.
        for (int cycle = 0; cycle < 10; cycle++)
            EXPECT_EQ(one_cycle(), PAL_CYCLES[(seed + 1 + cycle) % 5]) << "cycle " << cycle;
    }
}

TEST(TickTable, GeneralLoopMatchesUnrolledPath) {
    for (int pal = 0; pal < 2; pal++) {
        for (int seed = 0; seed < 5; seed++) {
            start_clock(pal, (uint32_t)seed);
            std::string unrolled;
            for (int cycle = 0; cycle < 5; cycle++) unrolled += one_cycle();
            start_clock(pal, (uint32_t)seed);
            for (int advance : {1, 2, 7, 11}) {
                SCOPED_TRACE(testing::Message()
                             << "pal " << pal << " seed " << seed << " advance " << advance);
                std::string general;
                start_clock(pal, (uint32_t)seed);
                for (int cycle = 0; cycle < 5; cycle++) general += one_cycle(advance);
                EXPECT_EQ(general, unrolled);
            }
        }
    }
}

TEST(TickTable, AdvanceTicksTurnsSevenIntoNineOnPal) {
    start_clock(1, 0);
    hw_cycle_finish(0);
    EXPECT_EQ(hw.tick, 1);
    hw_advance_ticks(7);
    EXPECT_EQ(hw.tick, 10);
    hw_advance_ticks(2);
    EXPECT_EQ(hw.tick, 12);
    hw_advance_ticks(30); // never past the end of the cycle
    EXPECT_EQ(hw.tick, 16);
    start_clock(0, 0);
    hw_cycle_finish(0);
    hw_advance_ticks(7);
    EXPECT_EQ(hw.tick, 8);
}

TEST(TickTable, UnitsThatAreOffAreNotClocked) {
    start_clock(0, 0);
    cart.cycle_hook_on = 0;
    cart.is_disk_system = 0;
    extra_scanlines.active = 1; // no sound step while an extra scanline runs
    // Alignment 0's cycle without the board clock, sound step and disk step.
    std::string expected;
    for (const char *c = NTSC_CYCLES[0]; *c; c++)
        if (!strchr("BAD", *c)) expected += *c;
    EXPECT_EQ(one_cycle(), expected);
    extra_scanlines.active = 0;
}

TEST(TickTable, NmiSampleTakesThePictureProcessorsOutput) {
    start_clock(0, 0);
    fake.nmi_output = true;
    hw_cycle_finish(0);
    EXPECT_EQ(cpu.nmi_line, 0); // tick 0 samples nothing
    hw_cycle_start(0x0000, HW_CYCLE_READ);
    EXPECT_EQ(cpu.nmi_line, 1);
    EXPECT_EQ(cpu.nmi_edge, 1);
}

TEST(TickTable, IrqSampleFormsTheLine) {
    start_clock(0, 0);
    fake.irq_out = 1;
    hw_cycle_finish(0);
    hw_advance_ticks(3); // ticks 1-3: before the IRQ sample
    EXPECT_FALSE(hw_irq_line());
    hw_advance_ticks(1);
    EXPECT_TRUE(hw_irq_line());
}

// ---- DMA -----------------------------------------------------------------------

TEST(DmaCycles, StolenCyclesAreWholeCycles) {
    start_clock(0, 1);
    hw_cycle_finish(0);
    const uint64_t before = hw.cycles;
    fake.dma_pending = 3;
    fake_log.clear();
    hw_cycle_start(0x8000, HW_CYCLE_READ);
    EXPECT_EQ(hw_dma_stalls, 3u);
    EXPECT_EQ(hw.cycles, before + 3);
    EXPECT_EQ(hw.tick, 0);
    // The rest of the CPU's cycle, then three stolen cycles each with all
    // its ticks, the access of the CPU's cycle after them.
    const std::string cycle = NTSC_CYCLES[1];
    EXPECT_EQ(fake_log, cycle.substr(2) + "S" + cycle + "S" + cycle + "S" + cycle.substr(0, 2) +
                            cycle.substr(2));
    // The next call counts only its own stolen cycles.
    hw_cycle_finish(0);
    hw_cycle_start(0x8001, HW_CYCLE_READ);
    EXPECT_EQ(hw_dma_stalls, 0u);
}

TEST(DmaCycles, OnlyReadCyclesAreHalted) {
    start_clock(0, 0);
    fake.dma_pending = 1;
    hw_cycle_finish(0);
    hw_cycle_start(0x0200, HW_CYCLE_WRITE);
    EXPECT_EQ(hw_dma_stalls, 0u);
    hw_cycle_finish(0);
    hw_cycle_start(0x0200, HW_CYCLE_IDLE);
    EXPECT_EQ(hw_dma_stalls, 0u);
    hw_cycle_finish(0);
    hw_cycle_start(0x0200, HW_CYCLE_READ);
    EXPECT_EQ(hw_dma_stalls, 1u);
}

TEST(DmaCycles, PalWaitsForTheNextOpcodeFetch) {
    start_clock(1, 0);
    fake.dma_pending = 2;
    hw_cycle_finish(0);
    hw_cycle_start(0x0200, HW_CYCLE_READ);
    EXPECT_EQ(hw_dma_stalls, 0u);
    hw_cycle_finish(0);
    hw_cycle_start(0x8000, HW_CYCLE_OPCODE);
    EXPECT_EQ(hw_dma_stalls, 2u);
}

// Every CPU cycle moves the PAL phase once, the stolen ones too: over any
// five cycles the picture processor gets exactly sixteen dots.
TEST(DmaCycles, PalStolenCyclesKeepThePictureProcessorInStep) {
    start_clock(1, 3);
    const uint8_t phase = region.phase;
    const uint64_t dots = fake.dots, cycles = hw.cycles;
    fake.dma_pending = 4;
    hw_cycle_finish(0);
    hw_cycle_start(0x8000, HW_CYCLE_OPCODE); // 1 + 4 stolen = 5 cycles
    EXPECT_EQ(hw.cycles - cycles, 5u);
    EXPECT_EQ(region.phase, phase);
    EXPECT_EQ(fake.dots - dots, 16u);
}

// The DMA unit's bookkeeping (the end of an implicit abort) runs at the end
// of every cycle, stolen ones too, before the next cycle's sound step: what
// that sound step requests is still standing at the DMA check that follows.
TEST(DmaCycles, BookkeepingAtEveryCycleEndBeforeTheSoundStep) {
    start_clock(0, 0);
    fake.log_settles = true;
    fake.dma_pending = 2;
    fake_log.clear();
    hw_cycle_finish(0);
    hw_cycle_start(0x8000, HW_CYCLE_READ);
    hw_cycle_finish(1);
    const std::string cycle = NTSC_CYCLES[0], tick0 = "B1A";
    // finish and the CPU's cycle, two stolen cycles, the finish of the access
    EXPECT_EQ(fake_log, "X" + cycle + "SX" + cycle + "SX" + cycle + "X" + tick0);
}

TEST(DmaCycles, StolenCyclesAreTraced) {
    start_clock(0, 0);
    cyc_trace_enabled = 1;
    cyc_trace_cycle = 0;
    fake.dma_pending = 2;
    hw_cycle_start(0x8000, HW_CYCLE_READ);
    hw_cycle_finish(1);
    cyc_trace_enabled = 0;
    EXPECT_EQ(cyc_trace_cycle, 3u);
}

} // namespace
