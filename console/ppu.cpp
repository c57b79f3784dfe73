// The picture processor (2C02 NTSC / 2C07 PAL) at the level of half dots:
// the dot and line counters, the register file with its alignment-dependent
// delays, the background shifters, pixel composition and output, the flag
// timing of vertical blank and sprite 0, the open-bus decay, and the three
// stepping paths. The full path is the reference; the quiet path (an idle
// chip) and the steady path (the middle of a rendered line) are shortcuts
// that must leave exactly the state the full path would, and their guards
// say when that holds.
#include <stdio.h>
#include <string.h>

#include "console/bus.h"
#include "console/cart.h"
#include "console/mapper.h"
#include "console/ppu_state.h"
#include "console/trace.h"

PpuState ppu;
uint8_t ppu_port_idle;
PpuPresentHooks ppu_present;
uint8_t ppu_present_on;

// Which path the next half step takes (the master clock reads it to know a
// quiet cycle ahead).
enum PathSelector : uint8_t {
    PATH_UNDECIDED = 0,
    PATH_QUIET = PPU_PATH_QUIET,
    PATH_FULL = 2,
    PATH_STEADY = 3
};
uint8_t ppu_path;
static bool force_full;
// The visible line on which the steady guard, its dot range aside, was found
// to hold: the full path takes its calm form there (see calm_first_half).
enum : uint16_t { NO_CALM_LINE = 0xFFFF };
static uint16_t calm_line = NO_CALM_LINE;
// A quiet chip found settled (see quiet_settled_now); only the quiet runs
// keep it, every other step of a half clears it.
static bool quiet_settled;
// The address last shown to a board that watches the bus (none: NO_WATCH). A
// watcher acts only on a change of address, so a quiet run that would show
// it the same address again shows it nothing.
enum : uint16_t { NO_WATCH = 0xFFFF };
static uint16_t watched_vbus = NO_WATCH;

// Every register access re-decides the path: the guards may no longer hold.
static inline void paths_undecided(void) {
    ppu_path = PATH_UNDECIDED;
    calm_line = NO_CALM_LINE;
    quiet_settled = false;
}

// What stays fixed while the steady path runs on one line, taken when it
// starts: its guard excludes every register effect that could change them.
static struct {
    uint32_t out_base;  // frame index of the pixel output at dot 0 (line * 256 - 4)
    uint16_t emphasis;  // emphasis bits as the frame values hold them (<< 6)
    uint8_t e;          // the same, unshifted, for the background layer
    uint8_t grey_mask;  // 0x30 with greyscale, else all bits
    uint16_t bg_from;   // the first x showing the background (256: none)
    uint16_t spr_from;  // the first x showing sprites (256: none)
    uint8_t bg_shift;   // where fine x finds the pixel in the pattern shifter
    uint32_t opaque_base; // opaque-plane index of dot 0 (line * 256 - 1)
    bool fetch_commit;    // the board takes mapper_fetch_commit
} steady_line;

static uint16_t frame[PPU_FRAME_PIXELS];
static PpuLineRecord line_records[240];
static uint8_t bg_opaque[PPU_FRAME_PIXELS];

static const uint8_t power_on_palette[32] = {
    0x00, 0x00, 0x28, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x01, 0x20, 0x00, 0x08, 0x00, 0x02,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00,
};

// An open-bus bit last driven this many dots ago reads 0.
static const uint64_t IO_DECAY_DOTS = 1786830;

// ---- the field table of the dump and the hash -------------------------------
namespace {
struct StateFieldInfo {
    const char *name;
    uint16_t offset;
    uint16_t size;
};
} // namespace

#define PPU_FIELD(f) {#f, (uint16_t)offsetof(PpuState, f), (uint16_t)sizeof(PpuState::f)}
static const StateFieldInfo ppu_fields[] = {
    PPU_FIELD(scanline), PPU_FIELD(dot), PPU_FIELD(odd_frame), PPU_FIELD(skipped_dot),
    PPU_FIELD(nmi_enable), PPU_FIELD(inc32), PPU_FIELD(sprite16), PPU_FIELD(sprite_table),
    PPU_FIELD(bg_table), PPU_FIELD(greyscale), PPU_FIELD(emphasis), PPU_FIELD(show_bg8),
    PPU_FIELD(show_spr8), PPU_FIELD(show_bg), PPU_FIELD(show_spr), PPU_FIELD(eval_bg),
    PPU_FIELD(eval_spr), PPU_FIELD(instant_bg), PPU_FIELD(instant_spr), PPU_FIELD(render_count),
    PPU_FIELD(w2001_value), PPU_FIELD(w2001_delay), PPU_FIELD(w2001_emph_delay),
    PPU_FIELD(w2001_oam_delay), PPU_FIELD(w2001_was_rendering), PPU_FIELD(w2005_value),
    PPU_FIELD(w2005_delay), PPU_FIELD(w2006_delay), PPU_FIELD(copy_v), PPU_FIELD(w2006_value),
    PPU_FIELD(w2006_old_v), PPU_FIELD(v), PPU_FIELD(t), PPU_FIELD(fine_x), PPU_FIELD(addr_latch),
    PPU_FIELD(vblank), PPU_FIELD(s0hit), PPU_FIELD(s0hit_late), PPU_FIELD(s0hit_pending1),
    PPU_FIELD(s0hit_pending2), PPU_FIELD(can_s0hit), PPU_FIELD(overflow),
    PPU_FIELD(overflow_late), PPU_FIELD(vset), PPU_FIELD(vset_latch1), PPU_FIELD(vset_latch2),
    PPU_FIELD(vblank_pending), PPU_FIELD(read2002), PPU_FIELD(io_bus), PPU_FIELD(io_decay_clock),
    PPU_FIELD(io_decay_deadline), PPU_FIELD(read_buffer), PPU_FIELD(oam_addr), PPU_FIELD(vbus),
    PPU_FIELD(octal_latch), PPU_FIELD(ale), PPU_FIELD(rd), PPU_FIELD(wr), PPU_FIELD(rd_sr),
    PPU_FIELD(wr_sr), PPU_FIELD(rl), PPU_FIELD(wl), PPU_FIELD(pd_rb), PPU_FIELD(rd_ale),
    PPU_FIELD(wr_ale), PPU_FIELD(db_par), PPU_FIELD(tstep_latch), PPU_FIELD(blnk_latch),
    PPU_FIELD(pal_enable), PPU_FIELD(write_data), PPU_FIELD(par_chr), PPU_FIELD(fetch_data),
    PPU_FIELD(commit), PPU_FIELD(lo_plane), PPU_FIELD(hi_plane), PPU_FIELD(attribute),
    PPU_FIELD(attr_latch),
    // The two shifters appear as their 16-bit low and high planes.
    {"bg_lo", 172, 2}, {"bg_hi", 174, 2}, {"attr_lo", 176, 2}, {"attr_hi", 178, 2},
    PPU_FIELD(oam2), PPU_FIELD(oam2_addr), PPU_FIELD(oam2_full), PPU_FIELD(oam2_reset),
    PPU_FIELD(eval_tick), PPU_FIELD(eval_wrapped), PPU_FIELD(eval_nine),
    PPU_FIELD(eval_odd_corrupt), PPU_FIELD(sprite_row), PPU_FIELD(oam_buffer_in),
    PPU_FIELD(oam_buffer), PPU_FIELD(oam_latch), PPU_FIELD(spr_lo), PPU_FIELD(spr_hi),
    PPU_FIELD(spr_attr), PPU_FIELD(spr_x), PPU_FIELD(load_tile), PPU_FIELD(load_attr),
    PPU_FIELD(next_has_s0), PPU_FIELD(cur_has_s0), PPU_FIELD(oamc_disabled),
    PPU_FIELD(oamc_disabled_now), PPU_FIELD(oamc_pending), PPU_FIELD(oamc_index),
    PPU_FIELD(oamc_reenabled), PPU_FIELD(palc_disabled), PPU_FIELD(palc_v_left), PPU_FIELD(color),
};
#undef PPU_FIELD
static_assert(sizeof ppu_fields / sizeof ppu_fields[0] == 109, "the field table has 109 rows");

// Packs every other bit (starting at bit `first`) of a 32-bit shifter.
static uint16_t shifter_plane(uint32_t shifter, unsigned first) {
    uint16_t plane = 0;
    for (unsigned k = 0; k < 16; k++) plane |= (uint16_t)((shifter >> (2 * k + first) & 1) << k);
    return plane;
}

// The bytes of one field as the dump and the hash see them.
static uint32_t field_bytes(const PpuState *s, const StateFieldInfo *f, uint8_t *out) {
    if (f->offset >= 172 && f->offset < 180) {
        const uint32_t shifter = f->offset < 176 ? s->bg_shift : s->attr_shift;
        const uint16_t plane = shifter_plane(shifter, (f->offset >> 1) & 1);
        out[0] = (uint8_t)plane;
        out[1] = (uint8_t)(plane >> 8);
        return 2;
    }
    memcpy(out, (const uint8_t *)s + f->offset, f->size);
    return f->size;
}

void ppu_dump_state(FILE *out) {
    uint8_t bytes[64];
    for (const StateFieldInfo &f : ppu_fields) {
        const uint32_t n = field_bytes(&ppu, &f, bytes);
        fprintf(out, "ppu.%s", f.name);
        for (uint32_t i = 0; i < n; i++) {
            if (i % 32 == 0) fputc(' ', out);
            fprintf(out, "%02X", bytes[i]);
        }
        fputc('\n', out);
    }
}

uint64_t ppu_state_hash(uint64_t seed) {
    uint8_t bytes[64];
    uint64_t h = 0;
    for (const StateFieldInfo &f : ppu_fields) {
        const uint32_t n = field_bytes(&ppu, &f, bytes);
        for (uint32_t i = 0; i < n; i++) h = h * 131 + bytes[i];
    }
    return hash_combine(seed, h);
}

// ---- open-bus decay ---------------------------------------------------------
static void decay_find_next(void) {
    uint64_t next = ~0ull;
    for (uint64_t deadline : ppu.io_decay_deadline) {
        if (deadline > ppu.io_decay_clock && deadline < next) next = deadline;
    }
    ppu.io_decay_next = next;
}

static void decay_refresh(uint8_t bits) {
    for (int b = 0; b < 8; b++) {
        if (bits >> b & 1) ppu.io_decay_deadline[b] = ppu.io_decay_clock + IO_DECAY_DOTS;
    }
    decay_find_next();
}

static inline void decay_tick(void) {
    if (!ppu.io_bus) return;
    if (++ppu.io_decay_clock != ppu.io_decay_next) return;
    for (int b = 0; b < 8; b++) {
        if (ppu.io_decay_deadline[b] == ppu.io_decay_clock) ppu.io_bus &= (uint8_t)~(1u << b);
    }
    decay_find_next();
}

// ---- counters and flags -----------------------------------------------------
// The dot and line counter with the flag steps every path runs.
__attribute__((always_inline)) static inline void line_counter_step(void) {
    if (++ppu.dot > 340) {
        ppu.dot = 0;
        if (ppu.scanline == 240 && extra_scanlines.line < extra_scanlines.count) {
            extra_scanlines.line++;
            extra_scanlines.active = 1;
        } else {
            extra_scanlines.line = 0;
            extra_scanlines.active = 0;
            ppu.scanline = ppu.scanline >= ppu_prerender_line() ? 0 : (uint16_t)(ppu.scanline + 1);
            if ((int32_t)ppu.scanline == hw_observe_line) {
                hw_frame_done = 1;
                hw_observe_hit = 1;
            }
        }
    }
    const uint16_t line = ppu.scanline;
    if (line > 240) {
        const uint16_t dot = ppu.dot;
        if (line == 241) {
            if (dot == 0) {
                ppu.vblank_pending = 1;
            } else if (dot == 1) {
                hw_frame_end_hit = 1;
                hw_frame_done = 1;
            }
        }
        if (dot == 340 && line == (region.pal ? 310 : 260)) ppu.odd_frame ^= 1;
        if (dot == 1 && line == ppu_prerender_line()) {
            ppu.vblank = 0;
            ppu.s0hit = 0;
            ppu.s0hit_late = 0;
            ppu.overflow = 0;
            ppu.can_s0hit = 1;
        }
    }
    ppu.vset_latch1 = !ppu.vset;
    if (ppu.vset && !ppu.vset_latch2) ppu.vblank = 1;
    if (ppu.read2002) {
        ppu.read2002 = 0;
        ppu.vblank = 0;
    }
    ppu.overflow_late = ppu.overflow;
    if (zapper.port) zapper.dot_counter++;
}

static inline void vset_step(void) {
    ppu.vset = ppu.vblank_pending;
    ppu.vset_latch2 = !ppu.vset_latch1;
    ppu.vblank_pending = 0;
}

static inline void sprite0_pipeline_step(void) {
    ppu.s0hit_late = ppu.s0hit;
    if (!(ppu.s0hit_pending1 | ppu.s0hit_pending2)) return;
    if (ppu.s0hit_pending2) {
        ppu.s0hit_pending2 = 0;
        ppu.s0hit = 1;
    }
    if (ppu.s0hit_pending1) {
        ppu.s0hit_pending1 = 0;
        ppu.s0hit_pending2 = 1;
    }
}

static inline void oam2_reset_step(void) {
    if (ppu.oam2_reset && --ppu.oam2_reset == 0) {
        ppu.oam2_addr = 0;
        ppu.oam2_full = 0;
    }
}

static void write_line_record(void) {
    PpuLineRecord *r = &line_records[ppu.scanline];
    r->v = ppu.v;
    r->fine_x = ppu.fine_x;
    r->ctrl = (uint8_t)(ppu.sprite16 << 5 | ppu.bg_table << 4 | ppu.sprite_table << 3);
    r->mask = (uint8_t)(ppu.emphasis << 5 | ppu.show_spr << 4 | ppu.show_bg << 3 |
                        ppu.show_spr8 << 2 | ppu.show_bg8 << 1 | ppu.greyscale);
    r->pad = 0;
}

// ---- pixels -----------------------------------------------------------------
// The eight sprite units' bytes taken together, unit 0 in the low byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "unit n is byte n of a 64-bit load");
static const uint64_t BYTE_TOP = 0x8080808080808080ull;
static inline uint64_t load8(const uint8_t *bytes) {
    uint64_t v;
    memcpy(&v, bytes, 8);
    return v;
}
static inline void store8(uint8_t *bytes, uint64_t v) { memcpy(bytes, &v, 8); }
// Bit 7 set in exactly the bytes that are zero.
static inline uint64_t zero_bytes(uint64_t v) {
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    return ~(((v & low7) + low7) | v | low7);
}

static inline void shift_stages(uint8_t *stages) {
    stages[3] = stages[2];
    stages[2] = stages[1];
    stages[1] = stages[0];
}

static inline void shift_pipelines(void) {
    uint32_t colors;
    memcpy(&colors, ppu.color, 4);
    colors = colors << 8 | (colors & 0xFF); // stage 0 stays until it is replaced
    memcpy(ppu.color, &colors, 4);
    if (ppu_present_on) {
        if (ppu_present.bg_pipe) shift_stages(ppu_present.bg_pipe);
        if (ppu_present.classes) shift_stages(ppu_present.classes->pipe);
    }
}

// The palette entry shown with rendering off: the one v points at while it is
// in the palette range, else the backdrop.
static inline uint8_t blank_palette_index(void) {
    const uint16_t v = ppu.v;
    if ((v & 0x3F1F) < 0x3F00) return 0;
    return (uint8_t)((v & 3) ? v & 0x1F : v & 0x0F);
}

// calm: the line is calm (rendering on with the layers and fine x of the
// line, no palette corruption pending, the dot not skipped); blank: rendering
// off with nothing pending. The tests these settle fold away.
__attribute__((always_inline)) static inline void compose_pixel_at(bool calm, bool blank) {
    const bool steady = calm;
    const unsigned x = ppu.dot - 1u;
    unsigned p = 0, a = 0;
    if (blank ? false
              : steady ? x >= steady_line.bg_from : ppu.show_bg && (x >= 8 || ppu.show_bg8)) {
        const unsigned shift = steady ? steady_line.bg_shift : 30 - 2u * ppu.fine_x;
        p = (ppu.bg_shift >> shift) & 3;
        if (p) a = (ppu.attr_shift >> (shift - 16)) & 3;
    }
    bg_opaque[steady ? steady_line.opaque_base + ppu.dot : ppu.scanline * 256u + x] = p != 0;

    int winner = -1;
    unsigned s = 0;
    if (blank ? false
              : steady ? x >= steady_line.spr_from : ppu.show_spr && (x >= 8 || ppu.show_spr8)) {
        const uint64_t opaque = (load8(ppu.spr_lo) | load8(ppu.spr_hi)) & BYTE_TOP;
        if (opaque) {
            const bool all = !steady && ppu.skipped_dot;
            const uint64_t candidates = opaque & (all ? BYTE_TOP : zero_bytes(load8(ppu.spr_x)));
            if (candidates) {
                winner = __builtin_ctzll(candidates) >> 3;
                s = (ppu.spr_hi[winner] >> 7) << 1 | ppu.spr_lo[winner] >> 7;
            }
        }
    }
    if (winner == 0 && ppu.can_s0hit && ppu.cur_has_s0 && ppu.show_bg && p &&
        (ppu.show_spr8 || x >= 8) && x <= 254) {
        ppu.s0hit_pending1 = 1;
        ppu.can_s0hit = 0;
    }
    const bool sprite_shows = winner >= 0 && (p == 0 || !(ppu.spr_attr[winner] & 0x20));
    const unsigned final_value = sprite_shows ? s : p;
    const unsigned select = sprite_shows ? 4 + (ppu.spr_attr[winner] & 3) : a;
    const bool rendering = steady || (!blank && ppu_rendering());
    const unsigned o = rendering ? select << 2 | final_value : blank_palette_index();
    if (!steady && !blank && (ppu.palc_disabled || ppu.palc_v_left)) {
        ppu.palc_disabled = 0;
        ppu.palc_v_left = 0;
        ppu_palette_corrupt((uint8_t)final_value);
    }
    ppu.color[0] = ppu.palette[o] & 0x3F;
    if (ppu_present_on) {
        if (PpuSpriteClasses *classes = ppu_present.classes) {
            uint8_t stage = 0;
            if (rendering && sprite_shows && classes->unit[winner] < 64) {
                stage = (uint8_t)(classes->unit[winner] << 2 | s);
            }
            classes->pipe[0] = stage;
        }
        if (ppu_present.bg_pipe) {
            ppu_present.bg_pipe[0] = ppu.palette[rendering ? a << 2 | p : o] & 0x3F;
        }
    }
}


// The eight sprite units count down their X and shift out their pixels: the
// units whose counter is 0 are active.
// calm and blank as for compose_pixel_at.
__attribute__((always_inline)) static inline void sprite_units_at(bool calm, bool blank) {
    uint64_t lo = load8(ppu.spr_lo), hi = load8(ppu.spr_hi), xs = load8(ppu.spr_x);
    // While blanking no pixel shifts out: only the counters run.
    if (blank ? !xs : !(lo | hi | xs)) return;
    uint64_t active = BYTE_TOP;
    if (calm || blank || !ppu.skipped_dot) {
        active = zero_bytes(xs);
        store8(ppu.spr_x, xs - ((~active & BYTE_TOP) >> 7));
    }
    if ((calm || (!blank && ppu_rendering())) && (lo | hi)) {
        const uint64_t mask = (active >> 7) * 0xFF;
        store8(ppu.spr_lo, (lo & ~mask) | ((lo << 1) & 0xFEFEFEFEFEFEFEFEull & mask));
        store8(ppu.spr_hi, (hi & ~mask) | ((hi << 1) & 0xFEFEFEFEFEFEFEFEull & mask));
    }
}


static inline unsigned output_emphasis(void) {
    // The 2C07 swaps the red and green bits.
    static const uint8_t pal_order[8] = {0, 2, 1, 3, 4, 6, 5, 7};
    const unsigned e = ppu.emphasis & 7;
    return region.pal ? pal_order[e] : e;
}

// calm: the emphasis, greyscale and frame row of the line are those taken
// when it turned calm.
__attribute__((always_inline)) static inline void pixel_output_at(bool calm) {
    const bool steady = calm;
    const unsigned x = ppu.dot - 4u;
    unsigned index, e;
    uint16_t value;
    if (steady) {
        index = steady_line.out_base + ppu.dot;
        e = steady_line.e;
        value = (uint16_t)(steady_line.emphasis | (ppu.color[3] & steady_line.grey_mask));
    } else {
        index = ppu.scanline * 256u + x;
        e = output_emphasis();
        value = (uint16_t)(e << 6 | (ppu.color[3] & (ppu.greyscale ? 0x30 : 0xFF)));
    }
    frame[index] = value;
    if (ppu_present_on) {
        if (ppu_present.classes) ppu_present.classes->plane[index] = ppu_present.classes->pipe[3];
        if (ppu_present.bg_pipe && ppu_present.background_layer_put) {
            ppu_present.background_layer_put(index, (uint8_t)e, ppu.greyscale);
        }
    }
    if (zapper.port) zapper_light_sample((int)x, ppu.scanline, value);
}


// Out of line where the line is not calm: the quiet and full forms keep
// fewer registers live around it.
__attribute__((noinline, aligned(64))) static void pixel_output(void) { pixel_output_at(false); }

// ---- background shifters and the fetch commit --------------------------------
static inline uint32_t spread8(uint8_t b) {
    uint32_t x = b;
    x = (x | x << 4) & 0x0F0F;
    x = (x | x << 2) & 0x3333;
    return (x | x << 1) & 0x5555;
}

static inline void shift_background(void) {
    ppu.bg_shift = ppu.bg_shift << 2 | 2;
    ppu.attr_shift = ppu.attr_shift << 2 | (ppu.attr_latch & 3);
}

__attribute__((always_inline)) static inline void commit_fetch(void) {
    const uint8_t c = ppu.commit;
    if (c & 1) {
        const uint8_t tile = ppu.dot >= 256 && ppu.dot <= 320 ? ppu.load_tile : (uint8_t)ppu.vbus;
        ppu.par_chr = (uint16_t)((ppu.par_chr & 0x100F) | tile << 4);
    }
    if (c & 2) {
        const unsigned s = ((ppu.v & 0x02) ? 2 : 0) + ((ppu.v & 0x40) ? 4 : 0);
        ppu.attribute = (ppu.fetch_data >> s) & 3;
    }
    if (c & 4) ppu.lo_plane = ppu.fetch_data;
    if (c & 8) {
        ppu.hi_plane = ppu.fetch_data;
        ppu.bg_shift = (ppu.bg_shift & 0xFFFF0000u) | spread8(ppu.hi_plane) << 1 |
                       spread8(ppu.lo_plane);
        ppu.attr_latch = ppu.attribute;
        if ((ppu.v & 0x1F) == 0x1F) {
            ppu.v = (uint16_t)(((ppu.v & 0xFFE0) ^ 0x0400) & 0x7FFF);
        } else {
            ppu.v = (uint16_t)((ppu.v + 1) & 0x7FFF);
        }
    }
    ppu.commit = 0;
}

// ---- registers ----------------------------------------------------------------
// A $2005 value lands in t and fine x by the shared toggle.
static void apply_2005(uint8_t value) {
    if (!ppu.addr_latch) {
        ppu.fine_x = value & 7;
        ppu.t = (uint16_t)((ppu.t & 0x7FE0) | value >> 3);
    } else {
        ppu.t = (uint16_t)((ppu.t & 0x0C1F) | (value & 7) << 12 | (value >> 3) << 5);
    }
}

static inline bool oam_busy(void) {
    if (ppu_pal_eval_line()) return true;
    return ppu_rendering() && (ppu.scanline < 240 || ppu.scanline >= ppu_prerender_line());
}

uint8_t ppu_register_read(uint16_t address) {
    paths_undecided();
    uint8_t value;
    switch (address & 7) {
    case 2: {
        const uint8_t vblank = ppu.vblank;
        ppu.read2002 = 1;
        hw_advance_ticks(7);
        ppu.addr_latch = 0;
        value = (uint8_t)((vblank ? 0x80 : 0) | (ppu.s0hit_late ? 0x40 : 0) |
                          (ppu.overflow_late ? 0x20 : 0) | (ppu.io_bus & 0x1F));
        ppu.io_bus = value;
        decay_refresh(0xE0);
        break;
    }
    case 4:
        hw_advance_ticks(7);
        value = (ppu_rendering() && ppu.scanline < 240) || ppu_pal_eval_line()
                    ? ppu.oam_latch
                    : ppu.oam[ppu.oam_addr];
        ppu.io_bus = value;
        decay_refresh(0xFF);
        break;
    case 7: {
        mapper_ppudata_read();
        if ((ppu.vbus & 0x3FFF) < 0x3F00) {
            value = ppu.read_buffer;
        } else {
            const uint16_t v = ppu.v;
            const uint8_t entry = ppu.palette[(v & 3) ? v & 0x1F : v & 0x0F];
            value = (uint8_t)((entry & (ppu.greyscale ? 0x30 : 0x3F)) | (ppu.io_bus & 0xC0));
        }
        ppu.io_bus = value;
        decay_refresh(0xFF);
        hw_advance_ticks(7);
        ppu.rd_sr = 1;
        ppu_port_idle = 0;
        break;
    }
    default: value = ppu.io_bus; break;
    }
    paths_undecided();
    return value;
}

static void write_mask(uint8_t value) {
    const bool pal = region.pal;
    const uint8_t align = hw.align;
    if (pal) {
        ppu.w2001_delay = 2;
        ppu.w2001_oam_delay = 2;
    } else {
        static const uint8_t delay[4] = {2, 2, 3, 2};
        static const uint8_t oam_delay[4] = {2, 3, 3, 2};
        ppu.w2001_delay = delay[align & 3];
        ppu.w2001_oam_delay = oam_delay[align & 3];
    }
    const bool rendering = ppu_rendering();
    const uint16_t line = ppu.scanline;
    const bool frame_line = line <= 240 || line == ppu_prerender_line();
    ppu.w2001_was_rendering = rendering;
    ppu.instant_bg = ppu.show_bg;
    ppu.instant_spr = ppu.show_spr;
    if (rendering && !(value & 0x18) && frame_line) {
        ppu.oamc_disabled_now = 1;
        if ((ppu.dot & 7) < 2 && ppu.dot <= 250 && (ppu.v & 0x3FFF) >= 0x3C00) {
            ppu.palc_disabled = 1;
        }
    }
    if (!rendering && (value & 0x18) && frame_line && ppu.oamc_pending &&
        (align == 1 || align == 2)) {
        ppu.oamc_reenabled = 1;
    }
    uint8_t e;
    if (align == 1 || align == 2) {
        e = ppu.emphasis;
    } else {
        const uint8_t stale = hw.data_bus;
        ppu.greyscale = stale & 1;
        e = (uint8_t)(((stale >> 5) & 4) | (ppu.emphasis & 3));
    }
    ppu.w2001_emph_delay = 2;
    ppu.w2001_value = value;
    ppu.emphasis = (uint8_t)(((value >> 5) & 3) | (e & 4));
}

void ppu_register_write(uint16_t address, uint8_t value) {
    paths_undecided();
    ppu.io_bus = value;
    decay_refresh(0xFF);
    const bool ntsc_align2 = !region.pal && hw.align == 2;
    switch (address & 7) {
    case 0:
        // The byte still on the data bus reaches t first.
        ppu.t = (uint16_t)((ppu.t & 0x73FF) | (hw.data_bus & 3) << 10);
        hw_advance_ticks(2);
        ppu.nmi_enable = value >> 7;
        ppu.inc32 = (value >> 2) & 1;
        ppu.sprite16 = (value >> 5) & 1;
        ppu.sprite_table = (value >> 3) & 1;
        ppu.bg_table = (value >> 4) & 1;
        ppu.t = (uint16_t)((ppu.t & 0x73FF) | (value & 3) << 10);
        break;
    case 1: write_mask(value); break;
    case 3: ppu.oam_addr = value; break;
    case 4:
        if (oam_busy()) {
            ppu.oam_addr = (uint8_t)((ppu.oam_addr + 4) & 0xFC);
        } else {
            ppu.oam[ppu.oam_addr] = (ppu.oam_addr & 3) == 2 ? value & 0xE3 : value;
            if (ppu_present.sprite_class_on_oam_write) {
                ppu_present.sprite_class_on_oam_write(ppu.oam_addr);
            }
            ppu.oam_addr++;
        }
        break;
    case 5:
        ppu.w2005_value = value;
        ppu.w2005_delay = ntsc_align2 ? 2 : 1;
        apply_2005(hw.data_bus);
        break;
    case 6:
        if (!ppu.addr_latch) {
            ppu.t = (uint16_t)((value & 0x3F) << 8 | (ppu.t & 0xFF));
        } else {
            ppu.t = (uint16_t)((ppu.t & 0x7F00) | value);
            ppu.w2006_value = ppu.t;
            ppu.w2006_old_v = ppu.v;
            ppu.w2006_delay = ntsc_align2 ? 5 : 4;
        }
        ppu.addr_latch = !ppu.addr_latch;
        break;
    case 7:
        ppu.write_data = value;
        hw_advance_ticks(7);
        ppu.wr_sr = 1;
        ppu_port_idle = 0;
        break;
    default: break;
    }
    paths_undecided();
}

// ---- the half steps -----------------------------------------------------------
// One body for each half of a dot holds every rule of that half once. Each
// form of it is the body under facts known before it runs, which fold the
// rules they settle away at compile time:
// - the full form knows nothing and tests every rule (the reference; forcing
//   it bypasses every other form);
// - on a calm line (rendering on for the whole line, the data port at rest,
//   no register write, corruption or dot skip waiting) the full form drops
//   what only a waiting effect would do, on a visible line and on the
//   vertical-blank lines away from the flag dots;
// - the steady form adds the middle of a visible line (dots 9-253 after the
//   step), away from the line's v copies, its record and the sprite fetch,
//   so its fetch phase follows from the dot;
// - the quiet form runs while rendering is off and nothing waits: the chip
//   only counts, latches, shows the backdrop and decays its open bus.
enum DotFacts : unsigned {
    DOT_ANY = 0,
    DOT_CALM = 1,
    DOT_VISIBLE = 2,
    DOT_MIDDLE = 4,
    DOT_IN_VBLANK = 8,
    DOT_IDLE_BLANK = 16,
};
constexpr unsigned FULL_FORM = DOT_ANY;
constexpr unsigned FULL_ON_CALM_LINE = DOT_CALM | DOT_VISIBLE;
constexpr unsigned FULL_ON_CALM_VBLANK_LINE = DOT_CALM | DOT_IN_VBLANK;
constexpr unsigned STEADY_FORM = DOT_CALM | DOT_VISIBLE | DOT_MIDDLE;
constexpr unsigned QUIET_FORM = DOT_IDLE_BLANK;

template <unsigned FACTS>
struct Known {
    static constexpr bool calm = FACTS & DOT_CALM;
    static constexpr bool visible = FACTS & DOT_VISIBLE;
    static constexpr bool middle = FACTS & DOT_MIDDLE;
    static constexpr bool in_vblank = FACTS & DOT_IN_VBLANK;
    static constexpr bool blank = FACTS & DOT_IDLE_BLANK;
    // Nothing waits: no register write lands, no latch of the data port moves.
    static constexpr bool settled = calm || blank;
};

template <unsigned FACTS>
__attribute__((always_inline)) static inline void first_half(void) {
    using K = Known<FACTS>;

    const bool rendering0 = K::calm ? true : K::blank ? false : ppu_rendering();
    const uint16_t pre = ppu_prerender_line();
    const uint16_t old_dot = ppu.dot;

    if (!K::settled && ppu.w2005_delay && --ppu.w2005_delay == 0) {
        apply_2005(ppu.w2005_value);
        ppu.addr_latch = !ppu.addr_latch;
    }

    // The copies into v, keyed on the dot being left.
    if (!K::middle && !K::in_vblank && !K::blank) {
        const uint16_t line = ppu.scanline;
        if (K::visible || ((line < 240 || line == pre) && rendering0 && ppu.render_count)) {
            if (old_dot == 256) {
                ppu_vertical_increment();
            } else if (old_dot == 257) {
                ppu.v = (uint16_t)((ppu.v & 0x7BE0) | (ppu.t & 0x041F));
            } else if (!K::visible && line == pre && old_dot >= 280 && old_dot <= 304) {
                ppu.v = (uint16_t)((ppu.t & 0x7BE0) | (ppu.v & 0x041F));
            }
        }
    }

    if (K::calm) {
        // The calm forms never leave the line (its last dot takes the full
        // form), and a calm line has no flag dot nor a pending vblank set.
        ppu.dot++;
        if (!K::middle) ppu.vset_latch1 = 1;
        ppu.overflow_late = ppu.overflow;
        if (zapper.port) zapper.dot_counter++;
    } else {
        line_counter_step();
    }
    const uint16_t line = ppu.scanline;

    // Odd frames skip the first dot while rendering (NTSC).
    if (!K::settled && !region.pal && line == 0) {
        if (ppu.dot == 0 && ppu.odd_frame && rendering0) {
            ppu.dot = 1;
            ppu.skipped_dot = 1;
        } else if (ppu.dot == 2) {
            ppu.skipped_dot = 0;
        }
    }
    const uint16_t dot = ppu.dot;
    const bool frame_line = K::visible || (!K::in_vblank && (line < 240 || line == pre));
    const bool visible_line = K::visible || (!K::in_vblank && line < 240);

    // The line record at dot 1 of a visible line (the quiet form writes it
    // with the pixel, as nothing can change the registers in between).
    if (!K::middle && !K::blank && visible_line && dot == 1) write_line_record();

    // A calm or quiet line already evaluates with the layers it shows.
    const uint8_t align = hw.align;
    if (!K::settled && align != 1) {
        ppu.eval_bg = ppu.show_bg;
        ppu.eval_spr = ppu.show_spr;
    }

    const bool blanking = !K::visible && (K::blank || K::in_vblank || !rendering0 ||
                                          (line >= 240 && line < pre));
    if (K::settled || K::in_vblank) {
        ppu_port_first_half_idle(blanking, old_dot & 1);
    } else {
        ppu_port_first_half(blanking, old_dot & 1);
    }

    ppu.oam_latch = ppu.oam_buffer;

    ppu.copy_v = 0;
    if (!K::settled && ppu.w2006_delay && --ppu.w2006_delay == 0) {
        const uint16_t old_v = ppu.v;
        ppu.copy_v = 1;
        ppu.v = ppu.t;
        ppu.vbus = ppu.t;
        if ((old_v & 0x3FFF) >= 0x3F00 && (ppu.v & 0x3FFF) < 0x3F00 && line < 240 && dot <= 256 &&
            (old_v & 0xF)) {
            ppu.palc_v_left = 1;
        }
    }

    if (ppu.oam2_reset) ppu.oam2_reset--;

    // The sprite side. While blanking with nothing waiting it only reads
    // OAM at the fetch dots, copies the sprite-0 flag and clears the X
    // counters at dot 339 (the 2C07's evaluation lines are never quiet).
    if (K::middle) {
        ppu_sprite_step_steady(!(old_dot & 1));
        if (dot == 63) ppu.oam2_reset = 3;
    } else if (K::blank) {
        if (frame_line && dot >= 257) {
            ppu.oam_buffer_in = ppu.oam[ppu.oam_addr];
            if (dot <= 320) {
                ppu.cur_has_s0 = ppu.next_has_s0;
            } else if (dot == 339) {
                memset(ppu.spr_x, 0, sizeof ppu.spr_x);
            }
        }
    } else if (!K::in_vblank) {
        const bool pal_eval = !K::visible && ppu_pal_eval_line();
        if (frame_line) {
            ppu_sprite_step(!K::visible && line == pre);
        } else if (pal_eval) {
            if (dot <= 64) {
                ppu_sprite_clear_step(false);
            } else if (dot <= 256) {
                ppu_sprite_eval_step(false);
            } else if (dot <= 320) {
                ppu.oam_addr = 0;
            }
        }
        if ((dot == 63 || dot == 255 || dot == 339) &&
            ((frame_line && (K::calm || ppu.eval_bg || ppu.eval_spr)) || pal_eval)) {
            ppu.oam2_reset = 3;
        }
    }

    if (!K::settled && align == 1) {
        ppu.eval_bg = ppu.show_bg;
        ppu.eval_spr = ppu.show_spr;
    }

    if (K::calm || K::in_vblank) {
        // Rendering stays on and the count is already at its top.
    } else if (!K::blank && ppu_rendering()) {
        if (ppu.render_count < 5) ppu.render_count++;
    } else {
        ppu.vbus = ppu.v;
        ppu.render_count = 0;
    }

    if (!K::settled) {
        if (ppu.w2001_delay && --ppu.w2001_delay == 0) {
            const uint8_t value = ppu.w2001_value;
            ppu.show_bg8 = (value >> 1) & 1;
            ppu.show_spr8 = (value >> 2) & 1;
            ppu.show_bg = ppu.instant_bg = (value >> 3) & 1;
            ppu.show_spr = ppu.instant_spr = (value >> 4) & 1;
        }
        if (ppu.w2001_oam_delay && --ppu.w2001_oam_delay == 0) {
            if (ppu.w2001_was_rendering && !(ppu.w2001_value & 0x18) && frame_line &&
                !ppu.oamc_pending) {
                ppu.oamc_disabled = 1;
            }
        }
        if (ppu.w2001_emph_delay && --ppu.w2001_emph_delay == 0) {
            ppu.emphasis = ppu.w2001_value >> 5;
            ppu.greyscale = ppu.w2001_value & 1;
        }
    }

    shift_pipelines();

    // The background fetch, with the board's look at it.
    if (K::middle) {
        ppu_fetch_dot<true>(old_dot & 7);
        if (steady_line.fetch_commit) mapper_fetch_commit(0);
    } else if (K::calm && !K::in_vblank) {
        if (dot <= 256 || dot >= 321) {
            if (dot <= 336) {
                ppu_fetch_dot<true>((dot - 1u) & 7);
            } else {
                ppu_fetch_step();
            }
            if (steady_line.fetch_commit) mapper_fetch_commit(0);
        }
    } else if (!K::blank && !K::in_vblank) {
        if ((frame_line || (line == 240 && dot == 0)) && (ppu.eval_bg || ppu.eval_spr) &&
            (dot <= 256 || dot >= 321)) {
            ppu_fetch_step();
            mapper_fetch_commit(0);
        }
    }

    if (!K::in_vblank) {
        if (K::middle || (dot >= 1 && dot <= 256)) {
            if (K::blank && visible_line && dot == 1) write_line_record();
            if (visible_line) compose_pixel_at(K::calm, K::blank);
            if (frame_line) sprite_units_at(K::calm, K::blank);
        }
        if (visible_line && (K::middle || (dot >= 4 && dot <= 259))) {
            if (K::calm) {
                pixel_output_at(true);
            } else {
                pixel_output();
            }
        }
    }

    if (!K::settled && !K::in_vblank && ppu.pd_rb) {
        ppu.read_buffer = ppu_bus_access();
        if (ppu.ale) ppu.octal_latch = (uint8_t)ppu.vbus;
    }

    decay_tick();
}

template <unsigned FACTS>
__attribute__((always_inline)) static inline void second_half(void) {
    using K = Known<FACTS>;

    const uint16_t dot = ppu.dot;
    const bool rendering = K::calm || (!K::blank && ppu_rendering());
    if (!K::in_vblank && !K::blank) {
        const uint16_t line = ppu.scanline;
        const bool frame_line = K::visible || line < 240 || line == ppu_prerender_line();
        if (K::middle || (frame_line && rendering &&
                       ((dot >= 1 && dot <= 257) || (dot >= 321 && dot <= 336)))) {
            shift_background();
        }
    }
    oam2_reset_step();
    if (!K::blank && ppu.commit) commit_fetch();
    if (K::calm || (!K::blank && (ppu.eval_bg || ppu.eval_spr || rendering || ppu_pal_eval_line()))) {
        ppu.oam_buffer = ppu.oam_buffer_in;
    }
    if (K::calm) {
        // No vertical-blank set is on its way.
        ppu.vset = 0;
        ppu.vset_latch2 = 0;
    } else {
        vset_step();
    }
    sprite0_pipeline_step();
    if (K::calm || K::blank) {
        ppu_port_second_half_idle();
        // The quiet condition holds the latches at rest, as the full step
        // would find them.
        if (K::blank) ppu_port_idle = 1;
    } else {
        ppu_port_second_half();
    }
}

// ---- the guards ---------------------------------------------------------------
// The quiet form's: rendering off, no register effect waiting, the data
// port's latches at rest.
static bool quiet_condition(void) {
    // The 2C07 evaluates sprites on lines 265-310 even while blanking; the
    // step into line 265 is one of those steps too.
    if (region.pal && ppu.scanline >= 264 && ppu.scanline <= 310) return false;
    const uint8_t busy =
        ppu.rd_sr | ppu.wr_sr | ppu.rl[0] | ppu.rl[2] | ppu.rl[4] | ppu.wl[0] | ppu.wl[2] |
        ppu.wl[4] | ppu.pd_rb | ppu.rd_ale | ppu.wr_ale | ppu.db_par | ppu.tstep_latch |
        ppu.commit | ppu.palc_v_left | ppu.palc_disabled | ppu.oamc_disabled_now |
        ppu.oamc_disabled | ppu.w2006_delay | ppu.w2005_delay | ppu.w2001_emph_delay |
        ppu.w2001_oam_delay | ppu.w2001_delay | ppu.skipped_dot | ppu.instant_spr |
        ppu.instant_bg | ppu.eval_spr | ppu.eval_bg | ppu.show_spr | ppu.show_bg;
    return !busy && ppu.rl[1] && ppu.rl[3] && ppu.wl[1] && ppu.wl[3];
}

// A calm visible line: nothing waits, so only a register access or the
// line's end can undo it. The steady form takes its middle.
static bool calm_guard(void) {
    if (ppu.scanline >= 240) return false;
    if (!ppu_rendering() || !ppu_port_idle || ppu.render_count != 5) return false;
    if (ppu.eval_bg != ppu.instant_bg || ppu.instant_bg != ppu.show_bg) return false;
    if (ppu.eval_spr != ppu.instant_spr || ppu.instant_spr != ppu.show_spr) return false;
    const uint8_t busy = ppu.vblank_pending | ppu.vset | ppu.read2002 | ppu.palc_v_left |
                         ppu.palc_disabled | ppu.oamc_pending | ppu.oamc_disabled_now |
                         ppu.oamc_disabled | ppu.w2006_delay | ppu.w2005_delay |
                         ppu.w2001_emph_delay | ppu.w2001_oam_delay | ppu.w2001_delay |
                         ppu.skipped_dot;
    return !busy && ppu.vset_latch1;
}

// A calm vertical-blank line with rendering on (NTSC 242-259, PAL 242-263:
// away from the flag dots of lines 241 and 260 and the 2C07's evaluation
// lines), where the steps only count, latch and decay.
static bool calm_vblank_guard(void) {
    const uint16_t line = ppu.scanline;
    if (line < 242 || line > (region.pal ? 263 : 259)) return false;
    if (!ppu_rendering() || !ppu_port_idle || ppu.render_count != 5) return false;
    if (ppu.eval_bg != ppu.show_bg || ppu.eval_spr != ppu.show_spr) return false;
    const uint8_t busy = ppu.vblank_pending | ppu.vset | ppu.read2002 | ppu.w2006_delay |
                         ppu.w2005_delay | ppu.w2001_emph_delay | ppu.w2001_oam_delay |
                         ppu.w2001_delay;
    return !busy;
}

static inline bool steady_dots(void) { return ppu.dot >= 8 && ppu.dot <= 252; }
static inline bool on_calm_line(void) { return calm_line == ppu.scanline; }

// ---- choosing the form -----------------------------------------------------------
// After a full half step: undecided with rendering off, steady once a calm
// visible line reaches its middle. A line found calm keeps what stays fixed
// over it for the calm forms.
__attribute__((always_inline)) static inline uint8_t path_after_full(uint8_t otherwise) {
    if (!ppu_rendering()) return PATH_UNDECIDED;
    if (ppu.scanline >= 240) {
        if (!on_calm_line() && calm_vblank_guard()) calm_line = ppu.scanline;
        return otherwise;
    }
    if (!on_calm_line()) {
        if (!calm_guard()) return otherwise;
        calm_line = ppu.scanline;
        steady_line.out_base = ppu.scanline * 256u - 4u;
        steady_line.e = (uint8_t)output_emphasis();
        steady_line.emphasis = (uint16_t)(steady_line.e << 6);
        steady_line.grey_mask = ppu.greyscale ? 0x30 : 0xFF;
        steady_line.bg_from = !ppu.show_bg ? 256 : ppu.show_bg8 ? 0 : 8;
        steady_line.spr_from = !ppu.show_spr ? 256 : ppu.show_spr8 ? 0 : 8;
        steady_line.bg_shift = (uint8_t)(30 - 2u * ppu.fine_x);
        steady_line.opaque_base = ppu.scanline * 256u - 1u;
        steady_line.fetch_commit = mapper_takes_fetch_commit();
    }
    return steady_dots() ? (uint8_t)PATH_STEADY : otherwise;
}

static inline void decide_quiet_or_full(void) {
    ppu_path = quiet_condition() ? PATH_QUIET : PATH_FULL;
}

static inline void bus_watch(void) {
    if (cart.watches_ppu_bus) {
        watched_vbus = ppu.vbus;
        mapper_ppu_bus_watch(ppu.vbus);
    }
}

// The full form out of line: inlined into the choice below it would make
// every quiet or calm half step pay for the registers the full one needs.
__attribute__((noinline)) static void full_first_half(void) { first_half<FULL_FORM>(); }
__attribute__((noinline)) static void full_second_half(void) { second_half<FULL_FORM>(); }

// Every first half off the steady form, apart, so that the steady form keeps
// only the registers it needs.
__attribute__((noinline, aligned(64))) static void first_half_off_steady(void) {
    if (force_full) {
        full_first_half();
    } else {
        if (ppu_path == PATH_UNDECIDED || (region.pal && ppu.scanline >= 264)) {
            decide_quiet_or_full();
        }
        if (ppu_path == PATH_QUIET) {
            quiet_settled = false;
            first_half<QUIET_FORM>();
        } else {
            if (on_calm_line() && ppu.dot != 340) {
                if (ppu.scanline < 240) {
                    first_half<FULL_ON_CALM_LINE>();
                } else {
                    first_half<FULL_ON_CALM_VBLANK_LINE>();
                }
            } else {
                // The line ends here: the next one finds its own guard.
                if (ppu.dot == 340) calm_line = NO_CALM_LINE;
                full_first_half();
            }
            ppu_path = path_after_full(PATH_FULL);
        }
    }
    bus_watch();
}

__attribute__((aligned(64))) void ppu_dot_first_half(void) {
    // The steady form first: it carries most of a rendered frame.
    if (ppu_path != PATH_STEADY || ppu.dot >= 253) {
        first_half_off_steady();
        return;
    }
    first_half<STEADY_FORM>();
    bus_watch();
}

__attribute__((noinline, aligned(64))) static void second_half_off_steady(void) {
    if (force_full) {
        full_second_half();
        return;
    }
    if (ppu_path == PATH_UNDECIDED) decide_quiet_or_full();
    if (ppu_path == PATH_QUIET) {
        quiet_settled = false;
        second_half<QUIET_FORM>();
    } else {
        if (on_calm_line()) {
            if (ppu.scanline < 240) {
                second_half<FULL_ON_CALM_LINE>();
            } else {
                second_half<FULL_ON_CALM_VBLANK_LINE>();
            }
        } else {
            full_second_half();
        }
        ppu_path = path_after_full(ppu_path);
    }
}

__attribute__((aligned(64))) void ppu_dot_second_half(void) {
    if (ppu_path != PATH_STEADY) {
        second_half_off_steady();
        return;
    }
    second_half<STEADY_FORM>();
}

// ---- quiet runs ---------------------------------------------------------------
// Settled: a quiet chip whose latches and pipelines have come to rest (no
// vertical-blank set, $2002 read, OAM2 reset or sprite-0 hit on its way, the
// flag copies equal, the port's strobes low, v on the bus) and whose sprite
// counters are at 0 and colour stages all hold the colour it shows. On such
// a chip a second half changes nothing and a first half away from the line's
// ends (dot 1 to 338 before it) only moves the dot, puts the backdrop pixel,
// counts the open-bus decay, shows the board the address it already saw and
// copies the sprite fetch's idle latches: the quiet form would do exactly
// that and no more.
static bool quiet_settled_now(void) {
    const uint8_t moving = ppu.vblank_pending | ppu.vset | ppu.vset_latch2 | ppu.read2002 |
                           ppu.oam2_reset | ppu.s0hit_pending1 | ppu.s0hit_pending2 |
                           (ppu.s0hit_late ^ ppu.s0hit) | (ppu.overflow_late ^ ppu.overflow) |
                           ppu.rd | ppu.ale | ppu.wr | ppu.copy_v | ppu.render_count;
    return !moving && ppu.vset_latch1 && ppu.blnk_latch && ppu_port_idle && ppu.vbus == ppu.v &&
           ppu.pal_enable == ((ppu.v & 0x3F00) == 0x3F00) && ppu.oam_latch == ppu.oam_buffer &&
           cart.mapper != 5;
}

// What the settled state does not cover and something outside the steps can
// change: the palette, the Zapper and the presentation layers. The board has
// already seen the address (see watched_vbus), so the run shows it nothing.
static inline bool quiet_short_way(unsigned firsts) {
    const uint16_t dot = ppu.dot;
    if (!quiet_settled || dot == 0 || dot + firsts > 339 || zapper.port || ppu_present_on) {
        return false;
    }
    if (cart.watches_ppu_bus && ppu.vbus != watched_vbus) return false;
    uint32_t colors;
    memcpy(&colors, ppu.color, 4);
    return colors == (ppu.palette[blank_palette_index()] & 0x3Fu) * 0x01010101u &&
           load8(ppu.spr_x) == 0;
}

bool ppu_quiet_short_run(unsigned halves, bool first_half_first) {
    const unsigned firsts = first_half_first ? (halves + 1) / 2 : halves / 2;
    if (!quiet_short_way(firsts)) return false;
    const uint16_t line = ppu.scanline;
    const uint16_t from = ppu.dot;
    const uint16_t to = (uint16_t)(from + firsts); // the last dot reached
    ppu.dot = to;
    if (line < 240) {
        const uint16_t value =
            (uint16_t)(output_emphasis() << 6 | (ppu.color[3] & (ppu.greyscale ? 0x30 : 0xFF)));
        for (unsigned d = from + 1u; d <= to; d++) {
            if (d <= 256) bg_opaque[line * 256u + d - 1u] = 0;
            if (d >= 4 && d <= 259) frame[line * 256u + d - 4u] = value;
        }
    }
    if (firsts && to >= 257 && (line < 240 || line == ppu_prerender_line())) {
        ppu.oam_buffer_in = ppu.oam[ppu.oam_addr];
        if (from < 320) ppu.cur_has_s0 = ppu.next_has_s0;
    }
    if (ppu.io_bus) {
        for (unsigned i = 0; i < firsts; i++) decay_tick();
    }
    return true;
}

void ppu_quiet_halves(unsigned halves, bool first_half_first) {
    if (ppu_quiet_short_run(halves, first_half_first)) return;
    bool first = first_half_first;
    for (unsigned i = 0; i < halves; i++, first = !first) {
        if (first) {
            first_half<QUIET_FORM>();
            bus_watch();
        } else {
            second_half<QUIET_FORM>();
        }
    }
    quiet_settled = quiet_settled_now();
}

void ppu_force_full_path(bool on) {
    force_full = on;
    paths_undecided();
}

uint8_t ppu_path_selector(void) { return ppu_path; }

// ---- lifecycle ----------------------------------------------------------------
void ppu_power_on(void) {
    if (ppu_present.sprite_class_clear) ppu_present.sprite_class_clear();
    memset(&ppu, 0, sizeof ppu);
    memset(ppu.oam2, 0xFF, sizeof ppu.oam2);
    ppu.odd_frame = 1;
    ppu.io_decay_next = ~0ull;
    memcpy(ppu.palette, power_on_palette, sizeof ppu.palette);
    for (unsigned i = 0; i < 2048; i++) ppu.ciram[i] = ((i >> 1 ^ i >> 4) & 1) ? 0x0F : 0xF0;
    // The $2007 latch chain starts at rest, so power-on makes no memory cycle
    // whichever half step comes first.
    ppu.rl[1] = ppu.rl[3] = ppu.wl[1] = ppu.wl[3] = 1;
    memset(frame, 0, sizeof frame);
    memset(line_records, 0, sizeof line_records);
    memset(bg_opaque, 0, sizeof bg_opaque);
    ppu_port_idle = 0;
    watched_vbus = NO_WATCH;
    paths_undecided();
}

void ppu_after_state_load(void) {
    if (ppu_present.sprite_class_clear) ppu_present.sprite_class_clear();
    ppu_port_idle = 0;
    watched_vbus = NO_WATCH;
    paths_undecided();
}

bool ppu_state_valid(const void *blob, uint32_t size, char *why, int cap) {
    char scratch[160];
    if (!why || cap <= 0) {
        why = scratch;
        cap = sizeof scratch;
    }
    if (!blob || size != PPU_STATE_SIZE) {
        snprintf(why, (size_t)cap, "picture processor state has %u bytes, not %u", (unsigned)size,
                 (unsigned)PPU_STATE_SIZE);
        return false;
    }
    PpuState s;
    memcpy(&s, blob, sizeof s);
    const unsigned last_line = region.pal ? 311 : 261;
    struct Check {
        const char *name;
        unsigned value, max;
    };
    const Check checks[] = {
        {"scanline", s.scanline, last_line}, {"dot", s.dot, 340},
        {"fine_x", s.fine_x, 7},             {"oam2_addr", s.oam2_addr, 31},
        {"oamc_index", s.oamc_index, 32},
    };
    for (const Check &c : checks) {
        if (c.value > c.max) {
            snprintf(why, (size_t)cap, "picture processor %s is %u (at most %u)", c.name, c.value,
                     c.max);
            return false;
        }
    }
    return true;
}

void ppu_set_present_hooks(const PpuPresentHooks *hooks) {
    if (hooks) {
        ppu_present = *hooks;
    } else {
        memset(&ppu_present, 0, sizeof ppu_present);
    }
    ppu_present_on = ppu_present.bg_pipe || ppu_present.classes;
}

// ---- accessors ----------------------------------------------------------------
const char *ppu_implementation(void) { return "HLE"; }
bool ppu_nmi_output(void) { return ppu.vblank && ppu.nmi_enable; }
uint16_t ppu_dot(void) { return ppu.dot; }
uint16_t ppu_scanline(void) { return ppu.scanline; }
uint16_t *ppu_frame(void) { return frame; }
uint8_t *ppu_oam(void) { return ppu.oam; }
uint8_t *ppu_palette_ram(void) { return ppu.palette; }
uint8_t *ppu_ciram(void) { return ppu.ciram; }
uint8_t *ppu_state_bytes(void) { return (uint8_t *)&ppu; }
PpuLineRecord *ppu_line_records(void) { return line_records; }
uint8_t *ppu_bg_opaque_plane(void) { return bg_opaque; }
