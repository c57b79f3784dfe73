// Irem G-101 (board 32) and H3001 (board 65).
#pragma once

#include <stdint.h>

void irem_power_on(void);
void irem_write(uint16_t address, uint8_t value);
// H3001's IRQ counter.
void h3001_cpu_clock(void);
