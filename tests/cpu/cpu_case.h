// Tables of CPU cases over the test bus: each row is a prepared state, a
// number of steps and the cycles they must put on the bus.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/cpu/test_bus.h"

// One run of the CPU from a prepared state, for tables of cases. Memory holds
// `code` at `pc`, the `bytes` pokes and the vectors NMI $9000, reset $8000,
// IRQ/BRK $A000; P is set from `p` (NV--DIZC).
struct CpuCase {
    const char *name;
    std::vector<uint8_t> code;
    std::vector<std::pair<uint16_t, uint8_t>> bytes = {};
    uint8_t a = 0, x = 0, y = 0, s = 0xFD, p = 0;
    uint16_t pc = 0x0200;
    int steps = 1;
    int64_t irq_from = -1, irq_until = 1 << 30;          // the IRQ line's cycles
    int64_t nmi_rise = -1, nmi_fall = -1, stall_at = -1; // -1: never
    const char *cycles = "";                             // the expected log
    int pc_after = -1, s_after = -1;                     // checked unless -1
};
void PrintTo(const CpuCase &c, std::ostream *out);
// Prepares the state of `c`, runs its steps and returns the log.
std::string cpu_case_run(const CpuCase &c);
// Runs `c` and expects its log, pc and S.
void cpu_case_check(const CpuCase &c);
// The case's name, for parameterised test names.
std::string cpu_case_name(const testing::TestParamInfo<CpuCase> &info);
