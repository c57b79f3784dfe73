// When interrupts are taken: the poll points of CLI, SEI, PLP, RTI and the
// branches, the NMI edge latch, IRQ acknowledgement; and the three repairs
// of this area: stack wrap inside page 1, a reset outranking a pending NMI,
// and flags from a saved state kept to 0/1.
#include <gtest/gtest.h>

#include "tests/cpu/cpu_case.h"

namespace {

const CpuCase kPollCases[] = {
    // CLI polls with the old i: the IRQ comes one instruction later.
    {.name = "cli_takes_the_irq_after_the_next_instruction",
     .code = {0x58, 0xEA, 0xEA},
     .p = 0x04,
     .steps = 3,
     .irq_from = 0,
     .cycles = "O0200 R0201L O0201 R0202pL "
               "O0202 R0202 W01FD=02 W01FC=02 W01FB=20p RFFFE RFFFFL"},
    // SEI polls with the old i: an IRQ seen there is still taken, with I set
    // in the pushed P.
    {.name = "sei_still_takes_an_irq_it_saw",
     .code = {0x78, 0xEA},
     .steps = 2,
     .irq_from = 0,
     .cycles = "O0200 R0201pL O0201 R0201 W01FD=02 W01FC=01 W01FB=24 RFFFE RFFFFL"},
    {.name = "plp_polls_with_the_old_i",
     .code = {0x28, 0xEA, 0xEA},
     .bytes = {{0x01FD, 0x00}},
     .s = 0xFC,
     .p = 0x04,
     .steps = 3,
     .irq_from = 0,
     .cycles = "O0200 R0201 R01FC R01FDL O0201 R0202pL "
               "O0202 R0202 W01FD=02 W01FC=02 W01FB=20p RFFFE RFFFFL"},
    // RTI pulls P before its last cycle, so that cycle polls with the new i.
    {.name = "rti_polls_with_the_pulled_i",
     .code = {0x40},
     .bytes = {{0x01FB, 0x00}, {0x01FC, 0x00}, {0x01FD, 0x04}},
     .s = 0xFA,
     .p = 0x04,
     .pc = 0x0300,
     .steps = 2,
     .irq_from = 0,
     .cycles = "O0300 R0301 R01FA R01FB R01FC R01FDpL "
               "O0400 R0400 W01FD=04 W01FC=00 W01FB=20p RFFFE RFFFFL"},
    // A taken branch without a page change does not poll on its last cycle.
    {.name = "taken_branch_misses_an_irq_on_its_last_cycle",
     .code = {0xD0, 0x00, 0xEA},
     .steps = 3,
     .irq_from = 2,
     .cycles = "O0200 R0201p R0202L O0202 R0203pL "
               "O0203 R0203 W01FD=02 W01FC=03 W01FB=20p RFFFE RFFFFL"},
    // Across a page, the last poll cannot drop an IRQ seen on the operand.
    {.name = "page_crossing_branch_keeps_an_irq_from_its_operand",
     .code = {0xD0, 0x20},
     .pc = 0x04F0,
     .steps = 2,
     .irq_from = 1,
     .irq_until = 2,
     .cycles = "O04F0 R04F1p R04F2 R0412L O0512 R0512 W01FD=05 W01FC=12 W01FB=20p RFFFE RFFFFL"},
    // The edge is latched: a pulse between two polls is still an NMI.
    {.name = "nmi_pulse_between_polls_is_taken",
     .code = {0xAD, 0x00, 0x30},
     .steps = 2,
     .nmi_rise = 1,
     .nmi_fall = 2,
     .cycles = "O0200 R0201 R0202 R3000pL O0203 R0203 W01FD=02 W01FC=03 W01FB=22p RFFFA RFFFBL"},
    // A line held high is one NMI, not one per instruction.
    {.name = "nmi_line_held_high_is_one_nmi",
     .code = {0xEA},
     .bytes = {{0x9000, 0xEA}, {0x9001, 0xEA}},
     .steps = 4,
     .nmi_rise = 1,
     .cycles = "O0200 R0201pL O0201 R0201 W01FD=02 W01FC=01 W01FB=20p RFFFA RFFFBL "
               "O9000 R9001L O9001 R9002L"},
    // Entry clears the IRQ; with i now set the still-high line is ignored.
    {.name = "irq_entry_acknowledges_a_line_that_stays_high",
     .code = {0xEA},
     .bytes = {{0xA000, 0xEA}},
     .steps = 3,
     .irq_from = 1,
     .cycles = "O0200 R0201pL O0201 R0201 W01FD=02 W01FC=01 W01FB=20p RFFFE RFFFFL OA000 RA001L"},
    // An NMI edge during BRK's vector fetch is taken after one instruction.
    {.name = "nmi_during_the_brk_vector_waits_one_instruction",
     .code = {0x00},
     .bytes = {{0xA000, 0xEA}},
     .steps = 3,
     .nmi_rise = 5,
     .cycles = "O0200 R0201 W01FD=02 W01FC=02 W01FB=30p RFFFE RFFFFL OA000 RA001L "
               "OA001 RA001 W01FA=A0 W01F9=01 W01F8=24 RFFFA RFFFBL"},
};

// The stack wraps inside page 1 in both directions.
const CpuCase kStackWrapCases[] = {
    {.name = "rts_at_s_ff_pulls_from_0100",
     .code = {0x60},
     .bytes = {{0x0100, 0x02}, {0x0101, 0x02}, {0x0200, 0x77}, {0x0201, 0x77}},
     .s = 0xFF,
     .pc = 0x0300,
     .cycles = "O0300 R0301 R01FF R0100 R0101 R0202pL",
     .pc_after = 0x0203,
     .s_after = 0x01},
    {.name = "pla_at_s_ff_pulls_from_0100",
     .code = {0x68},
     .s = 0xFF,
     .cycles = "O0200 R0201 R01FF R0100pL",
     .s_after = 0x00},
    {.name = "rti_at_s_fe_wraps",
     .code = {0x40},
     .bytes = {{0x0100, 0x34}, {0x0101, 0x12}},
     .s = 0xFE,
     .pc = 0x0300,
     .cycles = "O0300 R0301 R01FE R01FF R0100 R0101pL",
     .pc_after = 0x1234,
     .s_after = 0x01},
    {.name = "pha_at_s_00_writes_0100",
     .code = {0x48},
     .a = 0x42,
     .s = 0x00,
     .cycles = "O0200 R0201 W0100=42pL",
     .s_after = 0xFF},
    {.name = "jsr_at_s_00_wraps",
     .code = {0x20, 0x34, 0x12},
     .s = 0x00,
     .cycles = "O0200 R0201 R0100 W0100=02 W01FF=02 R0202pL",
     .s_after = 0xFE},
    {.name = "brk_at_s_01_wraps",
     .code = {0x00},
     .s = 0x01,
     .cycles = "O0200 R0201 W0101=02 W0100=02 W01FF=30p RFFFE RFFFFL",
     .s_after = 0xFE},
};

class CpuPolls : public testing::TestWithParam<CpuCase> {};
class CpuStackWrap : public testing::TestWithParam<CpuCase> {};

TEST_P(CpuPolls, BusSequence) {
    cpu_case_check(GetParam());
}
TEST_P(CpuStackWrap, BusSequence) {
    cpu_case_check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, CpuPolls, testing::ValuesIn(kPollCases), cpu_case_name);
INSTANTIATE_TEST_SUITE_P(Table, CpuStackWrap, testing::ValuesIn(kStackWrapCases), cpu_case_name);

// A state saved in the middle of an NMI-raising frame and a pending reset:
// the reset is performed first and the NMI follows it.
TEST(CpuResetAndNmi, ResetWinsAndTheNmiStaysPending) {
    test_bus_reset();
    test_bus_poke(0xFFFA, {0x00, 0x90, 0x00, 0x80});
    cpu.pc = 0x0200;
    cpu.reset_pending = 1;
    cpu.nmi_edge = 1;
    cpu.nmi_pending = 1;
    cpu_step();
    EXPECT_EQ(test_bus_take_log(), "O0200 R0200 R01FD R01FC R01FBp RFFFC RFFFDL");
    EXPECT_EQ(cpu.pc, 0x8000);
    EXPECT_EQ(cpu.reset_pending, 0);
    EXPECT_EQ(cpu.nmi_pending, 1);
    cpu_step();
    EXPECT_EQ(test_bus_take_log(), "O8000 R8000 W01FA=80 W01F9=00 W01F8=24 RFFFA RFFFBL");
    EXPECT_EQ(cpu.pc, 0x9000);
    EXPECT_EQ(cpu.nmi_pending | cpu.nmi_edge, 0);
}

TEST(CpuStateSection, RoundTripAndFlagsMasked) {
    test_bus_reset();
    cpu.pc = 0xC123;
    cpu.a = 0x11;
    cpu.s = 0xF0;
    cpu.c = 1;
    cpu.n = 1;
    cpu.nmi_edge = 1;
    uint8_t section[CPU_STATE_SIZE];
    cpu_state_save(section);
    EXPECT_EQ(section[19], 0) << "pad byte";

    // A damaged section: every flag byte holds something other than 0/1.
    section[offsetof(CpuState, c)] = 0x03;
    section[offsetof(CpuState, z)] = 0x02;
    section[offsetof(CpuState, i)] = 0xFF;
    section[offsetof(CpuState, d)] = 0x02;
    section[offsetof(CpuState, v)] = 0x80;
    section[offsetof(CpuState, n)] = 0x02;
    memset(&cpu, 0, sizeof cpu);
    ASSERT_TRUE(cpu_state_load(section, sizeof section));
    EXPECT_EQ(cpu.pc, 0xC123);
    EXPECT_EQ(cpu.a, 0x11);
    EXPECT_EQ(cpu.s, 0xF0);
    EXPECT_EQ(cpu.nmi_edge, 1);
    EXPECT_EQ(cpu_p_traced(), 0x05); // c and i: the odd bytes
    EXPECT_EQ(cpu_p_pushed(1), 0x35);

    // A short or long section changes nothing.
    const CpuState before = cpu;
    EXPECT_FALSE(cpu_state_load(section, sizeof section - 1));
    EXPECT_FALSE(cpu_state_load(section, sizeof section + 1));
    EXPECT_EQ(memcmp(&before, &cpu, sizeof cpu), 0);
}

} // namespace
