/* The CPU's bus-cycle primitives and interrupt poll, shared by the interrupt
 * sequences, the interpreter and the compiled game code: both executors
 * perform an instruction's cycles through these same functions. Everything
 * here inlines into its caller; the mode arguments are constants at every
 * call site.
 *
 * Valid C11 as well as C++20 and free of the C library: the kit ships it to
 * the game module's freestanding build. */
#ifndef QUARLE_CONSOLE_CPU_CYCLE_H
#define QUARLE_CONSOLE_CPU_CYCLE_H

#include "cpu_ops.h"
#include "host_interface.h"

/* How a cycle treats the interrupt inputs and whether it ends the instruction. */
enum CpuCycleMode {
    CPU_PLAIN = 0,
    CPU_POLL = 1,      /* NMI edge and IRQ line are sampled before the access */
    CPU_POLL_KEEP = 2, /* the same, but an IRQ already recognised stays recognised */
    CPU_LAST = 4,      /* the instruction's last cycle */
    CPU_POLL_LAST = CPU_POLL | CPU_LAST,
    CPU_POLL_KEEP_LAST = CPU_POLL_KEEP | CPU_LAST
};

/* Runs between hw_cycle_start and the access, so it sees the NMI and IRQ
 * samples the master clock took during this cycle's leading ticks. */
static inline void cpu_poll(uint8_t mode) {
    if (cpu.nmi_edge) cpu.nmi_pending = 1;
    if (mode & CPU_POLL)
        cpu.irq_pending = (!cpu.i && hw_irq_line()) ? 1 : 0;
    else if (!cpu.irq_pending)
        cpu.irq_pending = (!cpu.i && hw_irq_line()) ? 1 : 0;
}

/* A cycle around its access: the start with the poll of the mode, then the
 * access (the callers below), then the finish with the last-cycle mark. */
static inline void cpu_cycle_start(uint16_t address, HwCycleKind kind, uint8_t mode) {
    hw_cycle_start(address, kind);
    if (mode & (CPU_POLL | CPU_POLL_KEEP)) cpu_poll(mode);
}
static inline void cpu_cycle_finish(uint8_t mode) {
    hw_cycle_finish((mode & CPU_LAST) ? 1 : 0);
}

static inline uint8_t cpu_read_cycle(uint16_t address, uint8_t mode) {
    cpu_cycle_start(address, HW_CYCLE_READ, mode);
    const uint8_t value = hw_read(address);
    cpu_cycle_finish(mode);
    return value;
}

/* A read cycle of compiled code at an address whose ROM byte it holds: the
 * same cycle as cpu_read_cycle, without the bus looking the byte up again. */
static inline uint8_t cpu_rom_cycle(uint16_t address, uint8_t byte, uint8_t mode) {
    cpu_cycle_start(address, HW_CYCLE_READ, mode);
    hw_read_rom(address, byte);
    cpu_cycle_finish(mode);
    return byte;
}

static inline void cpu_write_cycle(uint16_t address, uint8_t value, uint8_t mode) {
    cpu_cycle_start(address, HW_CYCLE_WRITE, mode);
    hw_write(address, value);
    cpu_cycle_finish(mode);
}

/* The opcode fetch up to its access: the trace sees the instruction before
 * the fetch's bus access. */
static inline void cpu_fetch_start(uint16_t pc) {
    hw_cycle_start(pc, HW_CYCLE_OPCODE);
    if (cyc_trace_enabled) cyc_trace_instruction(pc, cpu.a, cpu.x, cpu.y, cpu.s, cpu_p_traced());
}

/* After the fetch: an interrupt sequence replaces the fetched instruction. */
static inline bool cpu_interrupt_due(void) {
    return (cpu.reset_pending | cpu.nmi_pending | cpu.irq_pending) != 0;
}

/* The stack lives in page 1 and wraps inside it: S + 1 at S = $FF is $0100. */
static inline uint16_t cpu_stack_address(uint8_t s) {
    return (uint16_t)(0x0100 | s);
}

static inline void cpu_push(uint8_t value, uint8_t mode) {
    cpu_write_cycle(cpu_stack_address(cpu.s), value, mode);
    cpu.s--;
}

/* JSR after its first operand byte: the dummy read of the stack, then the
 * return address (the instruction's last byte) pushed high byte first. The
 * caller reads the second operand byte as the last cycle. */
static inline void cpu_jsr_stack(uint16_t return_address) {
    cpu_read_cycle(cpu_stack_address(cpu.s), CPU_PLAIN);
    cpu_push((uint8_t)(return_address >> 8), CPU_PLAIN);
    cpu_push((uint8_t)return_address, CPU_PLAIN);
}

/* RTS after its dummy operand read: the dummy read of the stack, the return
 * address pulled, and the read of it as the last cycle; pc goes one past it. */
static inline void cpu_rts_return(void) {
    cpu_read_cycle(cpu_stack_address(cpu.s), CPU_PLAIN);
    const uint8_t lo = cpu_read_cycle(cpu_stack_address((uint8_t)(cpu.s + 1)), CPU_PLAIN);
    const uint8_t hi = cpu_read_cycle(cpu_stack_address((uint8_t)(cpu.s + 2)), CPU_PLAIN);
    const uint16_t ret = (uint16_t)(hi << 8 | lo);
    cpu_read_cycle(ret, CPU_POLL_LAST);
    cpu.s = (uint8_t)(cpu.s + 2);
    cpu.pc = (uint16_t)(ret + 1);
    if (cyc_cpu_rts_observer) cyc_cpu_rts_observer();
}

/* RTI after its dummy operand read: the dummy read of the stack, P, then pc.
 * P is live from its pull on, so the last cycle polls with the pulled I. */
static inline void cpu_rti_return(void) {
    cpu_read_cycle(cpu_stack_address(cpu.s), CPU_PLAIN);
    cpu_p_pull(cpu_read_cycle(cpu_stack_address((uint8_t)(cpu.s + 1)), CPU_PLAIN));
    const uint8_t lo = cpu_read_cycle(cpu_stack_address((uint8_t)(cpu.s + 2)), CPU_PLAIN);
    const uint8_t hi = cpu_read_cycle(cpu_stack_address((uint8_t)(cpu.s + 3)), CPU_POLL_LAST);
    cpu.s = (uint8_t)(cpu.s + 3);
    cpu.pc = (uint16_t)(hi << 8 | lo);
}

/* The indexed modes add the index to the low byte first and read that
 * unfixed address while the carry goes into the high byte. Reads skip the
 * dummy cycle when there is no carry (always = 0); writes and
 * read-modify-writes never do (always = 1). Returns the address. */
static inline uint16_t cpu_indexed(uint16_t base, uint8_t index, uint8_t always) {
    const uint16_t target = (uint16_t)(base + index);
    const uint16_t unfixed = (uint16_t)((base & 0xFF00) | (target & 0x00FF));
    if (always || unfixed != target) cpu_read_cycle(unfixed, CPU_PLAIN);
    return target;
}

/* SHA, SHX, SHY, TAS: an indexed write of a value ANDed with H + 1 (H the
 * base's high byte). The term is lost when DMA stole a cycle inside the dummy
 * read; on a page cross the address's high byte is ANDed with the register
 * too. Returns the address written. */
static inline uint16_t cpu_high_store(uint16_t base, uint8_t index, uint8_t value,
                                      uint8_t address_register) {
    const uint16_t target = (uint16_t)(base + index);
    const uint16_t unfixed = (uint16_t)((base & 0xFF00) | (target & 0x00FF));
    cpu_read_cycle(unfixed, CPU_PLAIN);
    if (!hw_dma_stalls) value &= (uint8_t)((base >> 8) + 1);
    uint16_t address = target;
    if (unfixed != target) address &= (uint16_t)(address_register << 8 | 0xFF);
    cpu_write_cycle(address, value, CPU_POLL_LAST);
    return address;
}

#endif
