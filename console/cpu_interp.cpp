// The cycle-exact 6502 interpreter: one call runs the instruction at cpu.pc
// with every bus cycle the chip performs, dummy reads and writes included, at
// the address the chip puts out, and with the interrupt polls where the chip
// takes them. cpu.pc keeps the opcode's address until the instruction ends.
#include "console/cpu.h"
#include "console/cpu_cycle.h"
#include "console/cpu_ops.h"

extern "C" {
uint8_t (*cyc_cpu_ram_read_policy)(uint16_t opcode_address, uint16_t ram_offset, uint8_t value);
void (*cyc_cpu_rts_observer)(void);

// 1: implied, accumulator, JAM, RTI, RTS; 2: immediate, zero page (plain,
// indexed, indirect), relative, BRK; 3: absolute (plain, indexed), JMP, JSR.
const uint8_t cpu6502_op_length[256] = {
    2, 2, 1, 2, 2, 2, 2, 2, 1, 2, 1, 2, 3, 3, 3, 3, // 0x
    2, 2, 1, 2, 2, 2, 2, 2, 1, 3, 1, 3, 3, 3, 3, 3, // 1x
    3, 2, 1, 2, 2, 2, 2, 2, 1, 2, 1, 2, 3, 3, 3, 3, // 2x
    2, 2, 1, 2, 2, 2, 2, 2, 1, 3, 1, 3, 3, 3, 3, 3, // 3x
    1, 2, 1, 2, 2, 2, 2, 2, 1, 2, 1, 2, 3, 3, 3, 3, // 4x
    2, 2, 1, 2, 2, 2, 2, 2, 1, 3, 1, 3, 3, 3, 3, 3, // 5x
    1, 2, 1, 2, 2, 2, 2, 2, 1, 2, 1, 2, 3, 3, 3, 3, // 6x
    2, 2, 1, 2, 2, 2, 2, 2, 1, 3, 1, 3, 3, 3, 3, 3, // 7x
    2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1, 2, 3, 3, 3, 3, // 8x
    2, 2, 1, 2, 2, 2, 2, 2, 1, 3, 1, 3, 3, 3, 3, 3, // 9x
    2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1, 2, 3, 3, 3, 3, // Ax
    2, 2, 1, 2, 2, 2, 2, 2, 1, 3, 1, 3, 3, 3, 3, 3, // Bx
    2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1, 2, 3, 3, 3, 3, // Cx
    2, 2, 1, 2, 2, 2, 2, 2, 1, 3, 1, 3, 3, 3, 3, 3, // Dx
    2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1, 2, 3, 3, 3, 3, // Ex
    2, 2, 1, 2, 2, 2, 2, 2, 1, 3, 1, 3, 3, 3, 3, 3, // Fx
};
}

namespace {

enum AddrMode { IMM, ZP, ZPX, ZPY, ABS, ABSX, ABSY, INDX, INDY };

// ---- Address cycles --------------------------------------------------------

inline uint8_t rd(uint16_t address) {
    return cpu_read_cycle(address, CPU_PLAIN);
}

inline uint16_t abs_operand(uint16_t pc) {
    const uint8_t lo = rd((uint16_t)(pc + 1));
    const uint8_t hi = rd((uint16_t)(pc + 2));
    return (uint16_t)(hi << 8 | lo);
}

// (zp),Y: the pointer's two bytes, both inside page 0.
inline uint16_t indy_pointer(uint16_t pc) {
    const uint8_t zp = rd((uint16_t)(pc + 1));
    const uint8_t lo = rd(zp);
    const uint8_t hi = rd((uint8_t)(zp + 1));
    return (uint16_t)(hi << 8 | lo);
}

// Every cycle of a memory mode before its data cycle; returns the address.
template <AddrMode M, bool ALWAYS>
inline uint16_t effective_address(uint16_t pc) {
    if constexpr (M == ZP) {
        return rd((uint16_t)(pc + 1));
    } else if constexpr (M == ZPX || M == ZPY) {
        const uint8_t zp = rd((uint16_t)(pc + 1));
        rd(zp);
        return (uint8_t)(zp + (M == ZPX ? cpu.x : cpu.y));
    } else if constexpr (M == ABS) {
        return abs_operand(pc);
    } else if constexpr (M == ABSX || M == ABSY) {
        return cpu_indexed(abs_operand(pc), M == ABSX ? cpu.x : cpu.y, ALWAYS);
    } else if constexpr (M == INDX) {
        const uint8_t zp = rd((uint16_t)(pc + 1));
        rd(zp);
        const uint8_t pointer = (uint8_t)(zp + cpu.x);
        const uint8_t lo = rd(pointer);
        const uint8_t hi = rd((uint8_t)(pointer + 1));
        return (uint16_t)(hi << 8 | lo);
    } else {
        static_assert(M == INDY);
        return cpu_indexed(indy_pointer(pc), cpu.y, ALWAYS);
    }
}

// ---- Instruction shapes -----------------------------------------------------

// A read instruction: the data cycle polls and ends the instruction. The
// module's RAM read policy may replace what a data read from RAM returned.
template <AddrMode M, void (*OP)(uint8_t)>
inline void read_op(uint16_t pc) {
    if constexpr (M == IMM) {
        OP(cpu_read_cycle((uint16_t)(pc + 1), CPU_POLL_LAST));
    } else {
        const uint16_t address = effective_address<M, false>(pc);
        uint8_t value = cpu_read_cycle(address, CPU_POLL_LAST);
        if (cyc_cpu_ram_read_policy && address < 0x2000)
            value = cyc_cpu_ram_read_policy(pc, (uint16_t)(address & 0x7FF), value);
        OP(value);
    }
}

template <AddrMode M>
inline void write_op(uint16_t pc, uint8_t value) {
    cpu_write_cycle(effective_address<M, true>(pc), value, CPU_POLL_LAST);
}

// Read-modify-write: the old value is written back before the new one.
template <AddrMode M, uint8_t (*OP)(uint8_t)>
inline void rmw_op(uint16_t pc) {
    const uint16_t address = effective_address<M, true>(pc);
    const uint8_t old = rd(address);
    cpu_write_cycle(address, old, CPU_PLAIN);
    cpu_write_cycle(address, OP(old), CPU_POLL_LAST);
}

// Implied and accumulator instructions: one dummy read of the next byte.
inline void implied(uint16_t pc) {
    cpu_read_cycle((uint16_t)(pc + 1), CPU_POLL_LAST);
}

// A taken branch polls on its operand cycle. Without a page change its last
// cycle does not poll (an interrupt arriving then waits one instruction
// more); with one, the final cycle polls but cannot drop an IRQ already seen.
inline void branch(uint16_t pc, bool taken) {
    if (!taken) {
        cpu_read_cycle((uint16_t)(pc + 1), CPU_POLL_LAST);
        cpu.pc = (uint16_t)(pc + 2);
        return;
    }
    const uint8_t offset = cpu_read_cycle((uint16_t)(pc + 1), CPU_POLL);
    const uint16_t next = (uint16_t)(pc + 2);
    const uint16_t target = (uint16_t)(next + (int8_t)offset);
    if ((target & 0xFF00) == (next & 0xFF00)) {
        cpu_read_cycle(next, CPU_LAST);
    } else {
        rd(next);
        cpu_read_cycle((uint16_t)((next & 0xFF00) | (target & 0x00FF)), CPU_POLL_KEEP_LAST);
    }
    cpu.pc = target;
}

// PLA and PLP: the dummy stack read, then the pull that ends the instruction.
inline uint8_t pull_last(uint16_t pc) {
    rd((uint16_t)(pc + 1));
    rd(cpu_stack_address(cpu.s));
    cpu.s++;
    return cpu_read_cycle(cpu_stack_address(cpu.s), CPU_POLL_LAST);
}

} // namespace

// The regular columns of the opcode map: the eight modes of the ALU column
// (xxxbbb01), the seven of the undocumented read-modify-write column
// (xxxbbb11, whose immediate slot holds other instructions) and the four
// memory modes of the shift and step column (xxxbbb10). The opcode switch
// below keeps its one-line-per-opcode layout.
// clang-format off
#define CPU_ALU_COLUMN(row, OP)                                                                    \
    case (row) | 0x01: read_op<INDX, OP>(pc); break;                                               \
    case (row) | 0x05: read_op<ZP, OP>(pc); break;                                                 \
    case (row) | 0x09: read_op<IMM, OP>(pc); break;                                                \
    case (row) | 0x0D: read_op<ABS, OP>(pc); break;                                                \
    case (row) | 0x11: read_op<INDY, OP>(pc); break;                                               \
    case (row) | 0x15: read_op<ZPX, OP>(pc); break;                                                \
    case (row) | 0x19: read_op<ABSY, OP>(pc); break;                                               \
    case (row) | 0x1D: read_op<ABSX, OP>(pc); break;
#define CPU_RMW_COLUMN(row, OP)                                                                    \
    case (row) | 0x03: rmw_op<INDX, OP>(pc); break;                                                \
    case (row) | 0x07: rmw_op<ZP, OP>(pc); break;                                                  \
    case (row) | 0x0F: rmw_op<ABS, OP>(pc); break;                                                 \
    case (row) | 0x13: rmw_op<INDY, OP>(pc); break;                                                \
    case (row) | 0x17: rmw_op<ZPX, OP>(pc); break;                                                 \
    case (row) | 0x1B: rmw_op<ABSY, OP>(pc); break;                                                \
    case (row) | 0x1F: rmw_op<ABSX, OP>(pc); break;
#define CPU_SHIFT_COLUMN(row, OP)                                                                  \
    case (row) | 0x06: rmw_op<ZP, OP>(pc); break;                                                  \
    case (row) | 0x0E: rmw_op<ABS, OP>(pc); break;                                                 \
    case (row) | 0x16: rmw_op<ZPX, OP>(pc); break;                                                 \
    case (row) | 0x1E: rmw_op<ABSX, OP>(pc); break;

void cpu_step(void) {
    const uint16_t pc = cpu.pc;
    cpu_fetch_start(pc);
    const uint8_t op = hw_read(pc);
    hw_cycle_finish(0);

    // The fetch was the entry sequence's first cycle; the opcode is dropped.
    if (cpu_interrupt_due()) {
        cpu_interrupt(0);
        return;
    }

    switch (op) {
        CPU_ALU_COLUMN(0x00, cpu_op_ora)
        CPU_ALU_COLUMN(0x20, cpu_op_and)
        CPU_ALU_COLUMN(0x40, cpu_op_eor)
        CPU_ALU_COLUMN(0x60, cpu_op_adc)
        CPU_ALU_COLUMN(0xA0, cpu_op_lda)
        CPU_ALU_COLUMN(0xC0, cpu_op_cmp)
        CPU_ALU_COLUMN(0xE0, cpu_op_sbc)
        CPU_RMW_COLUMN(0x00, cpu_op_slo)
        CPU_RMW_COLUMN(0x20, cpu_op_rla)
        CPU_RMW_COLUMN(0x40, cpu_op_sre)
        CPU_RMW_COLUMN(0x60, cpu_op_rra)
        CPU_RMW_COLUMN(0xC0, cpu_op_dcp)
        CPU_RMW_COLUMN(0xE0, cpu_op_isc)
        CPU_SHIFT_COLUMN(0x00, cpu_op_asl)
        CPU_SHIFT_COLUMN(0x20, cpu_op_rol)
        CPU_SHIFT_COLUMN(0x40, cpu_op_lsr)
        CPU_SHIFT_COLUMN(0x60, cpu_op_ror)
        CPU_SHIFT_COLUMN(0xC0, cpu_op_dec)
        CPU_SHIFT_COLUMN(0xE0, cpu_op_inc)

    // Accumulator shifts.
    case 0x0A: implied(pc); cpu.a = cpu_op_asl(cpu.a); break;
    case 0x2A: implied(pc); cpu.a = cpu_op_rol(cpu.a); break;
    case 0x4A: implied(pc); cpu.a = cpu_op_lsr(cpu.a); break;
    case 0x6A: implied(pc); cpu.a = cpu_op_ror(cpu.a); break;

    // Stores.
    case 0x81: write_op<INDX>(pc, cpu.a); break;
    case 0x85: write_op<ZP>(pc, cpu.a); break;
    case 0x8D: write_op<ABS>(pc, cpu.a); break;
    case 0x91: write_op<INDY>(pc, cpu.a); break;
    case 0x95: write_op<ZPX>(pc, cpu.a); break;
    case 0x99: write_op<ABSY>(pc, cpu.a); break;
    case 0x9D: write_op<ABSX>(pc, cpu.a); break;
    case 0x86: write_op<ZP>(pc, cpu.x); break;
    case 0x8E: write_op<ABS>(pc, cpu.x); break;
    case 0x96: write_op<ZPY>(pc, cpu.x); break;
    case 0x84: write_op<ZP>(pc, cpu.y); break;
    case 0x8C: write_op<ABS>(pc, cpu.y); break;
    case 0x94: write_op<ZPX>(pc, cpu.y); break;
    case 0x83: write_op<INDX>(pc, cpu.a & cpu.x); break;
    case 0x87: write_op<ZP>(pc, cpu.a & cpu.x); break;
    case 0x8F: write_op<ABS>(pc, cpu.a & cpu.x); break;
    case 0x97: write_op<ZPY>(pc, cpu.a & cpu.x); break;

    // Loads and compares outside the ALU column.
    case 0xA2: read_op<IMM, cpu_op_ldx>(pc); break;
    case 0xA6: read_op<ZP, cpu_op_ldx>(pc); break;
    case 0xAE: read_op<ABS, cpu_op_ldx>(pc); break;
    case 0xB6: read_op<ZPY, cpu_op_ldx>(pc); break;
    case 0xBE: read_op<ABSY, cpu_op_ldx>(pc); break;
    case 0xA0: read_op<IMM, cpu_op_ldy>(pc); break;
    case 0xA4: read_op<ZP, cpu_op_ldy>(pc); break;
    case 0xAC: read_op<ABS, cpu_op_ldy>(pc); break;
    case 0xB4: read_op<ZPX, cpu_op_ldy>(pc); break;
    case 0xBC: read_op<ABSX, cpu_op_ldy>(pc); break;
    case 0xA3: read_op<INDX, cpu_op_lax>(pc); break;
    case 0xA7: read_op<ZP, cpu_op_lax>(pc); break;
    case 0xAF: read_op<ABS, cpu_op_lax>(pc); break;
    case 0xB3: read_op<INDY, cpu_op_lax>(pc); break;
    case 0xB7: read_op<ZPY, cpu_op_lax>(pc); break;
    case 0xBF: read_op<ABSY, cpu_op_lax>(pc); break;
    case 0xBB: read_op<ABSY, cpu_op_las>(pc); break;
    case 0x24: read_op<ZP, cpu_op_bit>(pc); break;
    case 0x2C: read_op<ABS, cpu_op_bit>(pc); break;
    case 0xE0: read_op<IMM, cpu_op_cpx>(pc); break;
    case 0xE4: read_op<ZP, cpu_op_cpx>(pc); break;
    case 0xEC: read_op<ABS, cpu_op_cpx>(pc); break;
    case 0xC0: read_op<IMM, cpu_op_cpy>(pc); break;
    case 0xC4: read_op<ZP, cpu_op_cpy>(pc); break;
    case 0xCC: read_op<ABS, cpu_op_cpy>(pc); break;

    // Undocumented immediates.
    case 0x0B:
    case 0x2B: read_op<IMM, cpu_op_anc>(pc); break;
    case 0x4B: read_op<IMM, cpu_op_alr>(pc); break;
    case 0x6B: read_op<IMM, cpu_op_arr>(pc); break;
    case 0x8B: read_op<IMM, cpu_op_ane>(pc); break;
    case 0xAB: read_op<IMM, cpu_op_lxa>(pc); break;
    case 0xCB: read_op<IMM, cpu_op_sbx>(pc); break;
    case 0xEB: read_op<IMM, cpu_op_sbc>(pc); break;

    // The unstable high-byte stores.
    case 0x93: cpu_high_store(indy_pointer(pc), cpu.y, cpu.a & (cpu.x | 0xF5), cpu.x); break;
    case 0x9F: cpu_high_store(abs_operand(pc), cpu.y, cpu.a & (cpu.x | 0xF5), cpu.x); break;
    case 0x9C: cpu_high_store(abs_operand(pc), cpu.x, cpu.y, cpu.y); break;
    case 0x9E: cpu_high_store(abs_operand(pc), cpu.y, cpu.x, cpu.x); break;
    case 0x9B:
        cpu_high_store(abs_operand(pc), cpu.y, cpu.a & (cpu.x | 0xF5), cpu.x);
        cpu.s = cpu.a & cpu.x;
        break;

    // NOPs that read: the value is dropped.
    case 0x80:
    case 0x82:
    case 0x89:
    case 0xC2:
    case 0xE2: read_op<IMM, cpu_op_nop>(pc); break;
    case 0x04:
    case 0x44:
    case 0x64: read_op<ZP, cpu_op_nop>(pc); break;
    case 0x14:
    case 0x34:
    case 0x54:
    case 0x74:
    case 0xD4:
    case 0xF4: read_op<ZPX, cpu_op_nop>(pc); break;
    case 0x0C: read_op<ABS, cpu_op_nop>(pc); break;
    case 0x1C:
    case 0x3C:
    case 0x5C:
    case 0x7C:
    case 0xDC:
    case 0xFC: read_op<ABSX, cpu_op_nop>(pc); break;
    case 0x1A:
    case 0x3A:
    case 0x5A:
    case 0x7A:
    case 0xDA:
    case 0xEA:
    case 0xFA: implied(pc); break;

    // Register and flag instructions. CLI, SEI (and PLP) poll with the old i.
    case 0xAA: implied(pc); cpu_set_nz(cpu.x = cpu.a); break;
    case 0x8A: implied(pc); cpu_set_nz(cpu.a = cpu.x); break;
    case 0xA8: implied(pc); cpu_set_nz(cpu.y = cpu.a); break;
    case 0x98: implied(pc); cpu_set_nz(cpu.a = cpu.y); break;
    case 0xBA: implied(pc); cpu_set_nz(cpu.x = cpu.s); break;
    case 0x9A: implied(pc); cpu.s = cpu.x; break;
    case 0xE8: implied(pc); cpu_set_nz(++cpu.x); break;
    case 0xC8: implied(pc); cpu_set_nz(++cpu.y); break;
    case 0xCA: implied(pc); cpu_set_nz(--cpu.x); break;
    case 0x88: implied(pc); cpu_set_nz(--cpu.y); break;
    case 0x18: implied(pc); cpu.c = 0; break;
    case 0x38: implied(pc); cpu.c = 1; break;
    case 0x58: implied(pc); cpu.i = 0; break;
    case 0x78: implied(pc); cpu.i = 1; break;
    case 0xB8: implied(pc); cpu.v = 0; break;
    case 0xD8: implied(pc); cpu.d = 0; break;
    case 0xF8: implied(pc); cpu.d = 1; break;

    // Stack.
    case 0x48:
        rd((uint16_t)(pc + 1));
        cpu_push(cpu.a, CPU_POLL_LAST);
        break;
    case 0x08:
        rd((uint16_t)(pc + 1));
        cpu_push(cpu_p_pushed(1), CPU_POLL_LAST);
        break;
    case 0x68: cpu_set_nz(cpu.a = pull_last(pc)); break;
    case 0x28: cpu_p_pull(pull_last(pc)); break;

    // Control flow: these set pc themselves.
    case 0x10: branch(pc, !cpu.n); return;
    case 0x30: branch(pc, cpu.n); return;
    case 0x50: branch(pc, !cpu.v); return;
    case 0x70: branch(pc, cpu.v); return;
    case 0x90: branch(pc, !cpu.c); return;
    case 0xB0: branch(pc, cpu.c); return;
    case 0xD0: branch(pc, !cpu.z); return;
    case 0xF0: branch(pc, cpu.z); return;
    case 0x4C: {
        const uint8_t lo = rd((uint16_t)(pc + 1));
        const uint8_t hi = cpu_read_cycle((uint16_t)(pc + 2), CPU_POLL_LAST);
        cpu.pc = (uint16_t)(hi << 8 | lo);
        return;
    }
    case 0x6C: {
        const uint16_t pointer = abs_operand(pc);
        const uint8_t lo = rd(pointer);
        // The pointer's low byte wraps without carrying into its high byte.
        const uint16_t second = (uint16_t)((pointer & 0xFF00) | ((pointer + 1) & 0x00FF));
        const uint8_t hi = cpu_read_cycle(second, CPU_POLL_LAST);
        cpu.pc = (uint16_t)(hi << 8 | lo);
        return;
    }
    case 0x20: {
        const uint8_t lo = rd((uint16_t)(pc + 1));
        cpu_jsr_stack((uint16_t)(pc + 2));
        const uint8_t hi = cpu_read_cycle((uint16_t)(pc + 2), CPU_POLL_LAST);
        cpu.pc = (uint16_t)(hi << 8 | lo);
        return;
    }
    case 0x60:
        rd((uint16_t)(pc + 1));
        cpu_rts_return();
        return;
    case 0x40:
        rd((uint16_t)(pc + 1));
        cpu_rti_return();
        return;
    case 0x00: cpu_interrupt(1); return;

    case 0x02:
    case 0x12:
    case 0x22:
    case 0x32:
    case 0x42:
    case 0x52:
    case 0x62:
    case 0x72:
    case 0x92:
    case 0xB2:
    case 0xD2:
    case 0xF2: cpu_jam(); return;
    }
    // clang-format on
    cpu.pc = (uint16_t)(pc + cpu6502_op_length[op]);
}
