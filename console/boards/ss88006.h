// Jaleco SS88006 (board 18): the register block in the cartridge record and
// the board's entries. Every register is written a nibble at a time.
#pragma once

#include <stdint.h>

struct Ss88006Regs {
    uint8_t prg[3];      // 8 KB banks at $8000, $A000, $C000
    uint8_t chr[8];      // 1 KB pattern pages
    uint8_t ram_control; // bit 0 enable, bit 1 write enable
    uint8_t reload[4];   // the IRQ reload value, a nibble each, lowest first
    uint8_t irq_control; // bit 0 counting; bits 1-3 narrow the counter
    uint8_t mirroring;   // 0 horizontal, 1 vertical, 2 / 3 one-screen lower / upper
    uint16_t counter;
};

void ss88006_power_on(void);
void ss88006_write(uint16_t address, uint8_t value);
void ss88006_cpu_clock(void);
