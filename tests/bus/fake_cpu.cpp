// A small 6502: enough of the interpreter for the frame runner (LDA #,
// LDA abs, STA abs, INC abs, JMP abs, NOP and JAM), cycle for cycle as the
// real chip does them.
#include <string.h>

#include "console/cpu.h"
#include "console/trace.h"
#include "tests/bus/bus_cycles.h"
#include "tests/bus/fakes.h"

extern "C" {
CpuState cpu;
const uint8_t cpu6502_op_length[256] = {};
uint8_t (*cyc_cpu_ram_read_policy)(uint16_t, uint16_t, uint8_t);
void (*cyc_cpu_rts_observer)(void);
}

// Spends no bus cycles. It only leaves the flags set, and cpu_reset_sequence does the work later.
void cpu_power(void) {
    memset(&cpu, 0, sizeof cpu);
    cpu.reset_pending = 1;
    cpu.reset_on_run = 1;
}

// The argument is ignored and the reset vector is taken whatever the cause. The stack accesses are
// reads, so s drops by three and nothing is pushed. With the idle cycle from cpu_reset_sequence
// this makes seven cycles: 1 + 1 + 3 + 2.
extern "C" void cpu_interrupt(uint8_t) {
    bus_read_cycle(cpu.pc, 0);
    for (int i = 0; i < 3; i++) bus_read_cycle((uint16_t)(0x100 + cpu.s--), 0);
    const uint8_t lo = bus_read_cycle(0xFFFC, 0);
    const uint8_t hi = bus_read_cycle(0xFFFD, 1);
    cpu.pc = (uint16_t)(hi << 8 | lo);
    cpu.i = 1;
    cpu.reset_pending = cpu.nmi_pending = cpu.irq_pending = 0;
}

// Adds four reads to the opcode fetch and leaves pc on the opcode.
extern "C" void cpu_jam(void) {
    bus_read_cycle((uint16_t)(cpu.pc + 1), 0);
    bus_read_cycle(0xFFFF, 0);
    bus_read_cycle(0xFFFE, 0);
    bus_read_cycle(0xFFFE, 0);
    cpu.jammed = 1;
}

void cpu_reset_sequence(void) {
    fake.reset_sequences++;
    cpu.reset_on_run = 0;
    hw_cycle_start(0, HW_CYCLE_IDLE);
    hw_cycle_finish(0);
    cpu_interrupt(0);
}

void cpu_jam_cycle(void) {
    fake.jam_cycles++;
    bus_read_cycle(0xFFFF, 0);
}

void cpu_set_nmi_line(uint8_t level) {
    fake_note('N');
    // Only a rise from low to high sets the edge; a line held high sets no second one.
    if (level && !cpu.nmi_line) cpu.nmi_edge = 1;
    cpu.nmi_line = level;
}

static void set_nz(uint8_t value) {
    cpu.z = value == 0;
    cpu.n = value >> 7;
}

void cpu_step(void) {
    fake.steps++;
    const uint16_t pc = cpu.pc;
    // The fetch is spelled out instead of using bus_read_cycle so that the trace call sits inside
    // the cycle, with the registers as they were before the instruction.
    hw_cycle_start(pc, HW_CYCLE_OPCODE);
    if (cyc_trace_enabled) cyc_trace_instruction(pc, cpu.a, cpu.x, cpu.y, cpu.s, cpu_p_traced());
    const uint8_t opcode = hw_read(pc);
    hw_cycle_finish(0);
    switch (opcode) {
    case 0xA9:
        cpu.a = bus_read_cycle((uint16_t)(pc + 1), 1);
        set_nz(cpu.a);
        cpu.pc = (uint16_t)(pc + 2);
        break;
    case 0xAD:
    case 0x8D:
    case 0xEE:
    case 0x4C: {
        const uint8_t lo = bus_read_cycle((uint16_t)(pc + 1), 0);
        // The last argument is 1 on an instruction's final cycle, which for JMP is this one.
        const uint8_t hi = bus_read_cycle((uint16_t)(pc + 2), opcode == 0x4C);
        const uint16_t address = (uint16_t)(hi << 8 | lo);
        cpu.pc = (uint16_t)(pc + 3);
        if (opcode == 0x4C) {
            cpu.pc = address;
        } else if (opcode == 0xAD) {
            cpu.a = bus_read_cycle(address, 1);
            set_nz(cpu.a);
        } else if (opcode == 0x8D) {
            bus_write_cycle(address, cpu.a, 1);
        } else {
            // INC writes the old value back before the new one, so a register at this address sees
            // two writes. The instruction takes six cycles.
            const uint8_t old = bus_read_cycle(address, 0);
            bus_write_cycle(address, old, 0);
            const uint8_t value = (uint8_t)(old + 1);
            bus_write_cycle(address, value, 1);
            set_nz(value);
        }
        break;
    }
    case 0x02: cpu_jam(); break;
    default:
        // NOP and opcodes not listed above read the next byte, drop it and move on by one.
        bus_read_cycle((uint16_t)(pc + 1), 1);
        cpu.pc = (uint16_t)(pc + 1);
        break;
    }
}
