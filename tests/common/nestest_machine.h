// nestest's automatic mode on a machine built from the real bus and CPU: the
// power-on into $C000 and the registers as the log shows them.
#pragma once

#include <string>

#include "console/cpu.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "tests/common/nestest_log.h"

// Powers the loaded cartridge on with the alignment seed, runs the reset
// sequence and enters the automatic mode at $C000. The test writes its error
// codes to $02/$03 only on an error, so RAM starts zeroed.
inline void nestest_power_on(uint32_t align) {
    hw_set_ram_init(RAM_INIT_ZEROS);
    hw_power_on(align);
    hw_set_ram_init(RAM_INIT_PATTERN);
    run_power_on();
    run_set_native(false);
    cpu_reset_sequence();
    cpu.pc = 0xC000;
}

// The compared columns of the machine now; the log shows bit 5 of P set.
inline std::string nestest_machine_columns(void) {
    return nestest_columns(cpu.pc, cpu.a, cpu.x, cpu.y, cpu_p_traced() | 0x20, cpu.s,
                           (unsigned long long)hw.cycles);
}
