// The board hooks: the one list of entries through which the bus, the master
// clock and the picture processor reach the cartridge board. Each hook is a
// plain function that switches on cart.mapper.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

struct CartState;

struct MapperBoardInfo {
    int32_t mapper;
    const char *name;
    uint8_t watches_ppu_bus;
    uint8_t has_wram;
};

extern const MapperBoardInfo mapper_boards[];
extern const int mapper_board_count;

// Three spans of one battery-save region; an absent span has length 0.
struct SaveRegionLayout {
    uint8_t *span[3];
    uint32_t length[3];
};

void mapper_power_on(void);

// ---- CPU side -------------------------------------------------------------
// $4020-$7FFF reads; true when the board drove *byte.
bool mapper_cpu_read(uint16_t address, uint8_t *byte);
// Every CPU write at $4020-$FFFF (board 5: every write).
void mapper_cpu_write(uint16_t address, uint8_t value);
// ROM reads at $8000-$FFFF (boards 5 and 20 watch them).
void mapper_prg_read_observe(uint16_t address, uint8_t byte);
// Once per CPU cycle at its first master tick, while cart.cycle_hook_on.
void mapper_cpu_clock(void);
// At the cycle's last tick while cart.is_disk_system: steps the disk drive.
void mapper_end_of_cycle(void);
bool mapper_irq_line(void);
double mapper_audio_sample(void);
// The board mixes a sound chip of its own (mapper_audio_sample is not 0).
bool board_has_sound_chip(void);
bool board_has_expansion_audio(void);

// ---- PPU side -------------------------------------------------------------
// Pattern read at a 13-bit address; vbus is the PPU's bus value.
uint8_t mapper_chr_read(uint16_t address, uint16_t vbus);
// The PPU's bus address on each PPU step, while cart.watches_ppu_bus. A
// board acts only when the address changes: the same address twice in a row
// changes nothing (the picture processor leaves out such repeats while
// quiet).
void mapper_ppu_bus_watch(uint16_t address);
// End of each fetch step (flag 0 commits).
void mapper_fetch_commit(int flag);
// Whether mapper_fetch_commit does anything on this board (so callers on a
// hot path may skip the call).
bool mapper_takes_fetch_commit(void);
// Every CPU read of $2007.
void mapper_ppudata_read(void);
// CIRAM page (0 or 1024) for boards with their own nametable wiring.
uint32_t mapper_ciram_a10(uint16_t vbus);
// Nametable redirection; true when the board serves the address. With
// read_strobe clear it only answers whether it would.
bool mapper_nt_read(uint16_t address, int read_strobe, uint8_t *byte, uint16_t vbus);
bool mapper_nt_write(uint16_t address, uint8_t value);
// The PPU's read strobe level at every first half (boards that watch it).
void mapper_read_strobe(uint8_t rd);
// Board 5: the CHR byte offset of a 13-bit pattern address.
uint32_t mmc5_chr_address(uint16_t address);

// The work-RAM byte the board shows at $6000-$7FFF, read without any side
// effect; false where nothing is mapped.
bool cart_wram_peek(uint16_t address, uint8_t *byte);

// ---- table, saves, dumps --------------------------------------------------
bool cart_board_supported(int mapper);
const MapperBoardInfo *cart_board_info(int mapper);
SaveRegionLayout cart_save_layout(int region_index);
// Completes a battery save's copy of a region: an EEPROM page write still in
// its delay goes into the copy (the chip keeps it pending).
void cart_save_overlay(int region_index, uint8_t *copy, uint32_t size);
void cart_dump(FILE *out);
uint64_t cart_hash(uint64_t seed);
void vrc7_after_state_load(void);
// A cartridge record taken from a save state, before it replaces the live
// one: the image it describes must be the loaded one, and every field that
// indexes, shifts or bounds a board's memory must hold a value the board can
// reach. False with a one-line reason in why (why_size bytes) otherwise.
// Each board family adds the rules of its own block.
bool cart_state_check(const CartState *loaded, char *why, size_t why_size);
