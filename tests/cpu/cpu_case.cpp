/*
 * Turns a table row into bus and CPU state, steps the CPU and hands back the bus log, which the
 * check compares before the optional pc and S.
 */
#include "tests/cpu/cpu_case.h"

void PrintTo(const CpuCase &c, std::ostream *out) {
    *out << c.name;
}

std::string cpu_case_run(const CpuCase &c) {
    test_bus_reset();
    test_bus_poke(0xFFFA, {0x00, 0x90, 0x00, 0x80, 0x00, 0xA0});
    for (size_t n = 0; n < c.code.size(); n++) test_bus.memory[(uint16_t)(c.pc + n)] = c.code[n];
    // Written after the code, so a poke at one of its addresses wins.
    for (const auto &[address, value] : c.bytes) test_bus.memory[address] = value;
    cpu.pc = c.pc;
    cpu.a = c.a;
    cpu.x = c.x;
    cpu.y = c.y;
    cpu.s = c.s;
    cpu_p_pull(c.p);
    test_bus.irq_from = c.irq_from;
    test_bus.irq_until = c.irq_until;
    test_bus.nmi_rise = c.nmi_rise;
    test_bus.nmi_fall = c.nmi_fall;
    test_bus.stall_at = c.stall_at;
    // An interrupt entry takes a step of its own: a NOP and the IRQ after it need steps = 2.
    for (int n = 0; n < c.steps; n++) cpu_step();
    return test_bus_take_log();
}

void cpu_case_check(const CpuCase &c) {
    EXPECT_EQ(cpu_case_run(c), c.cycles);
    if (c.pc_after >= 0) {
        EXPECT_EQ(cpu.pc, c.pc_after);
    }
    if (c.s_after >= 0) {
        EXPECT_EQ(cpu.s, c.s_after);
    }
}

std::string cpu_case_name(const testing::TestParamInfo<CpuCase> &info) {
    return info.param.name;
}
