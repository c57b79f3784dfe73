// The picture processor (2C02/2C07): the entries the rest of the console uses.
// The chip's state record and its inner steps are the picture processor's own.
#pragma once

#include <stdint.h>
#include <stdio.h>

void ppu_power_on(void);
// One half of one dot each; the master clock calls them at fixed phases.
void ppu_dot_first_half(void);
void ppu_dot_second_half(void);
uint8_t ppu_register_read(uint16_t address);
void ppu_register_write(uint16_t address, uint8_t value);
void ppu_after_state_load(void);
void ppu_dump_state(FILE *out);
uint64_t ppu_state_hash(uint64_t seed);
const char *ppu_implementation(void);

// vblank AND nmi_enable: the level the master clock samples into the NMI input.
bool ppu_nmi_output(void);
uint16_t ppu_dot(void);
uint16_t ppu_scanline(void);

// Memories the machine facade hands out.
uint16_t *ppu_frame(void);     // 256 x 240 values: 6-bit colour, 3 emphasis bits
uint8_t *ppu_oam(void);        // 256 bytes
uint8_t *ppu_palette_ram(void); // 32 bytes
uint8_t *ppu_ciram(void);      // 4096 bytes (the upper half for four-screen boards)
