/*
 * Holds one OpInfo for each of the 256 opcodes of the 6502, documented or not. The OpTable
 * constructor fills the table: the column helpers cover the regular rows of the opcode matrix, and
 * single set calls cover the rest. Each opcode is set exactly once, so the order of the calls does
 * not matter, but another call for a used opcode would silently replace its entry. op_info looks
 * entries up, and op_ends_flow tells from the kind whether execution can simply run on.
 */
#include "recompiler/opcode_table.h"

#include <array>

namespace {

// The length counts the opcode byte. The default covers the modes with one operand byte, such as
// immediate, relative and zero page; a new mode of another length needs its own case, or it counts
// as 2.
uint8_t mode_length(OpMode mode) {
    switch (mode) {
    case MODE_IMPLIED: return 1;
    case MODE_ABS:
    case MODE_ABSX:
    case MODE_ABSY:
    case MODE_IND: return 3;
    default: return 2;
    }
}

struct OpTable {
    std::array<OpInfo, 256> ops{};

    // What action holds depends on kind: the name of a cpu_op_ function for reads,
    // read-modify-writes and accumulator shifts, an expression for the byte stored or pushed, a
    // condition for branches, a full statement for pulls and most implied instructions, and
    // nothing for jumps, returns, BRK and JAM. Changing an opcode's kind therefore means changing
    // its action with it.
    void set(uint8_t opcode, const char *mnemonic, OpMode mode, OpKind kind, const char *action,
             bool documented = true) {
        // Replaces the whole entry, which is why high_store assigns its two extra fields after
        // calling set and not before. The length is derived from the mode, so the two cannot
        // disagree.
        ops[opcode] = {mnemonic, mode, kind, action, nullptr, false, documented, mode_length(mode)};
    }

    // The eight modes of the ALU column (xxxbbb01).
    void alu_column(uint8_t row, const char *mnemonic, const char *op) {
        set(row | 0x01, mnemonic, MODE_INDX, KIND_READ, op);
        set(row | 0x05, mnemonic, MODE_ZP, KIND_READ, op);
        set(row | 0x09, mnemonic, MODE_IMM, KIND_READ, op);
        set(row | 0x0D, mnemonic, MODE_ABS, KIND_READ, op);
        set(row | 0x11, mnemonic, MODE_INDY, KIND_READ, op);
        set(row | 0x15, mnemonic, MODE_ZPX, KIND_READ, op);
        set(row | 0x19, mnemonic, MODE_ABSY, KIND_READ, op);
        set(row | 0x1D, mnemonic, MODE_ABSX, KIND_READ, op);
    }

    // The seven memory modes of the undocumented read-modify-write column.
    void rmw_column(uint8_t row, const char *mnemonic, const char *op) {
        set(row | 0x03, mnemonic, MODE_INDX, KIND_RMW, op, false);
        set(row | 0x07, mnemonic, MODE_ZP, KIND_RMW, op, false);
        set(row | 0x0F, mnemonic, MODE_ABS, KIND_RMW, op, false);
        set(row | 0x13, mnemonic, MODE_INDY, KIND_RMW, op, false);
        set(row | 0x17, mnemonic, MODE_ZPX, KIND_RMW, op, false);
        set(row | 0x1B, mnemonic, MODE_ABSY, KIND_RMW, op, false);
        set(row | 0x1F, mnemonic, MODE_ABSX, KIND_RMW, op, false);
    }

    // The four memory modes of the shift and step column (xxxbbb10).
    void shift_column(uint8_t row, const char *mnemonic, const char *op) {
        set(row | 0x06, mnemonic, MODE_ZP, KIND_RMW, op);
        set(row | 0x0E, mnemonic, MODE_ABS, KIND_RMW, op);
        set(row | 0x16, mnemonic, MODE_ZPX, KIND_RMW, op);
        set(row | 0x1E, mnemonic, MODE_ABSX, KIND_RMW, op);
    }

    // For the undocumented stores whose result on the 6502 also depends on the high byte of the
    // address; value is only the register part. address_register is not the index register: SHY is
    // indexed by X yet passes cpu.y, and SHX is indexed by Y yet passes cpu.x.
    void high_store(uint8_t opcode, const char *mnemonic, OpMode mode, const char *value,
                    const char *address_register, bool sets_stack = false) {
        set(opcode, mnemonic, mode, KIND_HIGH_STORE, value, false);
        ops[opcode].address_register = address_register;
        ops[opcode].sets_stack = sets_stack;
    }

    OpTable() {
        // Each row has its low five bits clear, so OR-ing in the column gives the opcode: 0xA0 |
        // 0x09 is 0xA9, LDA immediate. Row 0x80 is absent because it holds STA, a write without an
        // immediate form; 0x89 is a NOP.
        alu_column(0x00, "ORA", "cpu_op_ora");
        alu_column(0x20, "AND", "cpu_op_and");
        alu_column(0x40, "EOR", "cpu_op_eor");
        alu_column(0x60, "ADC", "cpu_op_adc");
        alu_column(0xA0, "LDA", "cpu_op_lda");
        alu_column(0xC0, "CMP", "cpu_op_cmp");
        alu_column(0xE0, "SBC", "cpu_op_sbc");
        // Rows 0x80 and 0xA0 are left out: they hold stores and loads such as SAX and LAX, not
        // read-modify-writes, and are set one by one below.
        rmw_column(0x00, "SLO", "cpu_op_slo");
        rmw_column(0x20, "RLA", "cpu_op_rla");
        rmw_column(0x40, "SRE", "cpu_op_sre");
        rmw_column(0x60, "RRA", "cpu_op_rra");
        rmw_column(0xC0, "DCP", "cpu_op_dcp");
        rmw_column(0xE0, "ISC", "cpu_op_isc");
        // The same two rows are missing here, since they hold STX, SHX and LDX. The accumulator
        // forms of the four shifts are set separately because they touch no memory and take one
        // byte.
        shift_column(0x00, "ASL", "cpu_op_asl");
        shift_column(0x20, "ROL", "cpu_op_rol");
        shift_column(0x40, "LSR", "cpu_op_lsr");
        shift_column(0x60, "ROR", "cpu_op_ror");
        shift_column(0xC0, "DEC", "cpu_op_dec");
        shift_column(0xE0, "INC", "cpu_op_inc");

        set(0x0A, "ASL", MODE_IMPLIED, KIND_ACC, "cpu_op_asl");
        set(0x2A, "ROL", MODE_IMPLIED, KIND_ACC, "cpu_op_rol");
        set(0x4A, "LSR", MODE_IMPLIED, KIND_ACC, "cpu_op_lsr");
        set(0x6A, "ROR", MODE_IMPLIED, KIND_ACC, "cpu_op_ror");

        set(0x81, "STA", MODE_INDX, KIND_WRITE, "cpu.a");
        set(0x85, "STA", MODE_ZP, KIND_WRITE, "cpu.a");
        set(0x8D, "STA", MODE_ABS, KIND_WRITE, "cpu.a");
        set(0x91, "STA", MODE_INDY, KIND_WRITE, "cpu.a");
        set(0x95, "STA", MODE_ZPX, KIND_WRITE, "cpu.a");
        set(0x99, "STA", MODE_ABSY, KIND_WRITE, "cpu.a");
        set(0x9D, "STA", MODE_ABSX, KIND_WRITE, "cpu.a");
        set(0x86, "STX", MODE_ZP, KIND_WRITE, "cpu.x");
        set(0x8E, "STX", MODE_ABS, KIND_WRITE, "cpu.x");
        set(0x96, "STX", MODE_ZPY, KIND_WRITE, "cpu.x");
        set(0x84, "STY", MODE_ZP, KIND_WRITE, "cpu.y");
        set(0x8C, "STY", MODE_ABS, KIND_WRITE, "cpu.y");
        set(0x94, "STY", MODE_ZPX, KIND_WRITE, "cpu.y");
        const char *sax = "(uint8_t)(cpu.a & cpu.x)";
        set(0x83, "SAX", MODE_INDX, KIND_WRITE, sax, false);
        set(0x87, "SAX", MODE_ZP, KIND_WRITE, sax, false);
        set(0x8F, "SAX", MODE_ABS, KIND_WRITE, sax, false);
        set(0x97, "SAX", MODE_ZPY, KIND_WRITE, sax, false);

        set(0xA2, "LDX", MODE_IMM, KIND_READ, "cpu_op_ldx");
        set(0xA6, "LDX", MODE_ZP, KIND_READ, "cpu_op_ldx");
        set(0xAE, "LDX", MODE_ABS, KIND_READ, "cpu_op_ldx");
        set(0xB6, "LDX", MODE_ZPY, KIND_READ, "cpu_op_ldx");
        set(0xBE, "LDX", MODE_ABSY, KIND_READ, "cpu_op_ldx");
        set(0xA0, "LDY", MODE_IMM, KIND_READ, "cpu_op_ldy");
        set(0xA4, "LDY", MODE_ZP, KIND_READ, "cpu_op_ldy");
        set(0xAC, "LDY", MODE_ABS, KIND_READ, "cpu_op_ldy");
        set(0xB4, "LDY", MODE_ZPX, KIND_READ, "cpu_op_ldy");
        set(0xBC, "LDY", MODE_ABSX, KIND_READ, "cpu_op_ldy");
        set(0xA3, "LAX", MODE_INDX, KIND_READ, "cpu_op_lax", false);
        set(0xA7, "LAX", MODE_ZP, KIND_READ, "cpu_op_lax", false);
        set(0xAF, "LAX", MODE_ABS, KIND_READ, "cpu_op_lax", false);
        set(0xB3, "LAX", MODE_INDY, KIND_READ, "cpu_op_lax", false);
        set(0xB7, "LAX", MODE_ZPY, KIND_READ, "cpu_op_lax", false);
        set(0xBF, "LAX", MODE_ABSY, KIND_READ, "cpu_op_lax", false);
        set(0xBB, "LAS", MODE_ABSY, KIND_READ, "cpu_op_las", false);
        set(0x24, "BIT", MODE_ZP, KIND_READ, "cpu_op_bit");
        set(0x2C, "BIT", MODE_ABS, KIND_READ, "cpu_op_bit");
        set(0xE0, "CPX", MODE_IMM, KIND_READ, "cpu_op_cpx");
        set(0xE4, "CPX", MODE_ZP, KIND_READ, "cpu_op_cpx");
        set(0xEC, "CPX", MODE_ABS, KIND_READ, "cpu_op_cpx");
        set(0xC0, "CPY", MODE_IMM, KIND_READ, "cpu_op_cpy");
        set(0xC4, "CPY", MODE_ZP, KIND_READ, "cpu_op_cpy");
        set(0xCC, "CPY", MODE_ABS, KIND_READ, "cpu_op_cpy");

        set(0x0B, "ANC", MODE_IMM, KIND_READ, "cpu_op_anc", false);
        set(0x2B, "ANC", MODE_IMM, KIND_READ, "cpu_op_anc", false);
        set(0x4B, "ALR", MODE_IMM, KIND_READ, "cpu_op_alr", false);
        set(0x6B, "ARR", MODE_IMM, KIND_READ, "cpu_op_arr", false);
        set(0x8B, "ANE", MODE_IMM, KIND_READ, "cpu_op_ane", false);
        set(0xAB, "LXA", MODE_IMM, KIND_READ, "cpu_op_lxa", false);
        set(0xCB, "SBX", MODE_IMM, KIND_READ, "cpu_op_sbx", false);
        set(0xEB, "SBC", MODE_IMM, KIND_READ, "cpu_op_sbc", false);

        // Shared by both SHA forms and TAS. Only bits 1 and 3, the clear bits of 0xF5, depend on
        // X: with A = $FF, X = $00 gives $F5 and X = $02 gives $F7.
        const char *sha = "(uint8_t)(cpu.a & (cpu.x | 0xF5))";
        high_store(0x93, "SHA", MODE_INDY, sha, "cpu.x");
        high_store(0x9F, "SHA", MODE_ABSY, sha, "cpu.x");
        high_store(0x9C, "SHY", MODE_ABSX, "cpu.y", "cpu.y");
        high_store(0x9E, "SHX", MODE_ABSY, "cpu.x", "cpu.x");
        high_store(0x9B, "TAS", MODE_ABSY, sha, "cpu.x", true);

        // These NOPs still carry an operand, so they need a real addressing mode. As implied
        // instructions they would be one byte long, and the operand would be decoded as the next
        // instruction.
        for (uint8_t op : {0x80, 0x82, 0x89, 0xC2, 0xE2})
            set(op, "NOP", MODE_IMM, KIND_READ, "cpu_op_nop", false);
        for (uint8_t op : {0x04, 0x44, 0x64}) set(op, "NOP", MODE_ZP, KIND_READ, "cpu_op_nop", false);
        for (uint8_t op : {0x14, 0x34, 0x54, 0x74, 0xD4, 0xF4})
            set(op, "NOP", MODE_ZPX, KIND_READ, "cpu_op_nop", false);
        set(0x0C, "NOP", MODE_ABS, KIND_READ, "cpu_op_nop", false);
        // Kept as reads because the 6502 does access the address, which matters where a hardware
        // register reacts to being read.
        for (uint8_t op : {0x1C, 0x3C, 0x5C, 0x7C, 0xDC, 0xFC})
            set(op, "NOP", MODE_ABSX, KIND_READ, "cpu_op_nop", false);
        for (uint8_t op : {0x1A, 0x3A, 0x5A, 0x7A, 0xDA, 0xFA})
            set(op, "NOP", MODE_IMPLIED, KIND_IMPLIED, "", false);
        set(0xEA, "NOP", MODE_IMPLIED, KIND_IMPLIED, "");

        set(0xAA, "TAX", MODE_IMPLIED, KIND_IMPLIED, "cpu_set_nz(cpu.x = cpu.a);");
        set(0x8A, "TXA", MODE_IMPLIED, KIND_IMPLIED, "cpu_set_nz(cpu.a = cpu.x);");
        set(0xA8, "TAY", MODE_IMPLIED, KIND_IMPLIED, "cpu_set_nz(cpu.y = cpu.a);");
        set(0x98, "TYA", MODE_IMPLIED, KIND_IMPLIED, "cpu_set_nz(cpu.a = cpu.y);");
        set(0xBA, "TSX", MODE_IMPLIED, KIND_IMPLIED, "cpu_set_nz(cpu.x = cpu.s);");
        set(0x9A, "TXS", MODE_IMPLIED, KIND_IMPLIED, "cpu.s = cpu.x;");
        set(0xE8, "INX", MODE_IMPLIED, KIND_IMPLIED, "cpu_set_nz(++cpu.x);");
        set(0xC8, "INY", MODE_IMPLIED, KIND_IMPLIED, "cpu_set_nz(++cpu.y);");
        set(0xCA, "DEX", MODE_IMPLIED, KIND_IMPLIED, "cpu_set_nz(--cpu.x);");
        set(0x88, "DEY", MODE_IMPLIED, KIND_IMPLIED, "cpu_set_nz(--cpu.y);");
        set(0x18, "CLC", MODE_IMPLIED, KIND_IMPLIED, "cpu.c = 0;");
        set(0x38, "SEC", MODE_IMPLIED, KIND_IMPLIED, "cpu.c = 1;");
        set(0x58, "CLI", MODE_IMPLIED, KIND_IMPLIED, "cpu.i = 0;");
        set(0x78, "SEI", MODE_IMPLIED, KIND_IMPLIED, "cpu.i = 1;");
        set(0xB8, "CLV", MODE_IMPLIED, KIND_IMPLIED, "cpu.v = 0;");
        set(0xD8, "CLD", MODE_IMPLIED, KIND_IMPLIED, "cpu.d = 0;");
        set(0xF8, "SED", MODE_IMPLIED, KIND_IMPLIED, "cpu.d = 1;");

        set(0x48, "PHA", MODE_IMPLIED, KIND_PUSH, "cpu.a");
        set(0x08, "PHP", MODE_IMPLIED, KIND_PUSH, "cpu_p_pushed(1)");
        set(0x68, "PLA", MODE_IMPLIED, KIND_PULL, "cpu_set_nz(cpu.a = v);");
        set(0x28, "PLP", MODE_IMPLIED, KIND_PULL, "cpu_p_pull(v);");

        set(0x10, "BPL", MODE_REL, KIND_BRANCH, "!cpu.n");
        set(0x30, "BMI", MODE_REL, KIND_BRANCH, "cpu.n");
        set(0x50, "BVC", MODE_REL, KIND_BRANCH, "!cpu.v");
        set(0x70, "BVS", MODE_REL, KIND_BRANCH, "cpu.v");
        set(0x90, "BCC", MODE_REL, KIND_BRANCH, "!cpu.c");
        set(0xB0, "BCS", MODE_REL, KIND_BRANCH, "cpu.c");
        set(0xD0, "BNE", MODE_REL, KIND_BRANCH, "!cpu.z");
        set(0xF0, "BEQ", MODE_REL, KIND_BRANCH, "cpu.z");

        set(0x4C, "JMP", MODE_ABS, KIND_JMP, "");
        set(0x6C, "JMP", MODE_IND, KIND_JMP_IND, "");
        set(0x20, "JSR", MODE_ABS, KIND_JSR, "");
        set(0x60, "RTS", MODE_IMPLIED, KIND_RTS, "");
        set(0x40, "RTI", MODE_IMPLIED, KIND_RTI, "");
        set(0x00, "BRK", MODE_IMM, KIND_BRK, "");
        for (uint8_t op : {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2})
            set(op, "JAM", MODE_IMPLIED, KIND_JAM, "", false);
    }
};

// Filled by its constructor during static initialization and constant from then on. A static
// initializer in another source file must not rely on op_info, because the order between files is
// not defined.
const OpTable table;

} // namespace

// A uint8_t index cannot leave the 256 entries, so no range check is needed.
const OpInfo &op_info(uint8_t opcode) { return table.ops[opcode]; }

// Conditional branches and JSR give false, since a branch may not be taken and a subroutine
// normally returns to the next instruction: 0xD0 (BNE) and 0x20 (JSR) are false, 0x4C (JMP) is
// true.
bool op_ends_flow(uint8_t opcode) {
    switch (op_info(opcode).kind) {
    case KIND_RTS:
    case KIND_RTI:
    case KIND_JMP:
    case KIND_JMP_IND:
    // BRK has length 2 through its immediate mode, but control goes to the interrupt vector, and
    // whether it ever comes back is up to the handler.
    case KIND_BRK:
    case KIND_JAM: return true;
    default: return false;
    }
}
