/* Whole bus cycles for the tests' small 6502 and their game module (C as
 * well as C++): the CPU's own cycle primitives, with the instruction's last
 * cycle marked by a flag and no interrupt poll. */
#ifndef QUARLE_TESTS_BUS_CYCLES_H
#define QUARLE_TESTS_BUS_CYCLES_H

#include "console/cpu_cycle.h"

static inline uint8_t bus_read_cycle(uint16_t address, uint8_t last) {
    return cpu_read_cycle(address, last ? CPU_LAST : CPU_PLAIN);
}

static inline void bus_write_cycle(uint16_t address, uint8_t value, uint8_t last) {
    cpu_write_cycle(address, value, last ? CPU_LAST : CPU_PLAIN);
}

#endif
