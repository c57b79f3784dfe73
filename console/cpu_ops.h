/* The 6502's operations on the register record: what each instruction does
 * with the value its bus cycles delivered. The interpreter and the compiled
 * game code both use these, so an instruction has one meaning wherever it
 * runs.
 *
 * Valid C11 as well as C++20 and free of the C library: the kit ships it to
 * the game module's freestanding build. */
#ifndef QUARLE_CONSOLE_CPU_OPS_H
#define QUARLE_CONSOLE_CPU_OPS_H

#include "host_interface.h"

/* ---- Status byte ---------------------------------------------------------- */

/* P as pushed by BRK/PHP (b = 1) or IRQ/NMI (b = 0): NV1BDIZC. */
static inline uint8_t cpu_p_pushed(uint8_t b) {
    return (uint8_t)(cpu.n << 7 | cpu.v << 6 | 1 << 5 | b << 4 | cpu.d << 3 | cpu.i << 2 |
                     cpu.z << 1 | cpu.c);
}

/* P as traces and snapshots show it: NV00DIZC. */
static inline uint8_t cpu_p_traced(void) {
    return (uint8_t)(cpu.n << 7 | cpu.v << 6 | cpu.d << 3 | cpu.i << 2 | cpu.z << 1 | cpu.c);
}

/* PLP and RTI: bits 4 and 5 are dropped. */
static inline void cpu_p_pull(uint8_t p) {
    cpu.c = p & 1;
    cpu.z = (p >> 1) & 1;
    cpu.i = (p >> 2) & 1;
    cpu.d = (p >> 3) & 1;
    cpu.v = (p >> 6) & 1;
    cpu.n = (p >> 7) & 1;
}

/* ---- Operations on a value read --------------------------------------------- */

static inline void cpu_set_nz(uint8_t value) {
    cpu.n = value >> 7;
    cpu.z = value == 0;
}

/* No decimal mode on this CPU: D never changes the sum. */
static inline void cpu_op_adc(uint8_t m) {
    const unsigned sum = cpu.a + m + cpu.c;
    cpu.v = ((~(cpu.a ^ m) & (cpu.a ^ sum)) >> 7) & 1;
    cpu.c = sum > 0xFF;
    cpu.a = (uint8_t)sum;
    cpu_set_nz(cpu.a);
}
static inline void cpu_op_sbc(uint8_t m) { cpu_op_adc((uint8_t)~m); }

static inline void cpu_compare(uint8_t reg, uint8_t m) {
    cpu.c = reg >= m;
    cpu_set_nz((uint8_t)(reg - m));
}

static inline void cpu_op_ora(uint8_t m) { cpu_set_nz(cpu.a |= m); }
static inline void cpu_op_and(uint8_t m) { cpu_set_nz(cpu.a &= m); }
static inline void cpu_op_eor(uint8_t m) { cpu_set_nz(cpu.a ^= m); }
static inline void cpu_op_cmp(uint8_t m) { cpu_compare(cpu.a, m); }
static inline void cpu_op_cpx(uint8_t m) { cpu_compare(cpu.x, m); }
static inline void cpu_op_cpy(uint8_t m) { cpu_compare(cpu.y, m); }
static inline void cpu_op_lda(uint8_t m) { cpu_set_nz(cpu.a = m); }
static inline void cpu_op_ldx(uint8_t m) { cpu_set_nz(cpu.x = m); }
static inline void cpu_op_ldy(uint8_t m) { cpu_set_nz(cpu.y = m); }
static inline void cpu_op_lax(uint8_t m) { cpu_set_nz(cpu.a = cpu.x = m); }
static inline void cpu_op_las(uint8_t m) { cpu_set_nz(cpu.a = cpu.x = cpu.s = m & cpu.s); }
static inline void cpu_op_nop(uint8_t m) { (void)m; }
static inline void cpu_op_bit(uint8_t m) {
    cpu.z = (cpu.a & m) == 0;
    cpu.v = (m >> 6) & 1;
    cpu.n = m >> 7;
}
static inline void cpu_op_anc(uint8_t m) {
    cpu_op_and(m);
    cpu.c = cpu.n;
}
static inline void cpu_op_alr(uint8_t m) {
    const uint8_t t = cpu.a & m;
    cpu.c = t & 1;
    cpu_set_nz(cpu.a = t >> 1);
}
static inline void cpu_op_arr(uint8_t m) {
    const uint8_t r = (uint8_t)((cpu.a & m) >> 1 | cpu.c << 7);
    cpu.a = r;
    cpu_set_nz(r);
    cpu.c = (r >> 6) & 1;
    cpu.v = ((r >> 6) ^ (r >> 5)) & 1;
}
/* The unstable "magic" term of ANE and LXA is taken as all ones. */
static inline void cpu_op_ane(uint8_t m) { cpu_set_nz(cpu.a = cpu.x & m); }
static inline void cpu_op_lxa(uint8_t m) { cpu_set_nz(cpu.a = cpu.x = m); }
static inline void cpu_op_sbx(uint8_t m) {
    const uint8_t t = cpu.a & cpu.x;
    cpu.c = t >= m;
    cpu_set_nz(cpu.x = (uint8_t)(t - m));
}

/* ---- Read-modify-write operations: they return the value written back ---- */

static inline uint8_t cpu_op_asl(uint8_t m) {
    cpu.c = m >> 7;
    const uint8_t r = (uint8_t)(m << 1);
    cpu_set_nz(r);
    return r;
}
static inline uint8_t cpu_op_lsr(uint8_t m) {
    cpu.c = m & 1;
    const uint8_t r = m >> 1;
    cpu_set_nz(r);
    return r;
}
static inline uint8_t cpu_op_rol(uint8_t m) {
    const uint8_t r = (uint8_t)(m << 1 | cpu.c);
    cpu.c = m >> 7;
    cpu_set_nz(r);
    return r;
}
static inline uint8_t cpu_op_ror(uint8_t m) {
    const uint8_t r = (uint8_t)(m >> 1 | cpu.c << 7);
    cpu.c = m & 1;
    cpu_set_nz(r);
    return r;
}
static inline uint8_t cpu_op_inc(uint8_t m) {
    const uint8_t r = (uint8_t)(m + 1);
    cpu_set_nz(r);
    return r;
}
static inline uint8_t cpu_op_dec(uint8_t m) {
    const uint8_t r = (uint8_t)(m - 1);
    cpu_set_nz(r);
    return r;
}
/* The undocumented read-modify-writes: a shift or step of memory, then an
 * ALU operation with the result (whose flags are the ones left). */
#define CPU_MODIFY_THEN_USE(name, modify, use)                                                     \
    static inline uint8_t name(uint8_t m) {                                                        \
        const uint8_t r = modify(m);                                                               \
        use(r);                                                                                    \
        return r;                                                                                  \
    }
CPU_MODIFY_THEN_USE(cpu_op_slo, cpu_op_asl, cpu_op_ora)
CPU_MODIFY_THEN_USE(cpu_op_rla, cpu_op_rol, cpu_op_and)
CPU_MODIFY_THEN_USE(cpu_op_sre, cpu_op_lsr, cpu_op_eor)
CPU_MODIFY_THEN_USE(cpu_op_rra, cpu_op_ror, cpu_op_adc)
CPU_MODIFY_THEN_USE(cpu_op_dcp, cpu_op_dec, cpu_op_cmp)
CPU_MODIFY_THEN_USE(cpu_op_isc, cpu_op_inc, cpu_op_sbc)
#undef CPU_MODIFY_THEN_USE

#endif
