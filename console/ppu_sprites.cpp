// The picture processor's sprite side: the per-dot secondary-OAM clear, the
// in-range search with the chip's diagonal overflow search, the fetch of up to
// eight sprites into the sprite units, the OAM corruption that follows
// switching rendering off mid-line, and the palette corruption of one clock
// alignment. The presentation layer's sprite-slot classes travel along with
// the OAM bytes while classification is on.
#include <string.h>

#include "console/mapper.h"
#include "console/ppu_state.h"

static inline bool sprite_active(void) {
    return ppu.eval_bg || ppu.eval_spr || ppu_pal_eval_line();
}

// Wrapping past the 32nd byte sets oam2_full, which callers test before stepping again, so a full
// buffer holds its address.
static inline void oam2_address_step(void) {
    if (++ppu.oam2_addr > 31) {
        ppu.oam2_addr = 0;
        ppu.oam2_full = 1;
    }
}

// Rendering was switched off: remember the secondary-OAM row for the copy
// that happens when it comes back on.
static inline void oam_corruption_arm(void) {
    ppu.oamc_index = ppu.oam2_addr;
    ppu.oamc_disabled = 0;
    ppu.oamc_disabled_now = 0;
    ppu.oamc_pending = 1;
}

static void oam_corruption_apply(void) {
    ppu.oamc_pending = 0;
    // A set oamc_reenabled skips the copy this once; the flag is dropped at the end either way.
    if (!ppu.oamc_reenabled) {
        if (ppu.oamc_index >= 32) ppu.oamc_index = 0;
        const unsigned i = ppu.oamc_index;
        // Row i covers two sprites: index 5 overwrites OAM bytes 40 to 47, sprites 10 and 11, with
        // sprites 0 and 1. The clamp above keeps the last row within 256 bytes, and memmove allows
        // for row 0, which copies onto itself.
        memmove(&ppu.oam[8 * i], &ppu.oam[0], 8);
        ppu.oam2[i] = ppu.oam2[0];
        if (PpuSpriteClasses *classes = ppu_present.classes) {
            // The overwritten sprites no longer match what the host classified, so both slots lose
            // their class.
            classes->slot[2 * i] = 0;
            classes->slot[2 * i + 1] = 0;
            memset(classes->oam2, 0, sizeof classes->oam2);
        }
    }
    ppu.oamc_reenabled = 0;
}

__attribute__((always_inline)) static inline void clear_step(bool pre) {
    const uint16_t dot = ppu.dot;
    const bool active = sprite_active();
    // Odd dots load the value and even dots store it, so dots 1 to 64 cover the 32 bytes. On the
    // pre-render line nothing is stored, yet the address still advances.
    if (dot & 1) {
        if (!active) return;
        ppu.oam_buffer_in = pre ? ppu.oam2[ppu.oam2_addr] : 0xFF;
        // The reset comes after the load above, so on the pre-render line dot 1 still shows the
        // byte at the old address.
        if (dot == 1) {
            ppu.eval_tick = 0;
            ppu.eval_wrapped = 0;
            ppu.oam2_addr = 0;
        }
        if (ppu.oamc_disabled || ppu.oamc_disabled_now) oam_corruption_arm();
    } else if (dot == 0) {
        if (active && !ppu.oam2_full) oam2_address_step();
    } else if (active) {
        if (!pre) {
            ppu.oam2[ppu.oam2_addr] = ppu.oam_buffer;
            if (PpuSpriteClasses *classes = ppu_present.classes) classes->oam2[ppu.oam2_addr] = 0;
        }
        if (ppu.oamc_disabled) oam_corruption_arm();
        if (!ppu.oam2_full) oam2_address_step();
        // Unlike oam_corruption_arm, this leaves oamc_index as it was. It runs only if the arm
        // call above did not already clear the flags.
        if (dot == 64 && ppu.oamc_disabled_now) {
            ppu.oamc_disabled = 0;
            ppu.oamc_disabled_now = 0;
            ppu.oamc_pending = 1;
        }
    } else if (ppu.oamc_disabled || ppu.oamc_disabled_now) {
        oam_corruption_arm();
    }
}

// The Y test: the line (the full number on the 2C07's vertical-blank lines)
// minus the byte, unsigned, below the sprite height.
static inline uint16_t sprite_row_of(uint8_t y) {
    const unsigned line = ppu_pal_eval_line() ? ppu.scanline : (ppu.scanline & 0xFF);
    return (uint16_t)(line - y);
}

// even_dot: the caller knows the dot is even, so the odd dots' half folds away.
__attribute__((always_inline)) static inline void eval_step(bool pre, bool even_dot = false) {
    const uint16_t dot = ppu.dot;
    uint8_t corrupt = ppu.eval_odd_corrupt;
    // The search state is reset before anything at dot 65 can use it, including the local copy of
    // the corrupt flag taken above.
    if (dot == 65 && sprite_active()) {
        ppu.eval_nine = 0;
        ppu.eval_odd_corrupt = 0;
        ppu.eval_wrapped = 0;
        corrupt = 0;
    }
    if (ppu.oamc_disabled && !ppu.oamc_disabled_now) oam_corruption_arm();
    // A pending oamc_disabled_now keeps the step running after rendering stops, so that the block
    // at the end can record the corruption row.
    if (!(ppu.instant_bg || ppu.instant_spr || ppu.oamc_disabled_now || ppu_pal_eval_line())) {
        return;
    }
    const unsigned height = ppu.sprite16 ? 16 : 8;
    // Gates the ordinary OAM address moves: the pre-render line and the dot after an odd-dot
    // switch-off leave the address where it is.
    const bool step = !corrupt && !pre;

    if (!even_dot && (dot & 1)) {
        ppu.oam_buffer_in = ppu.oam[ppu.oam_addr];
        // On an odd dot the address takes one extra step and the following even dot is marked
        // corrupt. oamc_disabled_now stays set, so that even dot finishes the work.
        if (ppu.oamc_disabled_now) {
            ppu.oamc_disabled = 0;
            if (!pre) ppu.oam_addr++;
            ppu.eval_odd_corrupt = 1;
        }
        return;
    }

    // Once all of OAM has been searched, nothing more is stored; the address keeps hopping by
    // whole entries and the bus shows secondary OAM.
    if (ppu.eval_wrapped) {
        if (step) ppu.oam_addr = (uint8_t)((ppu.oam_addr + 4) & 0xFC);
        ppu.oam_buffer_in = ppu.oam2[ppu.oam2_addr];
    } else {
        const uint8_t a = ppu.oam_addr;
        const uint8_t n = (uint8_t)(a + 1);
        const uint8_t oam2_at = ppu.oam2_addr;
        // The byte is stored before its range test. A Y that fails leaves oam2_addr in place, so
        // the next candidate's Y overwrites it; only a hit moves on to the following byte.
        if (!ppu.oam2_full && !pre) {
            ppu.oam2[ppu.oam2_addr] = ppu.oam_buffer;
            if (PpuSpriteClasses *classes = ppu_present.classes) {
                classes->oam2[ppu.oam2_addr] = classes->slot[a >> 2];
            }
        }
        // Tick 0 tests a Y byte; ticks 1 to 3 carry the other three bytes of an accepted entry,
        // then the count returns to 0.
        if (ppu.eval_tick) {
            // The last byte goes through the Y test as well. Failing it realigns the address to an
            // entry boundary, while passing it adds 1, or 4 when secondary OAM is full. With a at
            // 7 and a full buffer, that is 8 against 11.
            if (ppu.eval_tick == 3) {
                if (sprite_row_of(ppu.oam_buffer) >= height) {
                    if (ppu.oam2_full || step) ppu.oam_addr = n & 0xFC;
                } else if (step) {
                    ppu.oam_addr = (uint8_t)(a + (ppu.oam2_full ? 4 : 1));
                }
            } else if (step) {
                ppu.oam_addr = n;
            }
            ppu.eval_tick = (ppu.eval_tick + 1) & 3;
            if (!ppu.oam2_full && !pre) oam2_address_step();
        } else {
            const uint16_t row = sprite_row_of(ppu.oam_buffer);
            ppu.sprite_row = row;
            // eval_nine blocks further hits, so the overflow flag is raised by the first match
            // after the buffer fills and the search then just walks on.
            if (!ppu.eval_nine && !pre && row < height) {
                if (ppu.oam2_full) {
                    ppu.eval_nine = 1;
                    ppu.oam_addr = n;
                    ppu.overflow = 1;
                } else if (!corrupt) {
                    ppu.oam_addr = n;
                    oam2_address_step();
                    // Dot 66 is the first test of the line, so next_has_s0 reports whether the
                    // entry the search started on was in range, whichever OAM entry that was.
                    if (dot == 66) ppu.next_has_s0 = 1;
                }
                ppu.eval_tick = 1;
            } else {
                if (dot == 66) ppu.next_has_s0 = 0;
                if (step) {
                    // With a full buffer and no ninth hit, the byte index drifts along with the
                    // entry: 0x20, 0x25, 0x2A, 0x2F, then 0x30. Tile, attribute and X bytes are
                    // therefore tested as if they were Y. After the ninth hit the steps are
                    // aligned again.
                    if (!ppu.oam2_full || ppu.eval_nine) {
                        ppu.oam_addr = (uint8_t)((a + 4) & 0xFC);
                    } else {
                        // Eight found: entry and byte index both advance.
                        ppu.oam_addr = (uint8_t)((a & 3) == 3 ? a + 1 : a + 5);
                    }
                }
            }
        }
        ppu.eval_odd_corrupt = 0;
        // A smaller address within the first entry means the 8-bit address ran past the end of
        // OAM; later even dots then take the wrapped branch.
        if (ppu.oam_addr < a && ppu.oam_addr < 4) ppu.eval_wrapped = 1;
        // The OAM bus carries what secondary OAM took (or, when full, held) at
        // the address before the step.
        ppu.oam_buffer_in = ppu.oam2[oam2_at];
        corrupt = 0;
    }

    if (ppu.oamc_disabled_now) {
        ppu.oamc_disabled = 0;
        ppu.oamc_pending = 1;
        // A partly copied entry is rounded up to the next one: address 5 becomes 8, and 30 passes
        // the end, so it becomes 0 with oam2_full set. The corruption index below uses the rounded
        // address.
        if ((ppu.oam2_addr & 3) && !ppu.eval_wrapped && !pre) {
            ppu.oam2_addr = (uint8_t)((ppu.oam2_addr & 0xFC) + 4);
            if (ppu.oam2_addr >= 32) {
                ppu.oam2_addr = 0;
                ppu.oam2_full = 1;
            }
        }
        // At dot 256 the index is fixed at 1, or 0 when corrupt is still set. Since the search
        // branch clears corrupt, 0 needs the wrapped branch.
        ppu.oamc_index = dot == 256 ? (corrupt ? 0 : 1) : ppu.oam2_addr;
        ppu.oamc_disabled_now = 0;
    }
}

void ppu_sprite_clear_step(bool pre) { clear_step(pre); }
void ppu_sprite_eval_step(bool pre) { eval_step(pre); }

// With evaluation on, nothing to corrupt and a visible line, the clear step
// and the odd dots of the evaluation reduce to their bus moves. odd_dot is
// the parity of ppu.dot, which the steady path knows from its fetch phase.
void ppu_sprite_step_steady(bool odd_dot) {
    // Fits dots 1 to 256. Dot 65 takes the general evaluation step because the search state is
    // reset there, and the even dots from 66 need the whole search; the remaining dots skip the
    // corruption checks.
    const uint16_t dot = ppu.dot;
    if (odd_dot) {
        if (dot <= 64) {
            ppu.oam_buffer_in = 0xFF;
        } else if (dot != 65) {
            ppu.oam_buffer_in = ppu.oam[ppu.oam_addr];
        } else {
            eval_step(false);
        }
    } else if (dot <= 64) {
        ppu.oam2[ppu.oam2_addr] = ppu.oam_buffer;
        if (PpuSpriteClasses *classes = ppu_present.classes) classes->oam2[ppu.oam2_addr] = 0;
        if (!ppu.oam2_full) oam2_address_step();
    } else {
        eval_step(false, true);
    }
}

// Swaps nibbles, then pairs, then neighbouring bits: 0x16 becomes 0x61, 0x94 and finally 0x68.
static inline uint8_t reverse_bits(uint8_t b) {
    b = (uint8_t)((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = (uint8_t)((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return (uint8_t)((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// A sprite pattern byte: transparent for a row outside the sprite, mirrored
// for a horizontally flipped one.
static inline uint8_t sprite_pattern_byte(unsigned unit) {
    const uint8_t b = ppu_pattern_read();
    if (ppu.sprite_row >= (ppu.sprite16 ? 16u : 8u)) return 0;
    return (ppu.spr_attr[unit] & 0x40) ? reverse_bits(b) : b;
}

// A unit keeps its class only while the secondary-OAM bytes it is built from agree; one mismatch
// resets it to 0.
static inline void unit_class_check(PpuSpriteClasses *classes, unsigned unit) {
    if (classes && classes->oam2[ppu.oam2_addr] != classes->unit[unit]) classes->unit[unit] = 0;
}

static void sprite_fetch_step(void) {
    const uint16_t dot = ppu.dot;
    const bool active = sprite_active();
    if (active) {
        // Holding the address at 0 throughout the active fetch means the next line's search starts
        // from the first entry unless something moves it.
        ppu.oam_addr = 0;
    } else {
        ppu.oam_buffer_in = ppu.oam[ppu.oam_addr];
    }
    // The finding for the coming line takes effect here, after the evaluation has ended and before
    // the next line's evaluation rewrites next_has_s0.
    ppu.cur_has_s0 = ppu.next_has_s0;
    if (ppu.oamc_disabled) oam_corruption_arm();
    if (ppu.rd) ppu.octal_latch = (uint8_t)ppu.vbus;
    if (active) {
        PpuSpriteClasses *classes = ppu_present.classes;
        ppu.oam_buffer_in = ppu.oam2[ppu.oam2_addr];
        // Eight dots serve one unit: dots 257 to 264 give unit 0 and dots 313 to 320 give unit 7.
        const unsigned unit = ((dot - 1) >> 3) & 7;
        // The secondary address steps in phases 0, 1, 2 and 7, four bytes per unit. It rests on
        // the X byte from phase 3 through 7. oam_buffer is used one phase after its byte was
        // addressed: Y in phase 1, tile in 2, attributes in 3 and X in 4.
        switch ((dot - 1) & 7) {
        case 0:
            if (classes) classes->unit[unit] = classes->oam2[ppu.oam2_addr];
            ppu.vbus = (uint16_t)(0x2000 | (ppu.v & 0x0FFF));
            if (!ppu.oam2_full) oam2_address_step();
            break;
        case 1:
            unit_class_check(classes, unit);
            ppu.sprite_row = (uint16_t)((ppu.scanline & 0xFF) - ppu.oam_buffer);
            ppu_fetch_phase(1);
            if (!ppu.oam2_full) oam2_address_step();
            break;
        case 2:
            unit_class_check(classes, unit);
            ppu.load_tile = ppu.oam_buffer;
            ppu.vbus = (uint16_t)(0x2000 | (ppu.v & 0x0FFF));
            if (!ppu.oam2_full) oam2_address_step();
            break;
        case 3:
            unit_class_check(classes, unit);
            ppu.spr_attr[unit] = ppu.load_attr = ppu.oam_buffer;
            ppu_fetch_phase(1);
            break;
        case 4:
            ppu.spr_x[unit] = ppu.oam_buffer;
            ppu_pattern_address_plane(0);
            ppu.vbus = ppu.par_chr;
            break;
        case 5:
            ppu_pattern_address_plane(0);
            ppu.spr_lo[unit] = sprite_pattern_byte(unit);
            break;
        case 6:
            ppu_pattern_address_plane(1);
            ppu.vbus = ppu.par_chr;
            break;
        default:
            ppu_pattern_address_plane(1);
            ppu.spr_hi[unit] = sprite_pattern_byte(unit);
            if (!ppu.oam2_full) oam2_address_step();
            break;
        }
    }
    if (ppu.ale && !ppu.rd) ppu.octal_latch = (uint8_t)ppu.vbus;
    // Comes after the closing latch update, so the board is told once this dot's bus and latch are
    // settled.
    if (active) mapper_fetch_commit(0);
}

static void sprite_tail_step(void) {
    if (ppu.oamc_disabled || ppu.oamc_disabled_now) oam_corruption_arm();
    const bool rendering = ppu_rendering();
    ppu.oam_buffer_in = rendering ? ppu.oam2[ppu.oam2_addr] : ppu.oam[ppu.oam_addr];
    // With rendering off at dot 339, the X positions of all eight units are zeroed.
    if (ppu.dot == 339 && !rendering) memset(ppu.spr_x, 0, sizeof ppu.spr_x);
}

void ppu_sprite_step(bool pre) {
    // The pending copy runs before the dot's own work, so a search or clear on this same dot
    // already sees the corrupted OAM.
    if ((ppu.instant_bg || ppu.instant_spr) && ppu.oamc_pending) oam_corruption_apply();
    const uint16_t dot = ppu.dot;
    if (dot <= 64) {
        clear_step(pre);
    } else if (dot <= 256) {
        eval_step(pre);
    } else if (dot <= 320) {
        sprite_fetch_step();
    } else {
        sprite_tail_step();
    }
}

// Switching rendering off (or v leaving the palette range) at alignment 2
// recombines the background palette entries; every result is made from the
// entries as they were before.
void ppu_palette_corrupt(uint8_t pixel) {
    if (hw.align != 2) return;
    uint8_t o[16];
    memcpy(o, ppu.palette, sizeof o);
    uint8_t *p = ppu.palette;
    // Low four bits of v select the background entry, and pixel selects which of its
    // recombinations applies.
    const unsigned e = ppu.v & 0xF;
    if (pixel == 0) {
        const uint8_t b = o[ppu.v & 0xC];
        // A bitwise majority of the backdrop, the group's first entry and the addressed entry.
        // With o[0] 0x21, b 0x0F and o[e] 0x16 the result is 0x07. For e of 6, b is entry 4.
        p[e] = (uint8_t)((b & o[e]) | (o[0] & (b | o[e])));
    } else {
        const uint8_t d = o[3] & (o[2] | o[1]);
        const uint8_t ee = o[7] & (o[6] | o[5]);
        const uint8_t f = o[11] & (o[10] | o[9]);
        const uint8_t g = o[5] & (o[7] | o[6]);
        // The key packs the entry above a two-bit pixel, so entry 6 with pixel 3 is 27. Pixel must
        // stay within 1 to 3 here, or it would spill into the entry bits.
        switch (e << 2 | pixel) {
        case 0 << 2 | 1: p[12] = o[13]; p[0] = o[0] | (o[1] & o[13]); p[4] = o[5]; p[8] = o[9]; break;
        case 0 << 2 | 2: p[12] = o[14]; p[0] = o[0] | (o[2] & o[14]); p[4] = o[6]; p[8] = o[10]; break;
        case 0 << 2 | 3:
            p[12] = o[15]; p[0] = o[3] | (o[15] & o[0]); p[4] = o[4] & o[7];
            p[8] = o[8] & (o[9] | o[10] | o[11] | o[15] | 0x22);
            break;
        case 1 << 2 | 2:
            p[13] = p[15] = o[14]; p[1] = o[14] | d; p[3] = o[3] & (o[2] | o[14] | 0x3C);
            p[5] = g; p[9] = o[9] & (o[10] | o[11]);
            break;
        case 1 << 2 | 3: p[13] = o[15]; p[1] = o[3] & (o[15] | o[1]); p[5] = o[7]; p[9] = o[11]; break;
        case 2 << 2 | 1:
            p[14] = p[15] = o[13]; p[2] = o[3] & (o[2] | o[13]); p[3] = d; p[6] = ee; p[10] = f;
            break;
        case 2 << 2 | 3: p[2] = o[3]; p[6] = o[7]; p[10] = o[11]; p[14] = o[15]; break;
        case 3 << 2 | 1: p[15] = o[13]; p[3] = o[3] & (o[1] | o[13]); break;
        case 3 << 2 | 2: p[15] = o[14]; p[3] = o[3] & (o[2] | o[14]); break;
        case 4 << 2 | 1: p[0] = o[1]; p[12] = o[13]; p[4] = o[4] | (o[5] & o[13]); p[8] = o[9]; break;
        case 4 << 2 | 2: p[0] = o[2]; p[12] = o[14]; p[4] = o[4] | (o[6] & o[14]); p[8] = o[10]; break;
        case 4 << 2 | 3:
            // Complementing a byte sets the higher bits of the promoted int as well; the AND with
            // the old entry removes them.
            p[0] = o[0] & (~o[15] | o[1] | o[2] | o[3] | 0x07); p[4] = o[4] & (o[15] | o[7]);
            p[8] = o[8] & (~o[12] | o[11] | o[15]); p[12] = o[12] | (o[15] & o[7]);
            break;
        case 5 << 2 | 2:
            p[1] = d; p[13] = p[15] = o[14]; p[5] = o[5] & (o[6] | o[14]);
            p[7] = o[7] & (o[6] | o[14]);
            break;
        case 5 << 2 | 3: p[1] = o[3]; p[13] = o[15]; p[5] = o[7] & (o[15] | o[5]); p[9] = o[11]; break;
        case 6 << 2 | 1:
            p[2] = d; p[6] = o[13] & (o[6] | o[7]); p[7] = g; p[14] = p[15] = o[13]; p[10] = f;
            break;
        case 6 << 2 | 3: p[2] = o[3]; p[14] = o[15]; p[6] = o[7] & (o[15] | o[6]); p[10] = o[11]; break;
        case 7 << 2 | 1: p[15] = o[13]; p[7] = o[7] & (o[5] | o[13]); break;
        case 7 << 2 | 2: p[7] = o[7] & (o[6] | o[14]); break;
        case 8 << 2 | 1: p[0] = o[1]; p[4] = o[5]; p[12] = o[13]; p[8] = o[8] | (o[9] & o[13]); break;
        case 8 << 2 | 2: p[0] = o[2]; p[4] = o[6]; p[12] = o[14]; p[8] = o[8] | (o[10] & o[14]); break;
        case 8 << 2 | 3:
            p[0] = o[0] & (~o[15] | o[1] | o[2] | o[3] | 0x23); p[4] = o[7];
            p[8] = o[8] & (~o[12] | o[11] | o[15]); p[12] = o[12] | (o[15] & o[11]);
            break;
        case 9 << 2 | 2:
            p[1] = d; p[5] = ee; p[13] = p[15] = o[14]; p[9] = o[9] & (o[10] | o[14] | 0x01);
            p[11] = o[11] & (o[10] | o[14] | 0x31);
            break;
        case 9 << 2 | 3: p[1] = o[3]; p[5] = o[7]; p[13] = o[15]; p[9] = o[11] & (o[15] | o[9]); break;
        case 10 << 2 | 1:
            p[2] = d; p[14] = p[15] = o[13]; p[6] = o[7] & (o[6] | o[13]);
            p[10] = o[10] & (o[11] | o[13]); p[11] = f;
            break;
        case 10 << 2 | 3:
            p[2] = o[3]; p[6] = o[7]; p[14] = o[15]; p[10] = o[11] & (o[15] | o[10]);
            break;
        case 11 << 2 | 1: p[15] = o[13]; p[11] = o[11] & (o[9] | o[13]); break;
        case 11 << 2 | 2: p[15] = o[14]; p[11] = o[11] & (o[10] | o[14]); break;
        case 12 << 2 | 1: p[0] = o[1]; p[4] = o[5]; p[8] = o[9]; p[12] = o[13]; break;
        case 12 << 2 | 2: p[0] = o[2]; p[4] = o[6]; p[8] = o[10]; p[12] = o[14]; break;
        case 12 << 2 | 3:
            p[12] = o[15]; p[0] = o[0] & (~o[15] | o[1] | o[2] | o[3] | 0x37); p[4] = o[7];
            p[8] = o[8] & (o[11] | 0x2F);
            break;
        case 13 << 2 | 2: p[1] = d; p[5] = ee; p[9] = f; p[13] = p[15] = o[14]; break;
        case 13 << 2 | 3: p[1] = o[3]; p[5] = o[7]; p[9] = o[11]; p[13] = o[15]; break;
        case 14 << 2 | 1:
            p[2] = d; p[6] = o[7] & (o[6] | o[13]); p[14] = p[15] = o[13]; p[10] = f;
            break;
        case 14 << 2 | 3: p[2] = o[3]; p[6] = o[7]; p[10] = o[11]; p[14] = o[15]; break;
        case 15 << 2 | 1: p[15] = o[13]; break;
        case 15 << 2 | 2: p[15] = o[14]; break;
        // For pixels 1 to 3 this is reached exactly when the low two bits of the entry equal the
        // pixel, such as entry 5 with pixel 1.
        default: break; // the cells that leave the palette alone
        }
    }
    // Keeps all 32 entries within six bits, whichever case ran, matching the mask that port writes
    // apply.
    for (int i = 0; i < 32; i++) p[i] &= 0x3F;
}
