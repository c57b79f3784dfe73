// Namco 163 (board 19) and Namco 175 / 340 (board 210): the register block
// in the cartridge record and the family's entries. The 163's 128 bytes of
// internal RAM (wave tables and sound channel registers) are the first 128
// bytes of the record's exram.
#pragma once

#include <stdint.h>

struct N163Regs {
    // 0-7 CHR banks ($8000-$BFFF), 8-11 nametable banks ($C000-$DFFF),
    // 12-14 PRG banks ($E000, $E800, $F000), 15 the $F800 value.
    uint8_t regs[16];
    uint8_t ram_enable;     // board 210 submapper 1: the $C000 value
    uint8_t port_address;   // internal RAM port, 7 bits
    uint8_t auto_increment; // the port steps after each access
    uint8_t divider;        // CPU cycles since the last channel update, 0-14
    uint8_t channel;        // the sound channel updated next
    uint8_t spare;          // keeps the block free of padding
    uint16_t irq_counter;   // bit 15 enable, bits 0-14 the count
    int16_t output;         // the last channel's output, (sample - 8) x volume
};

void n163_power_on(void);
void n163_write(uint16_t address, uint8_t value);
bool n163_cpu_read(uint16_t address, uint8_t *byte);
void n163_cpu_clock(void);
uint32_t n163_ciram_a10(uint16_t vbus);
bool n163_nt_read(uint16_t address, int read_strobe, uint8_t *byte);
bool n163_nt_write(uint16_t address);
double n163_audio_sample(void);
