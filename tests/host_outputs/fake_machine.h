// A stand-in for the few machine facade functions the run outputs and saves
// read, with every value settable by the tests.
#pragma once

#include <stdint.h>

struct FakeMachine {
    uint8_t save[2][8192];
    uint32_t save_size[2];
    bool save_put_refuses;
    uint32_t save_puts; // successful puts

    uint32_t frame_rgb[256 * 240];
    uint16_t ppu_frame[256 * 240];
    uint8_t cpu_ram[2048];
    uint8_t ciram[4096];
    uint32_t ciram_size;
    uint8_t prg_ram[8192];
    uint32_t prg_ram_size; // 0: none
    uint8_t chr_ram[8192];
    uint32_t chr_ram_size; // 0: none
    uint8_t oam[256];
    uint8_t palette[32];
    uint64_t cycles;
    uint64_t memory_hash, state_hash;
    uint16_t pc;
    uint8_t a, x, y, s, p, nmi_pending, irq_pending;
    uint32_t bank_at[8]; // hw_prg_bank4 for each 4 KB page of $8000-$FFFF
    void (*observer)(void);
};

extern FakeMachine fake;

// Clears the fake to a small cartridge: 2 KB nametables, no PRG or CHR RAM,
// each page of $8000-$FFFF mapped to bank = page.
void fake_machine_reset(void);
