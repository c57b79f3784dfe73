// Compiled code over several instructions: it runs straight through loops,
// jumps and returns inside compiled pages, takes interrupts as the
// interpreter does, and hands back to the host exactly where the host must
// decide: at the frame's end, with a hook armed, after a store that may
// switch PRG banks, when control leaves compiled code, and on a jam.
#include <gtest/gtest.h>

#include <string.h>

#include "console/cpu.h"
#include "kit/sdk/runner/cyc/cyc_nubrix.h"
#include "tests/recompiler/case_bus.h"
#include "tests/recompiler/case_image.h"

namespace {

void start_at(uint16_t pc) {
    case_bus_reset();
    memset(&cpu, 0, sizeof cpu);
    cpu.s = 0xFD;
    cpu.pc = pc;
    cyc_cpu_ram_read_policy = nullptr;
    cyc_cpu_rts_observer = nullptr;
}

// Steps as the host's dispatcher does until the frame is over, the CPU jams
// or `max_steps` steps ran; native_calls counts the calls into compiled code.
void run_until_done(bool native, int max_steps, int *native_calls) {
    for (int step = 0; step < max_steps && !hw_frame_done && !cpu.jammed; step++) {
        if (native && cyc_nubrix_has_native(cpu.pc)) {
            cyc_nubrix_run_native();
            ++*native_calls;
        } else {
            cpu_step();
        }
    }
}

struct Run {
    std::string log;
    CpuState cpu;
    int native_calls;
};

template <typename Prepare>
Run run(bool native, Prepare prepare, int max_steps = 100000) {
    prepare();
    Run out{"", {}, 0};
    run_until_done(native, max_steps, &out.native_calls);
    out.log = case_bus_log_text(case_bus.log);
    out.cpu = cpu;
    return out;
}

template <typename Prepare>
void expect_same_as_interpreter(Prepare prepare, int expected_native_calls) {
    const Run interpreted = run(false, prepare);
    const Run compiled = run(true, prepare);
    EXPECT_EQ(compiled.log, interpreted.log);
    EXPECT_EQ(memcmp(&compiled.cpu, &interpreted.cpu, sizeof(CpuState)), 0);
    EXPECT_EQ(compiled.native_calls, expected_native_calls);
    EXPECT_EQ(case_bus.rom_mismatches, 0);
}

TEST(ProgramRun, ALoopRunsInOneCallUntilTheFrameEnds) {
    expect_same_as_interpreter(
        [] {
            start_at(PROGRAM_LOOP);
            case_bus.frame_done_at = 1000;
        },
        1);
}

TEST(ProgramRun, AnNmiInsideALoopIsTakenWithoutLeavingCompiledCode) {
    // The NMI vector of the slot banks leads back into the loop.
    for (int64_t at : {3, 4, 5, 6, 100, 101, 102}) {
        SCOPED_TRACE(at);
        expect_same_as_interpreter(
            [at] {
                start_at(PROGRAM_LOOP);
                case_bus.nmi_rise = at;
                case_bus.frame_done_at = 300;
            },
            1);
    }
}

TEST(ProgramRun, ReturnsAfterAStoreThatMaySwitchBanks) {
    start_at(PROGRAM_STORES);
    cyc_nubrix_run_native();
    EXPECT_EQ(cpu.pc, PROGRAM_STORES + 6); // after STA $4020, before the NOP
    // An indexed store hands back only once it reaches $4020.
    start_at(PROGRAM_INDEXED);
    cpu.x = 0x2E;
    cyc_nubrix_run_native();
    EXPECT_EQ(cpu.pc, PROGRAM_INDEXED + 3);
    EXPECT_EQ(cpu.x, 0x30); // $401E and $401F did not stop it; $4020 did
    expect_same_as_interpreter(
        [] {
            start_at(PROGRAM_INDEXED);
            cpu.x = 0x20;
            case_bus.frame_done_at = 400;
        },
        // Ten cycles a round: the first call runs up to the store at $4020,
        // then every store from $4021 on ends a call, 24 more until the frame
        // ends in the round of X = $48.
        25);
}

TEST(ProgramRun, LeavesForCodeOutsideCompiledPages) {
    start_at(PROGRAM_TO_RAM);
    cyc_nubrix_run_native();
    EXPECT_EQ(cpu.pc, 0x0300);
    EXPECT_FALSE(cyc_nubrix_has_native(0x0300));
    // An RTS into compiled code goes on there.
    expect_same_as_interpreter(
        [] {
            start_at(PROGRAM_RETURN);
            case_bus.low[0x1FE] = (PROGRAM_LOOP - 1) & 0xFF;
            case_bus.low[0x1FF] = (PROGRAM_LOOP - 1) >> 8;
            case_bus.frame_done_at = 200;
        },
        1);
}

TEST(ProgramRun, AJamEndsTheCallWithTheCpuJammed) {
    expect_same_as_interpreter(
        [] {
            start_at(PROGRAM_COUNT);
            cpu.x = 10;
        },
        1);
    EXPECT_TRUE(cpu.jammed);
    EXPECT_EQ(cpu.pc, PROGRAM_COUNT + 3);
}

TEST(ProgramRun, AnArmedHookOrAnEndedFrameAllowsOneInstruction) {
    for (bool hook : {false, true}) {
        start_at(PROGRAM_LOOP);
        if (hook) cyc_hooks_armed = 1;
        else hw_frame_done = 1;
        cyc_nubrix_run_native();
        EXPECT_EQ(cpu.pc, PROGRAM_LOOP + 3);
        cyc_hooks_armed = 0;
    }
}

TEST(ProgramRun, AnInstructionReachingIntoTheNextPageNeedsItsBankThere) {
    start_at(PROGRAM_CROSSING);
    EXPECT_TRUE(cyc_nubrix_has_native(PROGRAM_CROSSING));
    case_bus.bank_at[7] = 1;
    EXPECT_FALSE(cyc_nubrix_has_native(PROGRAM_CROSSING));
    case_bus.bank_at[7] = 0;
    cpu.a = 0x77;
    hw_frame_done = 1;
    cyc_nubrix_run_native();
    EXPECT_EQ(cpu.a, case_image()[0]); // the operand is bank 0's first byte
    EXPECT_EQ(cpu.pc, 0xF001);
    EXPECT_EQ(case_bus.rom_mismatches, 0);
}

TEST(ProgramRun, NothingRunsInABankOtherThanTheCompiledOne) {
    start_at(PROGRAM_LOOP);
    EXPECT_TRUE(cyc_nubrix_has_native(PROGRAM_LOOP));
    case_bus.bank_at[6] = 0;
    EXPECT_FALSE(cyc_nubrix_has_native(PROGRAM_LOOP));
    EXPECT_FALSE(cyc_nubrix_has_native(PROGRAM_LOOP + 1)); // not an instruction start
}

} // namespace
