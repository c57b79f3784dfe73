// The picture processor (2C02/2C07): the entries the rest of the console uses.
// The chip's state record and its inner steps are the picture processor's own.
#pragma once

#include <stdint.h>
#include <stdio.h>

void ppu_power_on(void);
// One half of one dot each; the master clock calls them at fixed phases.
void ppu_dot_first_half(void);
void ppu_dot_second_half(void);
// The form the next half steps take. On NTSC the quiet form, once chosen,
// holds until a register access; PAL re-decides on its evaluation lines.
enum { PPU_PATH_QUIET = 1 };
extern uint8_t ppu_path;
// Quiet half steps in a row (alternating, the first one as given): the
// master clock's way through a cycle that starts quiet.
void ppu_quiet_halves(unsigned halves, bool first_half_first);
// The same halves when the chip has settled and they change nothing the
// rest of the console sees during them (no flag, interrupt output or board
// input): true when they ran, false (nothing done) otherwise.
bool ppu_quiet_short_run(unsigned halves, bool first_half_first);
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
// The index into ppu_ciram of a nametable address, as the chip's own fetch
// finds it: the board's page choice, four-screen or mirroring, without the
// boards' nametable redirection. No side effects.
uint32_t ppu_nametable_index(uint16_t address);

// ---- state sections ---------------------------------------------------------
enum { PPU_STATE_SIZE = 4656, PPU_FRAME_PIXELS = 256 * 240 };

// One record per visible line, written at dot 1 of the line ("PICL").
struct PpuLineRecord {
    uint16_t v;     // two tiles already prefetched
    uint8_t fine_x;
    uint8_t ctrl;   // bit 5 sprite16, bit 4 bg_table, bit 3 sprite_table
    uint8_t mask;   // PPUMASK layout
    uint8_t pad;
};
static_assert(sizeof(PpuLineRecord) == 6, "a line record is 6 bytes");

// The chip's state record as the "PPU " section stores it.
uint8_t *ppu_state_bytes(void);
// Range check of the fields that index or shift, for a state about to be
// loaded: false with a one-line reason in why (cap bytes) when unusable.
bool ppu_state_valid(const void *blob, uint32_t size, char *why, int cap);
PpuLineRecord *ppu_line_records(void);  // 240 records
uint8_t *ppu_bg_opaque_plane(void);     // 256 x 240 bytes ("PICB")

// ---- presentation layers ----------------------------------------------------
// The sprite-slot classes the host's presentation layer keeps; the chip
// carries them along with the OAM bytes while classification is on.
struct PpuSpriteClasses {
    uint8_t slot[64];
    uint8_t oam2[32];
    uint8_t unit[8];
    uint8_t pipe[4];
    uint8_t plane[256 * 240];
};
static_assert(sizeof(PpuSpriteClasses) == 61548, "the sprite-class block is 61,548 bytes");

// Slots the host fills; a null slot is skipped.
struct PpuPresentHooks {
    // The background layer's 4-stage colour pipeline (stage 0 newest) and its
    // per-pixel store; the layer is on while bg_pipe is set.
    uint8_t *bg_pipe;
    void (*background_layer_put)(uint32_t index, uint8_t emphasis, uint8_t greyscale);
    // The sprite-class block; classification is on while it is set.
    PpuSpriteClasses *classes;
    void (*sprite_class_on_oam_write)(uint8_t oam_addr);
    void (*sprite_class_clear)(void);
};
void ppu_set_present_hooks(const PpuPresentHooks *hooks);

// ---- tests ------------------------------------------------------------------
// Test-only: every half step takes the full (reference) path.
void ppu_force_full_path(bool on);
// Test-only: the path the next half step is set to take (0 undecided,
// 1 quiet, 2 full, 3 steady).
uint8_t ppu_path_selector(void);
