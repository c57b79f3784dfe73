// Instruction results and shapes: the cycle count and length of all 256
// opcodes, the undocumented operations nestest does not reach, the module's
// RAM read policy and RTS observer, and the instruction trace.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "tests/cpu/cpu_case.h"

namespace {

// Published cycle counts without page crossings, branches not taken; a JAM
// is its fetch and four reads.
const uint8_t kCycles[256] = {
    7, 6, 5, 8, 3, 3, 5, 5, 3, 2, 2, 2, 4, 4, 6, 6, // 0x
    2, 5, 5, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7, // 1x
    6, 6, 5, 8, 3, 3, 5, 5, 4, 2, 2, 2, 4, 4, 6, 6, // 2x
    2, 5, 5, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7, // 3x
    6, 6, 5, 8, 3, 3, 5, 5, 3, 2, 2, 2, 3, 4, 6, 6, // 4x
    2, 5, 5, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7, // 5x
    6, 6, 5, 8, 3, 3, 5, 5, 4, 2, 2, 2, 5, 4, 6, 6, // 6x
    2, 5, 5, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7, // 7x
    2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4, // 8x
    2, 6, 5, 6, 4, 4, 4, 4, 2, 5, 2, 5, 5, 5, 5, 5, // 9x
    2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4, // Ax
    2, 5, 5, 5, 4, 4, 4, 4, 2, 4, 2, 4, 4, 4, 4, 4, // Bx
    2, 6, 2, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6, // Cx
    2, 5, 5, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7, // Dx
    2, 6, 2, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6, // Ex
    2, 5, 5, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7, // Fx
};

// The length from the opcode's bit pattern aaabbbcc, as the map is laid out.
int length_by_pattern(int op) {
    const int b = (op >> 2) & 7;
    if (op & 1) return (b == 3 || b == 6 || b == 7) ? 3 : 2; // ALU and its shadow column
    switch (b) {
    case 0:
        if (op == 0x20) return 3;               // JSR
        if (op == 0x40 || op == 0x60) return 1; // RTI, RTS
        return ((op & 2) && op < 0x80) ? 1 : 2; // JAM, else BRK or immediate
    case 4: return (op & 2) ? 1 : 2;            // JAM or branch
    case 2:
    case 6: return 1; // implied
    case 3:
    case 7: return 3;  // absolute
    default: return 2; // zero page
    }
}

bool is_control(int op) {
    return op == 0x00 || op == 0x20 || op == 0x40 || op == 0x60 || op == 0x4C || op == 0x6C ||
           (op & 0x1F) == 0x10 || ((op & 0x0F) == 0x02 && (op & 0x10 || op < 0x80));
}

TEST(CpuOpcodes, EveryOpcodeHasItsCycleCountAndLength) {
    for (int op = 0; op < 256; op++) {
        SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << op);
        // Operands $10 / $0210 with zero indexes never cross a page.
        CpuCase c = {.name = "", .code = {(uint8_t)op, 0x10, 0x02}, .pc = 0x0300};
        // A branch is not taken: its flag is the opposite of what it tests for.
        if ((op & 0x1F) == 0x10) {
            static const uint8_t flag_bits[4] = {0x80, 0x40, 0x01, 0x02}; // N V C Z
            if (!(op & 0x20)) c.p = flag_bits[op >> 6];
        }
        cpu_case_run(c);
        EXPECT_EQ(test_bus.cycle, kCycles[op]);
        EXPECT_EQ(cpu6502_op_length[op], length_by_pattern(op));
        if (!is_control(op)) {
            EXPECT_EQ(cpu.pc, 0x0300 + length_by_pattern(op));
        }
    }
}

struct ResultCase {
    const char *name;
    std::vector<uint8_t> code;
    uint8_t a, x, s, p; // in
    uint8_t a_out, x_out, s_out, p_out;
    std::vector<std::pair<uint16_t, uint8_t>> bytes = {};
};

void PrintTo(const ResultCase &c, std::ostream *out) {
    *out << c.name;
}

const ResultCase kResults[] = {
    // No decimal correction, whatever D holds.
    {"adc_with_d_set", {0x69, 0x01}, 0x09, 0, 0xFD, 0x08, 0x0A, 0, 0xFD, 0x08},
    {"sbc_with_d_set", {0xE9, 0x01}, 0x10, 0, 0xFD, 0x09, 0x0F, 0, 0xFD, 0x09},
    {"adc_signed_overflow", {0x69, 0x01}, 0x7F, 0, 0xFD, 0x00, 0x80, 0, 0xFD, 0xC0},
    {"ane_ignores_a", {0x8B, 0xFF}, 0x00, 0xFF, 0xFD, 0x00, 0xFF, 0xFF, 0xFD, 0x80},
    {"lxa_ignores_a", {0xAB, 0xFF}, 0x00, 0x00, 0xFD, 0x00, 0xFF, 0xFF, 0xFD, 0x80},
    {"anc_copies_n_to_c", {0x0B, 0xFF}, 0x80, 0, 0xFD, 0x00, 0x80, 0, 0xFD, 0x81},
    {"alr", {0x4B, 0x03}, 0xFF, 0, 0xFD, 0x80, 0x01, 0, 0xFD, 0x01},
    {"arr_carry_in", {0x6B, 0xFF}, 0xFF, 0, 0xFD, 0x01, 0xFF, 0, 0xFD, 0x81},
    {"arr_overflow", {0x6B, 0x60}, 0xFF, 0, 0xFD, 0x00, 0x30, 0, 0xFD, 0x40},
    {"sbx", {0xCB, 0x10}, 0xF0, 0x3C, 0xFD, 0x00, 0xF0, 0x20, 0xFD, 0x01},
    {"sbx_borrow", {0xCB, 0x02}, 0xFF, 0x01, 0xFD, 0x01, 0xFF, 0xFF, 0xFD, 0x80},
    {"las", {0xBB, 0x00, 0x12}, 0x00, 0x00, 0xF0, 0x00, 0x30, 0x30, 0x30, 0x00, {{0x1200, 0x3F}}},
    {"bit_takes_n_v_from_memory",
     {0x24, 0x10},
     0x01,
     0,
     0xFD,
     0x00,
     0x01,
     0,
     0xFD,
     0xC2,
     {{0x0010, 0xC0}}},
    {"tas", {0x9B, 0x00, 0x12}, 0x3C, 0x05, 0xFD, 0x00, 0x3C, 0x05, 0x04, 0x00},
};

class CpuResults : public testing::TestWithParam<ResultCase> {};

TEST_P(CpuResults, RegistersAndFlags) {
    const ResultCase &r = GetParam();
    CpuCase c = {
        .name = r.name, .code = r.code, .bytes = r.bytes, .a = r.a, .x = r.x, .s = r.s, .p = r.p};
    cpu_case_run(c);
    EXPECT_EQ(cpu.a, r.a_out);
    EXPECT_EQ(cpu.x, r.x_out);
    EXPECT_EQ(cpu.s, r.s_out);
    EXPECT_EQ(cpu_p_traced(), r.p_out);
}

INSTANTIATE_TEST_SUITE_P(Table, CpuResults, testing::ValuesIn(kResults),
                         [](const testing::TestParamInfo<ResultCase> &info) {
                             return std::string(info.param.name);
                         });

struct PolicyCall {
    uint16_t opcode_address, offset;
    uint8_t value;
};
std::vector<PolicyCall> policy_calls;

uint8_t policy_add_one(uint16_t opcode_address, uint16_t offset, uint8_t value) {
    policy_calls.push_back({opcode_address, offset, value});
    return (uint8_t)(value + 1);
}

TEST(CpuRamReadPolicy, OnlyTheDataReadOfReadInstructionsFromRam) {
    struct Row {
        const char *name;
        std::vector<uint8_t> code;
        int calls;       // expected policy calls
        uint16_t offset; // of the call
        uint8_t a;       // A afterwards
    };
    const Row rows[] = {
        {"lda_abs_mirror", {0xAD, 0x05, 0x08}, 1, 0x0005, 0x11},
        {"lda_indy", {0xB1, 0x20}, 1, 0x0105, 0x11},
        {"nop_zp_reads_through_it", {0x04, 0x10}, 1, 0x0010, 0x00},
        {"lda_immediate", {0xA9, 0x10}, 0, 0, 0x10},
        {"lda_above_ram", {0xAD, 0x00, 0x20}, 0, 0, 0x10},
        {"inc_is_read_modify_write", {0xE6, 0x10}, 0, 0, 0x00},
        {"pla_is_a_stack_read", {0x68}, 0, 0, 0x10},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        test_bus_reset();
        for (uint16_t address : {0x0010, 0x0105, 0x01FE, 0x0805, 0x2000})
            test_bus.memory[address] = 0x10;
        test_bus_poke(0x0020, {0x05, 0x01}); // ($20),Y points at $0105
        for (size_t n = 0; n < row.code.size(); n++) test_bus.memory[0x0300 + n] = row.code[n];
        cpu.pc = 0x0300;
        policy_calls.clear();
        cyc_cpu_ram_read_policy = policy_add_one;
        cpu_step();
        cyc_cpu_ram_read_policy = nullptr;
        ASSERT_EQ((int)policy_calls.size(), row.calls);
        if (row.calls) {
            EXPECT_EQ(policy_calls[0].opcode_address, 0x0300);
            EXPECT_EQ(policy_calls[0].offset, row.offset);
            EXPECT_EQ(policy_calls[0].value, 0x10);
        }
        EXPECT_EQ(cpu.a, row.a);
    }
}

int observer_calls;
uint16_t observer_pc;
void observe_rts(void) {
    observer_calls++;
    observer_pc = cpu.pc;
}

TEST(CpuRtsObserver, CalledOnceAfterTheReturnAddress) {
    test_bus_reset();
    test_bus_poke(0x0300, {0x60});
    test_bus_poke(0x01FE, {0x41, 0x12});
    cpu.pc = 0x0300;
    observer_calls = 0;
    cyc_cpu_rts_observer = observe_rts;
    cpu_step();
    cyc_cpu_rts_observer = nullptr;
    EXPECT_EQ(observer_calls, 1);
    EXPECT_EQ(observer_pc, 0x1242);
}

TEST(CpuTrace, InstructionLineAtTheFetchWithTheTracedP) {
    test_bus_reset();
    test_bus_poke(0x0200, {0xEA, 0xEA});
    cpu.pc = 0x0200;
    cpu.a = 1;
    cpu.x = 2;
    cpu.y = 3;
    cpu_p_pull(0xFF); // B and bit 5 never show
    FILE *file = tmpfile();
    ASSERT_NE(file, nullptr);
    cyc_trace_file = file;
    cyc_trace_cycle = 0;
    cpu_step(); // not traced
    cyc_trace_enabled = 1;
    cpu_step();
    cyc_trace_enabled = 0;
    cyc_trace_file = nullptr;
    rewind(file);
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "0 INSN PC=0201 A=01 X=02 Y=03 S=FD P=CF\n");
    EXPECT_EQ(fgets(line, sizeof line, file), nullptr);
    fclose(file);
}

} // namespace
