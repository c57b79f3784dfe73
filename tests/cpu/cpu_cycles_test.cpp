// Bus-cycle sequences: every addressing mode as read, write and
// read-modify-write, branches, the stack and control instructions, interrupt
// entry, JAM and the unstable high-byte stores. Each row is one run of the
// CPU and the exact list of cycles it must put on the bus (see
// test_bus_take_log for the notation).
#include <gtest/gtest.h>

#include "tests/cpu/cpu_case.h"

namespace {

// Cycles count from 0 at the first opcode fetch, also for irq_from, nmi_rise and stall_at: BRK
// pushes P in cycle 4, so nmi_rise = 4 still gets the NMI vector and 5 is too late.
// bne_taken_page_back adds $80, or -128, to $0402 for $0382, and reads the unfixed $0482 first.
// jsr pushes $0202, its own last byte; rts adds 1 to what it pulls. In shx_absy_cross H + 1 is
// $13, and $21 AND $13 = $01 gives both the value and the high byte of $0103.
const CpuCase kCases[] = {
    // Implied, accumulator, immediate: one read of the next byte.
    {.name = "nop_implied", .code = {0xEA}, .cycles = "O0200 R0201pL", .pc_after = 0x0201},
    {.name = "asl_accumulator", .code = {0x0A}, .cycles = "O0200 R0201pL", .pc_after = 0x0201},
    {.name = "lda_immediate", .code = {0xA9, 0x42}, .cycles = "O0200 R0201pL", .pc_after = 0x0202},

    // Zero page.
    {.name = "lda_zp", .code = {0xA5, 0x10}, .cycles = "O0200 R0201 R0010pL"},
    {.name = "sta_zp", .code = {0x85, 0x10}, .a = 0x42, .cycles = "O0200 R0201 W0010=42pL"},
    {.name = "inc_zp_writes_old_then_new",
     .code = {0xE6, 0x10},
     .bytes = {{0x0010, 0x05}},
     .cycles = "O0200 R0201 R0010 W0010=05 W0010=06pL"},

    // Zero page indexed: a dummy read of the base, the sum wraps in page 0.
    {.name = "lda_zpx_wraps",
     .code = {0xB5, 0xF0},
     .x = 0x20,
     .cycles = "O0200 R0201 R00F0 R0010pL"},
    {.name = "sta_zpx",
     .code = {0x95, 0xF0},
     .a = 0x42,
     .x = 0x20,
     .cycles = "O0200 R0201 R00F0 W0010=42pL"},
    {.name = "dec_zpx",
     .code = {0xD6, 0xF0},
     .bytes = {{0x0010, 0x05}},
     .x = 0x20,
     .cycles = "O0200 R0201 R00F0 R0010 W0010=05 W0010=04pL"},
    {.name = "ldx_zpy", .code = {0xB6, 0xF0}, .y = 0x20, .cycles = "O0200 R0201 R00F0 R0010pL"},
    {.name = "stx_zpy",
     .code = {0x96, 0xF0},
     .x = 0x42,
     .y = 0x20,
     .cycles = "O0200 R0201 R00F0 W0010=42pL"},

    // Absolute.
    {.name = "lda_abs",
     .code = {0xAD, 0x34, 0x12},
     .cycles = "O0200 R0201 R0202 R1234pL",
     .pc_after = 0x0203},
    {.name = "sta_abs",
     .code = {0x8D, 0x34, 0x12},
     .a = 0x42,
     .cycles = "O0200 R0201 R0202 W1234=42pL"},
    {.name = "rol_abs",
     .code = {0x2E, 0x34, 0x12},
     .bytes = {{0x1234, 0x81}},
     .cycles = "O0200 R0201 R0202 R1234 W1234=81 W1234=02pL"},

    // Absolute indexed: reads fetch the unfixed address only on a page
    // cross; writes and read-modify-writes always do.
    {.name = "lda_absx_no_cross",
     .code = {0xBD, 0x34, 0x12},
     .x = 1,
     .cycles = "O0200 R0201 R0202 R1235pL"},
    {.name = "lda_absx_cross",
     .code = {0xBD, 0xFF, 0x12},
     .x = 1,
     .cycles = "O0200 R0201 R0202 R1200 R1300pL"},
    {.name = "lda_absy_cross",
     .code = {0xB9, 0xFF, 0x12},
     .y = 1,
     .cycles = "O0200 R0201 R0202 R1200 R1300pL"},
    {.name = "sta_absx_no_cross",
     .code = {0x9D, 0x34, 0x12},
     .a = 0x42,
     .x = 1,
     .cycles = "O0200 R0201 R0202 R1235 W1235=42pL"},
    {.name = "sta_absx_cross",
     .code = {0x9D, 0xFF, 0x12},
     .a = 0x42,
     .x = 1,
     .cycles = "O0200 R0201 R0202 R1200 W1300=42pL"},
    {.name = "sta_absy_cross",
     .code = {0x99, 0xFF, 0x12},
     .a = 0x42,
     .y = 1,
     .cycles = "O0200 R0201 R0202 R1200 W1300=42pL"},
    {.name = "asl_absx_no_cross",
     .code = {0x1E, 0x34, 0x12},
     .bytes = {{0x1235, 0x40}},
     .x = 1,
     .cycles = "O0200 R0201 R0202 R1235 R1235 W1235=40 W1235=80pL"},
    {.name = "asl_absx_cross",
     .code = {0x1E, 0xFF, 0x12},
     .bytes = {{0x1300, 0x40}},
     .x = 1,
     .cycles = "O0200 R0201 R0202 R1200 R1300 W1300=40 W1300=80pL"},
    {.name = "isc_absy_cross",
     .code = {0xFB, 0xFF, 0x12},
     .bytes = {{0x1300, 0x10}},
     .y = 1,
     .cycles = "O0200 R0201 R0202 R1200 R1300 W1300=10 W1300=11pL"},

    // (zp,X): the pointer's bytes come from page 0, wrapping.
    {.name = "lda_indx_pointer_wraps",
     .code = {0xA1, 0xFF},
     .bytes = {{0x00FF, 0x34}, {0x0000, 0x12}},
     .cycles = "O0200 R0201 R00FF R00FF R0000 R1234pL"},
    {.name = "sta_indx",
     .code = {0x81, 0x10},
     .bytes = {{0x0014, 0x34}, {0x0015, 0x12}},
     .a = 0x42,
     .x = 4,
     .cycles = "O0200 R0201 R0010 R0014 R0015 W1234=42pL"},
    {.name = "slo_indx",
     .code = {0x03, 0x10},
     .bytes = {{0x0014, 0x34}, {0x0015, 0x12}, {0x1234, 0x01}},
     .x = 4,
     .cycles = "O0200 R0201 R0010 R0014 R0015 R1234 W1234=01 W1234=02pL"},

    // (zp),Y.
    {.name = "lda_indy_pointer_wraps",
     .code = {0xB1, 0xFF},
     .bytes = {{0x00FF, 0x34}, {0x0000, 0x12}},
     .y = 1,
     .cycles = "O0200 R0201 R00FF R0000 R1235pL"},
    {.name = "lda_indy_cross",
     .code = {0xB1, 0x10},
     .bytes = {{0x0010, 0x34}, {0x0011, 0x12}},
     .y = 0xCC,
     .cycles = "O0200 R0201 R0010 R0011 R1200 R1300pL"},
    {.name = "sta_indy_no_cross",
     .code = {0x91, 0x10},
     .bytes = {{0x0010, 0x34}, {0x0011, 0x12}},
     .a = 0x42,
     .y = 1,
     .cycles = "O0200 R0201 R0010 R0011 R1235 W1235=42pL"},
    {.name = "dcp_indy_cross",
     .code = {0xD3, 0x10},
     .bytes = {{0x0010, 0x34}, {0x0011, 0x12}, {0x1300, 0x05}},
     .y = 0xCC,
     .cycles = "O0200 R0201 R0010 R0011 R1200 R1300 W1300=05 W1300=04pL"},

    // Branches: a taken branch polls on its operand; on the same page its
    // last cycle does not poll, across a page the fourth polls again.
    {.name = "bne_not_taken",
     .code = {0xD0, 0x10},
     .p = 0x02,
     .pc = 0x0400,
     .cycles = "O0400 R0401pL",
     .pc_after = 0x0402},
    {.name = "bne_taken",
     .code = {0xD0, 0x10},
     .pc = 0x0400,
     .cycles = "O0400 R0401p R0402L",
     .pc_after = 0x0412},
    {.name = "bne_taken_page_back",
     .code = {0xD0, 0x80},
     .pc = 0x0400,
     .cycles = "O0400 R0401p R0402 R0482pL",
     .pc_after = 0x0382},
    {.name = "bcc_taken_page_forward",
     .code = {0x90, 0x20},
     .pc = 0x04F0,
     .cycles = "O04F0 R04F1p R04F2 R0412pL",
     .pc_after = 0x0512},

    // Jumps and subroutines.
    {.name = "jmp_abs",
     .code = {0x4C, 0x34, 0x12},
     .cycles = "O0200 R0201 R0202pL",
     .pc_after = 0x1234},
    {.name = "jmp_indirect_no_carry",
     .code = {0x6C, 0xFF, 0x12},
     .bytes = {{0x12FF, 0x34}, {0x1200, 0x12}, {0x1300, 0x56}},
     .cycles = "O0200 R0201 R0202 R12FF R1200pL",
     .pc_after = 0x1234},
    {.name = "jsr",
     .code = {0x20, 0x34, 0x12},
     .cycles = "O0200 R0201 R01FD W01FD=02 W01FC=02 R0202pL",
     .pc_after = 0x1234,
     .s_after = 0xFB},
    {.name = "rts",
     .code = {0x60},
     .bytes = {{0x01FC, 0x02}, {0x01FD, 0x02}},
     .s = 0xFB,
     .pc = 0x0300,
     .cycles = "O0300 R0301 R01FB R01FC R01FD R0202pL",
     .pc_after = 0x0203,
     .s_after = 0xFD},
    {.name = "rti",
     .code = {0x40},
     .bytes = {{0x01FB, 0xC3}, {0x01FC, 0x34}, {0x01FD, 0x12}},
     .s = 0xFA,
     .pc = 0x0300,
     .cycles = "O0300 R0301 R01FA R01FB R01FC R01FDpL",
     .pc_after = 0x1234,
     .s_after = 0xFD},

    // Stack.
    {.name = "pha", .code = {0x48}, .a = 0x42, .cycles = "O0200 R0201 W01FD=42pL", .s_after = 0xFC},
    {.name = "php_sets_b_and_bit5",
     .code = {0x08},
     .p = 0xC3,
     .cycles = "O0200 R0201 W01FD=F3pL",
     .s_after = 0xFC},
    {.name = "pla",
     .code = {0x68},
     .s = 0xFC,
     .cycles = "O0200 R0201 R01FC R01FDpL",
     .s_after = 0xFD},
    {.name = "plp",
     .code = {0x28},
     .s = 0xFC,
     .cycles = "O0200 R0201 R01FC R01FDpL",
     .s_after = 0xFD},

    // BRK and interrupt entry: the P push polls, the vector is chosen after it.
    {.name = "brk",
     .code = {0x00, 0xFF},
     .cycles = "O0200 R0201 W01FD=02 W01FC=02 W01FB=30p RFFFE RFFFFL",
     .pc_after = 0xA000,
     .s_after = 0xFA},
    {.name = "irq_after_the_instruction_that_saw_it",
     .code = {0xEA},
     .steps = 2,
     .irq_from = 1,
     .cycles = "O0200 R0201pL O0201 R0201 W01FD=02 W01FC=01 W01FB=20p RFFFE RFFFFL",
     .pc_after = 0xA000},
    {.name = "nmi_after_the_instruction_that_saw_it",
     .code = {0xEA},
     .steps = 2,
     .nmi_rise = 1,
     .cycles = "O0200 R0201pL O0201 R0201 W01FD=02 W01FC=01 W01FB=20p RFFFA RFFFBL",
     .pc_after = 0x9000},
    {.name = "nmi_hijacks_brk_keeping_b",
     .code = {0x00},
     .nmi_rise = 4,
     .cycles = "O0200 R0201 W01FD=02 W01FC=02 W01FB=30p RFFFA RFFFBL",
     .pc_after = 0x9000},
    {.name = "nmi_after_the_p_push_leaves_brk_alone",
     .code = {0x00},
     .nmi_rise = 5,
     .cycles = "O0200 R0201 W01FD=02 W01FC=02 W01FB=30p RFFFE RFFFFL",
     .pc_after = 0xA000},
    {.name = "nmi_hijacks_irq",
     .code = {0xEA},
     .steps = 2,
     .irq_from = 1,
     .nmi_rise = 6,
     .cycles = "O0200 R0201pL O0201 R0201 W01FD=02 W01FC=01 W01FB=20p RFFFA RFFFBL",
     .pc_after = 0x9000},

    // JAM: four reads, pc stays on the opcode.
    {.name = "jam", .code = {0x02}, .cycles = "O0200 R0201 RFFFF RFFFE RFFFE", .pc_after = 0x0200},

    // SHA, SHX, SHY, TAS: value AND (H + 1); a page cross also ANDs the
    // address's high byte with the register; DMA in the dummy read drops H + 1.
    {.name = "sha_absy_cross",
     .code = {0x9F, 0xFE, 0x12},
     .a = 0xFF,
     .x = 0x05,
     .y = 0x05,
     .cycles = "O0200 R0201 R0202 R1203 W0103=11pL"},
    {.name = "sha_absy_cross_dma_in_dummy_read",
     .code = {0x9F, 0xFE, 0x12},
     .a = 0xFF,
     .x = 0x05,
     .y = 0x05,
     .stall_at = 3,
     .cycles = "O0200 R0201 R0202 R1203 W0103=F5pL"},
    {.name = "sha_absy_dma_elsewhere_changes_nothing",
     .code = {0x9F, 0xFE, 0x12},
     .a = 0xFF,
     .x = 0x05,
     .y = 0x05,
     .stall_at = 2,
     .cycles = "O0200 R0201 R0202 R1203 W0103=11pL"},
    {.name = "sha_absy_no_cross",
     .code = {0x9F, 0x00, 0x12},
     .a = 0xFF,
     .x = 0xFF,
     .y = 0x05,
     .cycles = "O0200 R0201 R0202 R1205 W1205=13pL"},
    {.name = "sha_indy_cross",
     .code = {0x93, 0x10},
     .bytes = {{0x0010, 0xFE}, {0x0011, 0x12}},
     .a = 0xFF,
     .x = 0x05,
     .y = 0x05,
     .cycles = "O0200 R0201 R0010 R0011 R1203 W0103=11pL"},
    {.name = "shx_absy_cross",
     .code = {0x9E, 0xFE, 0x12},
     .x = 0x21,
     .y = 0x05,
     .cycles = "O0200 R0201 R0202 R1203 W0103=01pL"},
    {.name = "shx_absy_cross_dma_in_dummy_read",
     .code = {0x9E, 0xFE, 0x12},
     .x = 0x21,
     .y = 0x05,
     .stall_at = 3,
     .cycles = "O0200 R0201 R0202 R1203 W0103=21pL"},
    {.name = "shy_absx_cross",
     .code = {0x9C, 0xFE, 0x12},
     .x = 0x05,
     .y = 0x21,
     .cycles = "O0200 R0201 R0202 R1203 W0103=01pL"},
    {.name = "shy_absx_no_cross",
     .code = {0x9C, 0x00, 0x12},
     .x = 0x05,
     .y = 0xFF,
     .cycles = "O0200 R0201 R0202 R1205 W1205=13pL"},
    {.name = "tas_absy_no_cross",
     .code = {0x9B, 0x00, 0x12},
     .a = 0x3C,
     .x = 0x05,
     .y = 0x01,
     .cycles = "O0200 R0201 R0202 R1201 W1201=10pL",
     .s_after = 0x04},
    {.name = "tas_absy_cross",
     .code = {0x9B, 0xFE, 0x12},
     .a = 0x3C,
     .x = 0x05,
     .y = 0x05,
     .cycles = "O0200 R0201 R0202 R1203 W0103=10pL",
     .s_after = 0x04},
};

// Holds no state and no set-up: cpu_case_run prepares the bus and the registers for each row. It
// exists as a type of its own because googletest ties the parameters and the suite's name to it.
class CpuCycles : public testing::TestWithParam<CpuCase> {};

// The checks behind this are EXPECTs, so a row with a wrong log still has its pc and S compared. A
// failure points at the shared check in cpu_case.cpp, and it is the test's name that tells which
// row it was.
TEST_P(CpuCycles, BusSequence) {
    cpu_case_check(GetParam());
}

// The row's name ends the test's name, as in Table/CpuCycles.BusSequence/lda_zp, and can be used
// in a filter. Googletest wants these names unique and made of letters, digits and underscores, so
// a new row must keep to that; nothing else has to be registered.
INSTANTIATE_TEST_SUITE_P(Table, CpuCycles, testing::ValuesIn(kCases), cpu_case_name);

// Runs a power-on and then the reset sequence by direct calls, without cpu_step, and compares
// first the bus log and then the registers the program would start with.
TEST(CpuReset, AfterPowerOn) {
    test_bus_reset();
    // The vector is stored low byte first, so $34, $92 means $9234. The two bytes differ, so
    // reading them in the wrong order would show in pc.
    test_bus_poke(0xFFFC, {0x34, 0x92});
    // Must come before the reset sequence, which starts from the pc and S left here: the log below
    // expects both to be 0. It also expects no bus cycle from the power-on itself.
    cpu_power();
    cpu.a = 0; // nothing else may be left by the power-on
    cpu_reset_sequence();
    // Seven cycles, like an interrupt entry, but the three stack cycles are reads where an IRQ
    // would write, so memory keeps its contents. The first is logged as I, while a reset performed
    // by cpu_step, as in CpuResetAndNmi, starts with an O.
    EXPECT_EQ(test_bus_take_log(), "I0000 R0000 R0100 R01FF R01FEp RFFFC RFFFDL");
    EXPECT_EQ(cpu.pc, 0x9234);
    // S starts at 0 and drops by one in each of the three stack cycles: $00, $FF, $FE, which
    // leaves $FD. The same steps are visible as $0100, $01FF and $01FE in the log.
    EXPECT_EQ(cpu.s, 0xFD);
    // With i set, IRQs stay masked until the program clears it.
    EXPECT_EQ(cpu.i, 1);
    EXPECT_EQ(cpu_p_traced(), 0x04);
    // The OR is 0 only when all three registers are 0. A was cleared by hand above, so for A this
    // tells that the reset sequence leaves it alone.
    EXPECT_EQ(cpu.a | cpu.x | cpu.y, 0);
    // A reset_pending left at 1 would make the next cpu_step perform the reset again instead of
    // running the program.
    EXPECT_EQ(cpu.reset_pending | cpu.reset_on_run | cpu.jammed, 0);
}

// Follows one JAM through its whole life: the step that enters it, the single cycles while it
// lasts, a reset that leaves it in place and the power-on that ends it.
TEST(CpuJam, OneFFFFReadPerStepUntilPowerOn) {
    test_bus_reset();
    test_bus_poke(0x0200, {0x02});
    // Points the reset vector at $0200, low byte first, which is the address of the JAM itself.
    test_bus_poke(0xFFFC, {0x00, 0x02});
    cpu.pc = 0x0200;
    // Puts the opcode fetch and four reads on the bus, the sequence the jam row of the table
    // checks, and sets the flag.
    cpu_step();
    // An ASSERT, because the rest of the test means nothing on a CPU that is not jammed.
    ASSERT_EQ(cpu.jammed, 1);
    // Taking the log also empties it. Without this the five cycles of the step would stand in
    // front of the two compared below.
    test_bus_take_log();
    // Called directly, twice, to see that the first call leaves the CPU in a state where the
    // second does the same.
    cpu_jam_cycle();
    cpu_jam_cycle();
    // One read for each call, both at $FFFF; the $FFFE reads belong only to the step that entered
    // the JAM.
    EXPECT_EQ(test_bus_take_log(), "RFFFF RFFFF");
    // A reset does not free it, a power-on does.
    cpu.reset_pending = 1;
    // The request is raised by hand and the sequence called directly, so no cpu_step stands
    // between the reset and the check of the flag.
    cpu_reset_sequence();
    // This is where a reset and a power-on differ: after the reset sequence alone the flag is
    // still 1.
    EXPECT_EQ(cpu.jammed, 1);
    // Has to come last, since it clears the flag that the check above needs. No reset sequence
    // follows, so the 0 below is the work of the power-on alone.
    cpu_power();
    EXPECT_EQ(cpu.jammed, 0);
}

} // namespace
