// Konami VRC7 (board 85): the register block in the cartridge record and the
// board's entries. The FM core itself is heap memory outside the record
// (console/vrc7_fm.h); after a state load vrc7_after_state_load
// (console/mapper.h) rebuilds it from the registers kept here.
#pragma once

#include <stdint.h>
#include <stdio.h>

// The FM sample clock's phase stays at or below this.
constexpr uint64_t VRC7_PHASE_LIMIT = 1417499999;

struct Vrc7Regs {
    uint64_t phase;   // the FM sample clock's phase
    uint8_t regs[64]; // the FM registers as written
    int16_t output;   // the last FM sample
    uint8_t address;  // the FM register address
    uint8_t spare[5]; // keeps the block free of padding
};

// Every power-on: the FM core is made for board 85 and let go for any other.
void vrc7_sound_power_on(void);
void vrc7_power_on(void);
void vrc7_write(uint16_t address, uint8_t value);
void vrc7_cpu_clock(void);
double vrc7_audio_sample(void);
// The "cart.vrc7." dump lines.
void vrc7_dump(FILE *out);
// The FM core's state folded into a machine hash (h itself without a core);
// the block above is hashed with the other register blocks.
uint64_t vrc7_hash(uint64_t h);
