/* One whole bus cycle through the host interface, as the interpreter and
 * compiled game code make them: shared by the tests' small 6502 and their
 * game module (C as well as C++). */
#ifndef QUARLE_TESTS_BUS_CYCLES_H
#define QUARLE_TESTS_BUS_CYCLES_H

#include "console/host_interface.h"

static inline uint8_t bus_read_cycle(uint16_t address, uint8_t last) {
    hw_cycle_start(address, HW_CYCLE_READ);
    const uint8_t value = hw_read(address);
    hw_cycle_finish(last);
    return value;
}

static inline void bus_write_cycle(uint16_t address, uint8_t value, uint8_t last) {
    hw_cycle_start(address, HW_CYCLE_WRITE);
    hw_write(address, value);
    hw_cycle_finish(last);
}

#endif
