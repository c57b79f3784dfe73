// The picture processor's own state record and the inner steps that its three
// source files share: the stepping paths (ppu.cpp), the memory bus and data
// port (ppu_bus.cpp) and the sprite side (ppu_sprites.cpp). Nothing outside
// the chip includes this header except the state-section code and the tests.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "console/machine.h"
#include "console/mapper.h"
#include "console/ppu.h"

// The chip's state record. Its bytes are the "PPU " state section, so the
// layout is a file format: the offsets are pinned below.
struct PpuState {
    uint16_t scanline;
    uint16_t dot;
    uint8_t odd_frame;
    uint8_t skipped_dot;
    uint8_t nmi_enable;
    uint8_t inc32;
    uint8_t sprite16;
    uint8_t sprite_table;
    uint8_t bg_table;
    uint8_t greyscale;
    uint8_t emphasis; // bit 0 red, 1 green, 2 blue
    uint8_t show_bg8;
    uint8_t show_spr8;
    uint8_t show_bg;
    uint8_t show_spr;
    uint8_t eval_bg;
    uint8_t eval_spr;
    uint8_t instant_bg;
    uint8_t instant_spr;
    uint8_t render_count;
    uint8_t w2001_value;
    uint8_t w2001_delay;
    uint8_t w2001_emph_delay;
    uint8_t w2001_oam_delay;
    uint8_t w2001_was_rendering;
    uint8_t w2005_value;
    uint8_t w2005_delay;
    uint8_t w2006_delay;
    uint8_t copy_v;
    uint8_t pad31;
    uint16_t w2006_value;
    uint16_t w2006_old_v;
    uint16_t v;
    uint16_t t;
    uint8_t fine_x;
    uint8_t addr_latch;
    uint8_t vblank;
    uint8_t s0hit;
    uint8_t s0hit_late;
    uint8_t s0hit_pending1;
    uint8_t s0hit_pending2;
    uint8_t can_s0hit;
    uint8_t overflow;
    uint8_t overflow_late;
    uint8_t vset;
    uint8_t vset_latch1;
    uint8_t vset_latch2;
    uint8_t vblank_pending;
    uint8_t read2002;
    uint8_t io_bus;
    uint64_t io_decay_clock;
    uint64_t io_decay_deadline[8];
    uint64_t io_decay_next; // earliest pending deadline, all ones for none
    uint8_t read_buffer;
    uint8_t oam_addr;
    uint16_t vbus;
    uint8_t octal_latch;
    uint8_t ale;
    uint8_t rd;
    uint8_t wr;
    uint8_t rd_sr;
    uint8_t wr_sr;
    uint8_t rl[5];
    uint8_t wl[5];
    uint8_t pd_rb;
    uint8_t rd_ale;
    uint8_t wr_ale;
    uint8_t db_par;
    uint8_t tstep_latch;
    uint8_t blnk_latch;
    uint8_t pal_enable;
    uint8_t write_data;
    uint16_t par_chr;
    uint8_t fetch_data;
    uint8_t commit; // 1 tile, 2 attribute, 4 low plane, 8 high plane
    uint8_t lo_plane;
    uint8_t hi_plane;
    uint8_t attribute;
    uint8_t attr_latch;
    uint32_t bg_shift;   // sixteen 2-bit pixels, leftmost in bits 31-30
    uint32_t attr_shift; // palette selects, eight pixels behind
    uint8_t oam2[32];
    uint8_t oam2_addr;
    uint8_t oam2_full;
    uint8_t oam2_reset;
    uint8_t eval_tick;
    uint8_t eval_wrapped;
    uint8_t eval_nine;
    uint8_t eval_odd_corrupt;
    uint8_t pad219;
    uint16_t sprite_row;
    uint8_t oam_buffer_in;
    uint8_t oam_buffer;
    uint8_t oam_latch;
    uint8_t spr_lo[8];
    uint8_t spr_hi[8];
    uint8_t spr_attr[8];
    uint8_t spr_x[8];
    uint8_t load_tile;
    uint8_t load_attr;
    uint8_t next_has_s0;
    uint8_t cur_has_s0;
    uint8_t oamc_disabled;
    uint8_t oamc_disabled_now;
    uint8_t oamc_pending;
    uint8_t oamc_index;
    uint8_t oamc_reenabled;
    uint8_t palc_disabled;
    uint8_t palc_v_left;
    uint8_t color[4]; // stage 0 newest
    uint8_t oam[256];
    uint8_t palette[32];
    uint8_t ciram[4096];
};

static_assert(sizeof(PpuState) == PPU_STATE_SIZE, "the PPU state section is 4656 bytes");
static_assert(offsetof(PpuState, dot) == 2 && offsetof(PpuState, odd_frame) == 4 &&
                  offsetof(PpuState, nmi_enable) == 6 && offsetof(PpuState, greyscale) == 11 &&
                  offsetof(PpuState, show_bg) == 15 && offsetof(PpuState, eval_bg) == 17 &&
                  offsetof(PpuState, instant_bg) == 19 && offsetof(PpuState, render_count) == 21 &&
                  offsetof(PpuState, w2001_value) == 22 &&
                  offsetof(PpuState, w2001_was_rendering) == 26 &&
                  offsetof(PpuState, w2005_value) == 27 && offsetof(PpuState, copy_v) == 30,
              "PPU state offsets 0-31 are a file format");
static_assert(offsetof(PpuState, w2006_value) == 32 && offsetof(PpuState, w2006_old_v) == 34 &&
                  offsetof(PpuState, v) == 36 && offsetof(PpuState, t) == 38 &&
                  offsetof(PpuState, fine_x) == 40 && offsetof(PpuState, addr_latch) == 41 &&
                  offsetof(PpuState, vblank) == 42 && offsetof(PpuState, can_s0hit) == 47 &&
                  offsetof(PpuState, overflow) == 48 && offsetof(PpuState, vset) == 50 &&
                  offsetof(PpuState, vblank_pending) == 53 && offsetof(PpuState, io_bus) == 55 &&
                  offsetof(PpuState, io_decay_clock) == 56 &&
                  offsetof(PpuState, io_decay_deadline) == 64 &&
                  offsetof(PpuState, io_decay_next) == 128,
              "PPU state offsets 32-135 are a file format");
static_assert(offsetof(PpuState, read_buffer) == 136 && offsetof(PpuState, oam_addr) == 137 &&
                  offsetof(PpuState, vbus) == 138 && offsetof(PpuState, octal_latch) == 140 &&
                  offsetof(PpuState, rd_sr) == 144 && offsetof(PpuState, rl) == 146 &&
                  offsetof(PpuState, wl) == 151 && offsetof(PpuState, pd_rb) == 156 &&
                  offsetof(PpuState, tstep_latch) == 160 && offsetof(PpuState, write_data) == 163 &&
                  offsetof(PpuState, par_chr) == 164 && offsetof(PpuState, commit) == 167 &&
                  offsetof(PpuState, attr_latch) == 171 && offsetof(PpuState, bg_shift) == 172 &&
                  offsetof(PpuState, attr_shift) == 176,
              "PPU state offsets 136-179 are a file format");
static_assert(offsetof(PpuState, oam2) == 180 && offsetof(PpuState, oam2_addr) == 212 &&
                  offsetof(PpuState, eval_odd_corrupt) == 218 &&
                  offsetof(PpuState, sprite_row) == 220 &&
                  offsetof(PpuState, oam_buffer_in) == 222 && offsetof(PpuState, oam_latch) == 224 &&
                  offsetof(PpuState, spr_lo) == 225 && offsetof(PpuState, spr_hi) == 233 &&
                  offsetof(PpuState, spr_attr) == 241 && offsetof(PpuState, spr_x) == 249 &&
                  offsetof(PpuState, load_tile) == 257 && offsetof(PpuState, cur_has_s0) == 260 &&
                  offsetof(PpuState, oamc_disabled) == 261 &&
                  offsetof(PpuState, oamc_index) == 264 && offsetof(PpuState, palc_v_left) == 267 &&
                  offsetof(PpuState, color) == 268 && offsetof(PpuState, oam) == 272 &&
                  offsetof(PpuState, palette) == 528 && offsetof(PpuState, ciram) == 560,
              "PPU state offsets 180-4655 are a file format");

extern PpuState ppu;

// Beside the record: 1 while every $2007 latch is at rest.
extern uint8_t ppu_port_idle;
// The presentation hooks in force and whether any per-pixel one is set.
extern PpuPresentHooks ppu_present;
extern uint8_t ppu_present_on;

// ---- shared conditions ------------------------------------------------------
static inline uint16_t ppu_prerender_line(void) { return region.pal ? 311 : 261; }
static inline bool ppu_rendering(void) { return ppu.show_bg | ppu.show_spr; }
// The 2C07 runs sprite evaluation on lines 265-310 of its long vertical blank.
static inline bool ppu_pal_eval_line(void) {
    return region.pal && ppu.scanline >= 265 && ppu.scanline <= 310;
}

// ---- memory bus and data port (ppu_bus.cpp) --------------------------------
uint8_t ppu_bus_access(void);
uint32_t ppu_ciram_index(void);
void ppu_fetch_step(void);
// A nametable data phase: the memory cycle at vbus (with the octal latch as
// its low byte), the byte left in the bus's low half and returned.
uint8_t ppu_nametable_read(uint16_t vbus);
// The fetch rows that touch the bus, by phase (also the sprite fetch's dummy
// nametable reads).
void ppu_fetch_phase(int phase);
// The row, plane-table and tile bits of par_chr for the current fetch: the
// sprite being fetched at dots 256-320, the background elsewhere. Inline
// here because the background and the sprite fetch both take it per dot.
static inline void ppu_pattern_address(void) {
    uint16_t par = ppu.par_chr;
    if (ppu.dot >= 256 && ppu.dot <= 320) {
        const unsigned flip = ppu.load_attr >> 7;
        const unsigned row = flip ? (uint16_t)~ppu.sprite_row : ppu.sprite_row;
        if (ppu.sprite16) {
            par = (uint16_t)((par & 0x0FE8) | ((flip ^ ((ppu.sprite_row >> 3) & 1)) << 4) |
                             (row & 7) | (ppu.load_tile & 1) << 12);
        } else {
            par = (uint16_t)((par & 0x0FF8) | (row & 7) | ppu.sprite_table << 12);
        }
    } else {
        par = (uint16_t)((par & 0x0FF8) | (ppu.v >> 12) | ppu.bg_table << 12);
    }
    ppu.par_chr = par;
}
// The background pattern address of plane 0 or 1 (dots outside 256-320).
static inline uint16_t ppu_background_pattern_address(unsigned plane) {
    const uint16_t par = (uint16_t)((ppu.par_chr & 0x0FF8) | (ppu.v >> 12) | ppu.bg_table << 12);
    return (uint16_t)((par & 0x1FF7) | plane << 3);
}
// The pattern address with the plane bit (0 low, 1 high) of the fetch.
static inline void ppu_pattern_address_plane(unsigned plane) {
    ppu_pattern_address();
    ppu.par_chr = (uint16_t)((ppu.par_chr & 0x1FF7) | plane << 3);
}
// The data phase of a pattern fetch: the bus access at par_chr's page.
uint8_t ppu_pattern_read(void);
// The bus moves of a background fetch phase ((dot - 1) & 7, dots 1-256 and
// 321-336): the data phases read at the address latched before (tile,
// attribute, low and high plane) and mark what the second half commits; the
// address phases put the next address on the bus. The address is chosen
// without branches: the phase changes every dot, which a branch predictor
// follows poorly between the rest of the machine's work. latch_address: the
// octal latch takes the address as it goes out (ALE high with RD low, as on
// every address phase while the data port is at rest).
template <bool latch_address>
__attribute__((always_inline)) static inline void ppu_fetch_phase_bus(unsigned phase) {
    const uint16_t v = ppu.v;
    if (phase & 1) {
        if (phase & 4) {
            ppu.fetch_data = ppu_pattern_read();
        } else {
            const uint16_t tile = (uint16_t)(0x2000 | (v & 0x0F00));
            const uint16_t attr = (uint16_t)(0x2300 | (v & 0x0C00));
            ppu.fetch_data = ppu_nametable_read((uint16_t)((phase & 2 ? attr : tile) | ppu.octal_latch));
        }
        ppu.commit |= (uint8_t)(1u << (phase >> 1)); // 1 tile, 2 attribute, 4 low, 8 high
        return;
    }
    const uint16_t tile = (uint16_t)(0x2000 | (v & 0x0FFF));
    const uint16_t attr = (uint16_t)(0x23C0 | (v & 0x0C00) | ((v >> 4) & 0x38) | ((v >> 2) & 7));
    const uint16_t pattern = ppu_background_pattern_address((phase >> 1) & 1);
    const uint16_t vbus = phase & 4 ? pattern : phase & 2 ? attr : tile;
    ppu.par_chr = phase & 4 ? pattern : ppu.par_chr;
    ppu.vbus = vbus;
    if (latch_address) ppu.octal_latch = (uint8_t)vbus;
}
// One dot of the background fetch with the octal latch: it takes the bus's
// low byte while ALE is high, before the data phase's access with RD high,
// after the address phase's move with RD low. With the data port at rest
// (idle) ALE is high exactly on the address phases and RD on the data ones.
template <bool Idle>
__attribute__((always_inline)) static inline void ppu_fetch_dot(unsigned phase) {
    if (!Idle && ppu.ale && ppu.rd) ppu.octal_latch = (uint8_t)ppu.vbus;
    ppu_fetch_phase_bus<Idle>(phase);
    if (!Idle && ppu.ale && !ppu.rd) ppu.octal_latch = (uint8_t)ppu.vbus;
}
// odd: the dot just left was odd (a data half of the fetch rhythm).
void ppu_port_first_half(bool blanking, bool odd);
void ppu_port_second_half(void);
// The same with every $2007 latch at rest: only the fetch rhythm drives the
// strobes (none while blanking), and the palette range shows through while
// blanking.
__attribute__((always_inline)) static inline void ppu_port_first_half_idle(bool blanking, bool odd) {
    ppu.blnk_latch = blanking;
    ppu.pal_enable = blanking && (ppu.vbus & 0x3F00) == 0x3F00;
    ppu.rd = !blanking && odd;
    mapper_read_strobe(ppu.rd);
    ppu.ale = !blanking && !odd;
}
__attribute__((always_inline)) static inline void ppu_port_second_half_idle(void) {
    ppu.ale = 0;
    ppu.wr = 0;
}
// The fine-Y/coarse-Y step of v (also taken by $2007 accesses while rendering).
void ppu_vertical_increment(void);

// ---- sprites (ppu_sprites.cpp) ---------------------------------------------
void ppu_sprite_step(bool pre);
// The sprite step of the steady path (dots 9-253 of a visible line, nothing
// pending): the clear or the evaluation step; odd_dot is ppu.dot's parity.
void ppu_sprite_step_steady(bool odd_dot);
// The clear and evaluation steps alone, for the 2C07's vertical-blank lines.
void ppu_sprite_clear_step(bool pre);
void ppu_sprite_eval_step(bool pre);
void ppu_palette_corrupt(uint8_t pixel);
