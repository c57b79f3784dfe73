// The recompiler's opcode map against the interpreter it must match: for
// every opcode the instruction's length, and the cycle count and writes that
// its mode and kind imply, as the interpreter performs them.
#include <gtest/gtest.h>

#include <string.h>

#include "console/cpu.h"
#include "recompiler/opcode_table.h"
#include "tests/recompiler/case_bus.h"
#include "tests/recompiler/case_image.h"

namespace {

// What one instruction should do on the bus. A cycle count of -1 can never equal a log size, so a
// kind paired with a mode it should not have fails the test.
struct Shape {
    int cycles; // 0: not checked
    int writes;
    bool falls_through;
};

// With X = Y = 0 no index crosses a page.
Shape expected_shape(const OpInfo &op) {
    // Picks the cycle count for the operand's mode; callers pass -1 for modes their kind does not
    // have.
    auto by_mode = [&](int zp, int zpi, int abs, int absi, int indx, int indy) {
        switch (op.mode) {
        case MODE_ZP: return zp;
        case MODE_ZPX:
        case MODE_ZPY: return zpi;
        case MODE_ABS: return abs;
        case MODE_ABSX:
        case MODE_ABSY: return absi;
        case MODE_INDX: return indx;
        case MODE_INDY: return indy;
        default: return -1;
        }
    };
    switch (op.kind) {
    case KIND_READ: return {op.mode == MODE_IMM ? 2 : by_mode(3, 4, 4, 4, 6, 5), 0, true};
    // An indexed store takes its extra cycle even without a page crossing, so absolute,X needs 5
    // cycles here where the read above needs 4.
    case KIND_WRITE: return {by_mode(3, 4, 4, 5, 6, 6), 1, true};
    // Two writes, because the 6502 writes the old value back before the new one.
    case KIND_RMW: return {by_mode(5, 6, 6, 7, 8, 8), 2, true};
    case KIND_HIGH_STORE: return {by_mode(-1, -1, -1, 5, -1, 6), 1, true};
    case KIND_ACC:
    case KIND_IMPLIED: return {op.mode == MODE_IMPLIED ? 2 : -1, 0, true};
    case KIND_PUSH: return {3, 1, true};
    case KIND_PULL: return {4, 0, true};
    case KIND_JSR: return {op.mode == MODE_ABS ? 6 : -1, 2, false};
    case KIND_RTS:
    case KIND_RTI: return {6, 0, false};
    case KIND_JMP: return {op.mode == MODE_ABS ? 3 : -1, 0, false};
    case KIND_JMP_IND: return {op.mode == MODE_IND ? 5 : -1, 0, false};
    // Three writes: both bytes of the return address and the status.
    case KIND_BRK: return {7, 3, false};
    case KIND_BRANCH:
    // A branch's length depends on the flags and the target, so neither its cycles nor its next
    // address is checked; it must still write nothing.
    case KIND_JAM: return {0, 0, false};
    }
    return {-1, 0, false};
}

TEST(OpcodeTable, AgreesWithTheInterpreter) {
    for (int opcode = 0; opcode < 256; opcode++) {
        const OpInfo &op = op_info((uint8_t)opcode);
        SCOPED_TRACE(testing::Message() << "opcode " << std::hex << opcode << " " << op.mnemonic);
        EXPECT_EQ(op.length, cpu6502_op_length[opcode]);
        EXPECT_EQ(op.mode == MODE_REL, op.kind == KIND_BRANCH);

        const CaseSlot slot = case_slot((uint8_t)opcode, 0);
        // The reset maps bank 0 at page 7, so the slot's bank is set after it. No interrupt or
        // stall is scheduled, which leaves just the instruction's own cycles in the log.
        case_bus_reset();
        case_bus.bank_at[7] = slot.bank;
        memset(&cpu, 0, sizeof cpu);
        cpu.pc = slot.address;
        // Leaves room below for the three pushes of a BRK without wrapping the stack.
        cpu.s = 0xFD;
        cpu_step();

        int writes = 0;
        for (const CaseCycle &c : case_bus.log) writes += c.kind == HW_CYCLE_WRITE;
        const Shape shape = expected_shape(op);
        // Skips only the 0 of branches and JAM; a -1 goes on to the comparison and fails there.
        if (shape.cycles) {
            EXPECT_EQ((int)case_bus.log.size(), shape.cycles);
        }
        EXPECT_EQ(writes, shape.writes);
        if (shape.falls_through) {
            // LDA absolute, opcode $AD, sits at $FB60 in its bank and has length 3, so the PC must
            // end at $FB63.
            EXPECT_EQ(cpu.pc, (uint16_t)(slot.address + op.length));
        }
        // Checked both ways: JAM must stop the CPU, and no other opcode may.
        EXPECT_EQ(cpu.jammed != 0, op.kind == KIND_JAM);
        // A JSR's subroutine returns to the next instruction.
        EXPECT_EQ(op_ends_flow((uint8_t)opcode),
                  !shape.falls_through && op.kind != KIND_BRANCH && op.kind != KIND_JSR);
    }
}

} // namespace
