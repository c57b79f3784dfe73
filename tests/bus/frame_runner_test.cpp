// The frame runner and the step dispatcher, on the small 6502 of the fakes.
#include <gtest/gtest.h>

#include "console/bus.h"
#include "console/cart.h"
#include "console/cpu.h"
#include "console/event_ring.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "tests/bus/fakes.h"

namespace {

// $8000: LDA #$05; STA $0200; INC $0201; JMP $8005
const uint8_t PROGRAM[] = {0xA9, 0x05, 0x8D, 0x00, 0x02, 0xEE, 0x01, 0x02, 0x4C, 0x05, 0x80};

int native_calls, native_spend;
bool native_claims(uint16_t pc) {
    return pc == 0x8005;
}
// Spends native_spend read cycles and leaves pc at $8005, so the address is claimed again on the
// next step. A spend of 0 is a call without progress.
void native_run_spending(void) {
    native_calls++;
    for (int i = 0; i < native_spend; i++) {
        hw_cycle_start(0x8005, HW_CYCLE_READ);
        hw_read(0x8005);
        hw_cycle_finish(0);
    }
}

class FrameRunner : public testing::Test {
  protected:
    // The order matters: fake_reset zeroes the knobs, so frame_dots is set after it, and a
    // frame_dots of 0 would let run_frame go on without a frame end. The cartridge must be in
    // place before power-on, as the reset reads its vector from it.
    void SetUp() override {
        fake_reset();
        fake_cartridge(PROGRAM, sizeof PROGRAM);
        ASSERT_TRUE(hw_set_region(0));
        fake_power_on(0);
        fake.frame_dots = 3000;
        native_calls = 0;
        native_spend = 0;
        hw_prg_modified = 0;
        hw_observe_line = -1;
        run_set_native(true);
    }
    // The slots, callbacks and logs are globals that outlive the fixture, so a test that sets them
    // would otherwise change the next one.
    void TearDown() override {
        run_native_slots = {};
        run_hook_site_slots = {};
        run_set_observer(nullptr);
        run_set_miss_log(nullptr);
        run_set_ram_code_log(nullptr, nullptr);
        hw_observe_line = -1;
        hw_prg_modified = 0;
        cyc_hooks_armed = 0;
    }
};

TEST_F(FrameRunner, FramesEndOnThePictureProcessorsSignal) {
    const uint32_t frame = event_ring_frame;
    run_frame();
    EXPECT_EQ(hw_frame_end_hit, 1);
    EXPECT_EQ(event_ring_frame, frame + 1);
    EXPECT_EQ(hw.ram[0x200], 0x05);
    const uint8_t counted = hw.ram[0x201];
    run_frame();
    // The loop takes 6 + 3 = 9 cycles, so a frame of 1000 cycles adds about 111. That is under
    // 256, so the 8-bit difference cannot wrap round to zero.
    EXPECT_GT((uint8_t)(hw.ram[0x201] - counted), 0);
    // 3000 dots are 1000 CPU cycles: a frame ends within one instruction of that.
    EXPECT_GE(hw.cycles, 2000u);
    EXPECT_LE(hw.cycles, 2010u);
}

TEST_F(FrameRunner, JammedCpuStillEndsFrames) {
    run_frame();
    cpu.jammed = 1;
    const int steps = fake.steps;
    run_frame();
    run_frame();
    EXPECT_EQ(fake.steps, steps);
    // Two frames of about 1000 cycles each; the slack covers where the frame edges fall.
    EXPECT_GE(fake.jam_cycles, 1990); // one $FFFF read per step
    EXPECT_EQ(event_ring_frame, 3u);
}

TEST_F(FrameRunner, NativeCodeRunsWhereTheModuleHasIt) {
    native_spend = 6;
    run_native_slots = {native_claims, native_run_spending};
    run_frame();
    EXPECT_GT(native_calls, 0);
    EXPECT_EQ(run_cycle_totals()->native, (uint64_t)native_calls * 6);
}

// Each half blocks native code by one means alone: first the modified flag with native code on,
// then the switch with the flag clear.
TEST_F(FrameRunner, ModifiedPrgKeepsStepsOffNativeCode) {
    native_spend = 6;
    run_native_slots = {native_claims, native_run_spending};
    hw_prg_modified = 1;
    run_frame();
    EXPECT_EQ(native_calls, 0);
    run_set_native(false);
    hw_prg_modified = 0;
    run_frame();
    EXPECT_EQ(native_calls, 0);
}

// A module that claims an address and then does nothing must not stall the
// frame: the interpreter takes the step.
TEST_F(FrameRunner, NativeCallWithoutProgressFallsBackToTheInterpreter) {
    native_spend = 0;
    run_native_slots = {native_claims, native_run_spending};
    run_frame();
    run_frame();
    // The module was asked and called, yet no cycles were booked to it.
    EXPECT_GT(native_calls, 0);
    EXPECT_EQ(run_cycle_totals()->native, 0u);
    EXPECT_EQ(event_ring_frame, 2u);
}

int observed;
void count_observation(void) {
    observed++;
}

TEST_F(FrameRunner, ObserveLineCallsTheObserverOnceAndTheFrameStillEnds) {
    observed = 0;
    run_set_observer(count_observation);
    hw_observe_line = 4; // dot 1364 of the fake's 3000-dot frame
    run_frame();
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(hw_frame_end_hit, 1);
    EXPECT_EQ(hw_observe_hit, 0);
    EXPECT_GE(hw.cycles, 990u);
    run_frame();
    EXPECT_EQ(observed, 2);
}

// The host's hook sites: one armed at $8005 whose plug-in handles nothing.
int dispatches, steps_at_dispatch;
bool site_armed(uint16_t pc) {
    // cyc_hook_passed holds an address to let through, or -1 for none. The cast to a signed 32-bit
    // value keeps -1 from matching a 16-bit pc.
    return pc == 0x8005 && (int32_t)pc != cyc_hook_passed;
}
void site_dispatch(uint16_t) {
    dispatches++;
    EXPECT_GT(fake.steps, steps_at_dispatch); // a step ran since the last dispatch
    steps_at_dispatch = fake.steps;
}
int site_events, call_events;
void record_site_events(void) {
    site_events++;
}
void flush_call_events(void) {
    call_events++;
}

TEST_F(FrameRunner, HookSiteIsNotDispatchedAgainAtOnce) {
    dispatches = 0;
    // Starting at -1 lets the first dispatch pass the strict comparison even if no step has run
    // yet.
    steps_at_dispatch = -1;
    site_events = call_events = 0;
    run_hook_site_slots = {site_armed, site_dispatch, record_site_events, flush_call_events};
    cyc_hooks_armed = 1;
    run_frame();
    EXPECT_GT(dispatches, 10);
    // Both event slots are called once for the frame, however many times the site was dispatched.
    EXPECT_EQ(site_events, 1);
    EXPECT_EQ(call_events, 1);
    EXPECT_EQ(cyc_hook_passed, -1);
}

TEST_F(FrameRunner, CycleTotalsAndLogs) {
    // The three tables take over 3 MB together, too much for many stacks. Being static they keep
    // their contents, hence the clearing.
    static uint32_t misses[8 * 32768];
    static uint32_t ram_counts[65536];
    static uint8_t opcodes[65536 * 32];
    memset(misses, 0, sizeof misses);
    memset(ram_counts, 0, sizeof ram_counts);
    memset(opcodes, 0, sizeof opcodes);
    EXPECT_EQ(miss_log_slot_count(), 8u * 32768u);
    run_set_miss_log(misses);
    run_set_ram_code_log(ram_counts, opcodes);
    // Taken as a copy, because later frames could change the record behind the pointer.
    const RunCycleTotals before = *run_cycle_totals();
    run_frame();
    const RunCycleTotals *after = run_cycle_totals();
    EXPECT_GT(after->interp_prg_rom, before.interp_prg_rom);
    EXPECT_EQ(after->interp_ram, before.interp_ram);
    EXPECT_GT(misses[0x0005], 10u); // bank 0, $8005
    // The LDA at $8000 runs once; the jump goes back to $8005.
    EXPECT_EQ(misses[0x0000], 1u);

    // Code in RAM: $0300 NOP; NOP; JMP $0300.
    const uint8_t ram_code[] = {0xEA, 0xEA, 0x4C, 0x00, 0x03};
    memcpy(&hw.ram[0x300], ram_code, sizeof ram_code);
    cpu.pc = 0x0300;
    run_frame();
    EXPECT_GT(run_cycle_totals()->interp_ram, 0u);
    EXPECT_GT(ram_counts[0x0300], 10u);
    // Equal only when the frame ends after a whole pass of the 7-cycle loop. Another frame length
    // or program could leave the two counts one apart.
    EXPECT_EQ(ram_counts[0x0300], ram_counts[0x0302]);
    // Each address has 32 bytes, one bit per opcode: 0xEA sets bit 2 of byte 29 and 0x4C sets bit
    // 4 of byte 9.
    EXPECT_EQ(opcodes[0x0300 * 32 + (0xEA >> 3)], 1u << (0xEA & 7));
    EXPECT_EQ(opcodes[0x0302 * 32 + (0x4C >> 3)], 1u << (0x4C & 7));

    uint32_t bank;
    uint16_t address;
    // A slot is bank * 32768 plus the offset from $8000, so 0x1234 in bank 3 comes back as $9234.
    miss_log_slot_address(3 * 32768 + 0x1234, &bank, &address);
    EXPECT_EQ(bank, 3u);
    EXPECT_EQ(address, 0x9234);

    // A new power-on starts the totals again with the cycle count.
    fake_power_on(0);
    EXPECT_EQ(run_cycle_totals()->interp_prg_rom, 0u);
    EXPECT_EQ(run_cycle_totals()->interp_ram, 0u);
}

TEST_F(FrameRunner, Snapshot) {
    run_frame();
    cpu.n = 1;
    cpu.c = 1;
    cpu.nmi_pending = 1;
    CpuSnapshot snapshot;
    cpu_snapshot(&snapshot);
    EXPECT_EQ(snapshot.pc, cpu.pc);
    EXPECT_EQ(snapshot.a, cpu.a);
    EXPECT_EQ(snapshot.s, cpu.s);
    // Z stays clear because the last INC result is around 110. The exact match also means that
    // bits 4 and 5 read as 0 here.
    EXPECT_EQ(snapshot.p, 0x80 | 0x04 | 0x01); // N, I from the reset, C
    EXPECT_EQ(snapshot.nmi_pending, 1);
    EXPECT_EQ(snapshot.irq_pending, 0);
}

} // namespace
