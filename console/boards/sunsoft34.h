// Sunsoft-3 (board 67) and Sunsoft-4 (board 68).
#pragma once

#include <stdint.h>

void sunsoft34_power_on(void);
void sunsoft34_write(uint16_t address, uint8_t value);
// Sunsoft-3's IRQ counter.
void sunsoft3_cpu_clock(void);
// Sunsoft-4's nametables from CHR ROM.
bool sunsoft4_nt_read(uint16_t address, int read_strobe, uint8_t *byte);
bool sunsoft4_nt_write(void);
