// Sunsoft FME-7 and 5B (board 69): the register block in the cartridge
// record and the board's entries.
#pragma once

#include <stdint.h>
#include <stdio.h>

// The 5B's sound part: three square-wave tone channels with a shared
// envelope and noise generator.
struct Sunsoft5bRegs {
    uint8_t regs[16];
    uint8_t address;
    uint8_t prescaler;    // CPU cycles, 16 to a tick
    uint8_t noise_toggle; // the noise runs at half the tick rate
    uint8_t noise_counter;
    uint8_t tone_bits;  // bit n: channel n's square output
    uint8_t env_level;  // 0-31
    uint8_t env_attack; // 1 while rising
    uint8_t env_hold;
    uint16_t tone_counter[3];
    uint16_t env_counter;
    uint32_t lfsr; // 17-bit noise shift register
};

struct Fme7Regs {
    uint16_t counter; // the IRQ counter
    uint8_t command;
    uint8_t mirror;
    uint8_t irq_control;
    uint8_t prg[4]; // prg[0] the $6000 window, prg[1-3] $8000, $A000, $C000
    uint8_t chr[8];
    uint8_t spare[3]; // keeps the block free of padding
    Sunsoft5bRegs sound;
};

void fme7_power_on(void);
void fme7_write(uint16_t address, uint8_t value);
bool fme7_cpu_read(uint16_t address, uint8_t *byte);
void fme7_cpu_clock(void);
double sunsoft5b_sample(void);
// The "cart.fme7." and "cart.5b." dump lines.
void fme7_dump(FILE *out);
