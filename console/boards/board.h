// What the board files share: the page-map setters, work RAM, bus conflicts
// (all in console/mapper.cpp) and each family's entries that the hooks of
// console/mapper.h dispatch to.
#pragma once

#include <stdint.h>

#include "console/cart.h"

// ---- page maps ------------------------------------------------------------
// A bank of size_kb at a CPU address ($8000-$FFFF, 4 KB steps) or a pattern
// address ($0000-$1FFF, 1 KB steps). Bank numbers wrap by the page count;
// negative numbers count from the end (-1 the last bank, -2 the one before).
void board_map_prg(uint16_t address, uint32_t size_kb, int32_t bank);
void board_map_chr(uint16_t address, uint32_t size_kb, int32_t bank);
// The first 32 KB of PRG and 8 KB of CHR in order.
void board_map_linear(void);
// One 1 KB pattern page onto page n of the CHR RAM behind the CHR ROM.
void board_map_chr_ram_page(int page, uint32_t ram_page);
void board_set_chr_writable(uint8_t writable);
// The "1, 0, 2, 3" table: a two-bit board field (0 vertical, 1 horizontal,
// 2 one-screen lower, 3 one-screen upper) as a mirroring code.
uint8_t board_mirroring_1023(uint8_t field);
// The byte at `address` (its low 10 bits) of CHR page `page`, the page
// masked by the page count: nametables that boards take from CHR ROM.
uint8_t board_chr_rom_byte(uint32_t page, uint16_t address);

// The pattern byte the CHR map shows (CHR RAM offsets wrap by its size).
static inline uint8_t board_chr_byte(uint16_t address) {
    uint32_t offset = cart.chr_map[(address >> 10) & 7] | (address & 0x3FF);
    if (cart.chr_is_ram && cart.chr_size) offset %= cart.chr_size;
    return cart.chr[offset];
}

// ---- CPU side ---------------------------------------------------------------
// The byte the PRG map shows at a CPU address (open bus when unmapped).
uint8_t board_prg_byte(uint16_t address);
// The value a write puts on the bus of a board with bus conflicts.
uint8_t board_bus_conflict(uint16_t address, uint8_t value);
bool board_has_bus_conflicts(void);
// Board 34 is NINA-001 (registers at $7FFD-$7FFF) or BNROM.
bool board_34_is_nina(void);
bool board_wram_read(uint16_t address, uint8_t *byte);
void board_wram_write(uint16_t address, uint8_t value);
// CIRAM page from the mirroring code, for nametable wiring the board leaves alone.
uint32_t board_ciram_page_from_mirroring(uint16_t vbus);

// ---- MMC1 (1, 155), MMC2 (9) and MMC4 (10): boards/mmc1.cpp -----------------
void mmc1_power_on(void);
void mmc1_write(uint16_t address, uint8_t value);
void mmc1_bus_watch(uint16_t address);
void mmc1_update_banks(void);
void mmc2_power_on(void);
void mmc2_write(uint16_t address, uint8_t value);
uint8_t mmc2_chr_read(uint16_t address);
void mmc2_fetch_commit(int flag);
void mmc2_update_chr(void);

// ---- MMC3 family: boards/mmc3.cpp -------------------------------------------
// MMC3 proper (4, 118, 119), Namco 108 style (76, 88, 95, 154, 206),
// RAMBO-1 (64, 158), Taito TC0190 / TC0690 (33, 48).
void mmc3_power_on(void);
void mmc3_write(uint16_t address, uint8_t value);
void mmc3_bus_watch(uint16_t address);
void mmc3_cpu_clock(void);
uint32_t mmc3_ciram_a10(uint16_t vbus);
void mmc3_update_banks(void);

// ---- discrete and simple boards: boards/discrete.cpp -------------------------
void discrete_power_on(void);
void discrete_write(uint16_t address, uint8_t value);
bool discrete_cpu_read(uint16_t address, uint8_t *byte);
void discrete_cpu_clock(void);
uint8_t discrete_chr_read(uint16_t address);
void discrete_bus_watch(uint16_t address);
void discrete_ppudata_read(void);

// ---- Konami VRC: boards/vrc.cpp, boards/vrc6_sound.cpp ----------------------
// VRC1 (75), VRC2/VRC4 (21, 22, 23, 25), VRC3 (73), VRC6 (24, 26); the IRQ
// counter they share is declared in console/boards/vrc.h.
bool vrc_is_vrc2(void);
void vrc_power_on(void);
void vrc_write(uint16_t address, uint8_t value);
void vrc_cpu_clock(void);
bool vrc24_cpu_read(uint16_t address, uint8_t *byte);
void vrc24_wram_write(uint16_t address, uint8_t value);
// The 1 KB bank that VRC6 nametable n (0-3) shows; its bit 0 is CIRAM A10.
uint16_t vrc6_nametable_bank(unsigned n);
uint32_t vrc6_ciram_a10(uint16_t vbus);
bool vrc6_nt_read(uint16_t address, int read_strobe, uint8_t *byte);
bool vrc6_nt_write(uint16_t address, uint8_t value);
void vrc6_sound_power_on(void);
void vrc6_sound_write(uint16_t address, uint8_t value);
void vrc6_sound_clock(void);
double vrc6_sound_sample(void);

// ---- Bandai FCG / LZ93D50 (16, 153, 157, 159): boards/bandai.cpp -------------
void bandai_power_on(void);
void bandai_write(uint16_t address, uint8_t value);
bool bandai_cpu_read(uint16_t address, uint8_t *byte);
void bandai_cpu_clock(void);
void bandai_bus_watch(uint16_t address);

// ---- MMC5 (5): boards/mmc5.cpp, boards/mmc5_sound.cpp ---------------------------
void mmc5_power_on(void);
// Every CPU write (those below $4020 for the $2000/$2001 copies).
void mmc5_write(uint16_t address, uint8_t value);
bool mmc5_cpu_read(uint16_t address, uint8_t *byte);
void mmc5_prg_read_observe(uint16_t address, uint8_t byte);
void mmc5_cpu_clock(void);
void mmc5_read_strobe(uint8_t rd);
void mmc5_fetch_commit(void);
uint8_t mmc5_chr_read(uint16_t address);
bool mmc5_nt_read(uint16_t address, int read_strobe, uint8_t *byte);
bool mmc5_nt_write(uint16_t address, uint8_t value);
// The cartridge-RAM offset of an 8 KB RAM page value ($5113-$5116 with bit 7
// clear), or -1 where the work-RAM layout leaves it open bus.
int32_t mmc5_ram_page(uint8_t value);
// The work-RAM cell at $6000-$7FFF (the page $5113 selects), or null.
uint8_t *mmc5_wram_cell(uint16_t address);
void mmc5_sound_write(uint16_t address, uint8_t value);
void mmc5_sound_clock(void);
double mmc5_sound_sample(void);
