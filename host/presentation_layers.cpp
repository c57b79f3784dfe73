// The output width of widescreen presentation, the widescreen frame and the
// compositor's readers of picture-processor state.
#include "host/presentation_layers.h"

#include <math.h>
#include <string.h>

#include "console/cart.h"
#include "console/event_ring.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "console/palette.h"
#include "console/ppu.h"
#include "host/game_extension.h"

namespace {

// The width in use (current) and the width waiting to replace it (pending) are kept apart, so that
// a picture size need not change in the middle of a frame. The pending value counts only while
// has_pending is true.
struct OutputWidth {
    int mode;
    int drawable_width, drawable_height;
    int current, pending;
    bool has_pending, deferred;
};

// The frame buffer has room for the widest picture, but its rows are packed at the width in use,
// so a reader must step by that width and not by PRESENT_MAX_WIDTH. The serial and width describe
// the last call, and made is false only before the first one.
struct Composition {
    uint32_t frame[PRESENT_MAX_WIDTH * PRESENT_HEIGHT];
    uint64_t serial;
    int width;
    bool made;
    PresentStats stats;
};

OutputWidth output = {PRESENT_MODE_STOCK,  0,     0,    PRESENT_STOCK_WIDTH,
                      PRESENT_STOCK_WIDTH, false, false};
Composition composition;

// ---- widths --------------------------------------------------------------------------------

int width_for_mode(void) {
    // Indexed by mode, so the order follows PresentWidthMode; entry 0 is never read because stock
    // mode has already returned.
    static const double fixed_aspect[] = {0, 16.0 / 9.0, 21.0 / 9.0, 32.0 / 9.0};
    if (output.mode == PRESENT_MODE_STOCK) return PRESENT_STOCK_WIDTH;
    double aspect;
    if (output.mode == PRESENT_MODE_FIT) {
        const double lowest = 256.0 / 240.0, highest = 32.0 / 9.0;
        // A drawable without a positive size takes the lowest aspect, 256:240, which comes out as
        // the stock width of 256.
        aspect = output.drawable_width > 0 && output.drawable_height > 0
                     ? (double)output.drawable_width / output.drawable_height
                     : lowest;
        aspect = aspect < lowest ? lowest : aspect > highest ? highest : aspect;
    } else {
        aspect = fixed_aspect[output.mode];
    }
    // Half the width for 240 lines is rounded first and then doubled, so the result is even. For
    // 16:9, 120 * 1.778 = 213.3 rounds to 213 and gives 426; 21:9 gives 560 and 32:9 gives 854.
    const int width = 2 * (int)floor(120.0 * aspect + 0.5);
    return width < PRESENT_STOCK_WIDTH ? PRESENT_STOCK_WIDTH
           : width > PRESENT_MAX_WIDTH ? PRESENT_MAX_WIDTH
                                       : width;
}

// The event carries the width now in force, so it must be pushed after output.current has been
// changed. The drawable's width goes along only in fit mode, where it influenced the result.
void push_width_event(void) {
    const int drawable = output.drawable_width > 0 ? output.drawable_width : 0;
    event_ring_push_value(EV_VIDEO, (int16_t)output.current, (uint32_t)output.mode,
                          output.mode == PRESENT_MODE_FIT ? (uint32_t)drawable : 0);
}

void apply_width(int width) {
    width = width < PRESENT_STOCK_WIDTH ? PRESENT_STOCK_WIDTH
            : width > PRESENT_MAX_WIDTH ? PRESENT_MAX_WIDTH
                                        : width;
    // An even width keeps the two side margins equal, since 256 is even too.
    width &= ~1;
    if (output.deferred) {
        output.pending = width;
        // Asking for the current width again cancels a waiting change: with 256 in use and 426
        // pending, a return to stock clears has_pending, and no event is sent.
        output.has_pending = width != output.current;
    } else if (width != output.current) {
        output.current = width;
        push_width_event();
    }
}

int clamp_line(int line) {
    return line < 0 ? 0 : line > 239 ? 239 : line;
}

const PpuLineRecord &line_record(int line) {
    return ppu_line_records()[clamp_line(line)];
}

} // namespace

// ---- output width ----------------------------------------------------------------------------

void present_set_width_mode(int mode) {
    if (mode < PRESENT_MODE_STOCK || mode > PRESENT_MODE_FIT) return;
    output.mode = mode;
    apply_width(width_for_mode());
}

void present_set_drawable(int width, int height) {
    // The size is stored in every mode, so a later switch to fit can use it without another call.
    output.drawable_width = width;
    output.drawable_height = height;
    if (output.mode == PRESENT_MODE_FIT) apply_width(width_for_mode());
}

void present_defer_width_changes(void) {
    // Nothing in this code sets the flag back, so from here on a change takes effect only through
    // present_apply_pending_width.
    output.deferred = true;
}

bool present_apply_pending_width(void) {
    if (!output.has_pending) return false;
    output.has_pending = false;
    output.current = output.pending;
    push_width_event();
    return true;
}

int present_width_mode(void) {
    return output.mode;
}

const char *present_width_mode_name(int mode) {
    static const char *const names[] = {"stock", "16:9", "21:9", "32:9", "fit"};
    return mode >= PRESENT_MODE_STOCK && mode <= PRESENT_MODE_FIT ? names[mode] : "stock";
}

int present_width(void) {
    return output.current;
}

int present_next_width(void) {
    return output.has_pending ? output.pending : output.current;
}

int present_side_margin(void) {
    return (output.current - PRESENT_STOCK_WIDTH) / 2;
}

int present_picture_x(int screen_column) {
    (void)screen_column;
    return output.current <= PRESENT_STOCK_WIDTH ? 0 : present_side_margin();
}

// ---- composition ---------------------------------------------------------------------------

const uint32_t *present_widescreen_frame(int *width, int *height) {
    const uint64_t serial = present_picture_serial();
    const int current = output.current;
    // The first call counts as a change whatever the serial is. The three fields below are updated
    // at stock width as well, so a later switch to a wider picture is noticed.
    const bool changed =
        !composition.made || serial != composition.serial || current != composition.width;
    composition.made = true;
    composition.serial = serial;
    composition.width = current;
    if (height) *height = PRESENT_HEIGHT;
    if (current <= PRESENT_STOCK_WIDTH) {
        if (changed) composition.stats.stock += 1;
        if (width) *width = PRESENT_STOCK_WIDTH;
        return hw_frame_rgb();
    }
    if (width) *width = current;
    if (changed) {
        const uint32_t *picture = hw_frame_rgb();
        const int margin = present_side_margin();
        for (int y = 0; y < PRESENT_HEIGHT; y++) {
            // With a width of 426 the margin is 85: the picture fills columns 85 to 340 and 85
            // black columns remain on each side. The black is written first and the picture copied
            // over it.
            uint32_t *row = composition.frame + y * current;
            for (int x = 0; x < current; x++) row[x] = 0xFF000000u;
            memcpy(row + margin, picture + y * PRESENT_STOCK_WIDTH,
                   PRESENT_STOCK_WIDTH * sizeof(uint32_t));
        }
        composition.stats.centred += 1;
    }
    return composition.frame;
}

bool present_composer_installed(void) {
    return false;
}

void present_stats(PresentStats *out) {
    if (out) *out = composition.stats;
}

uint64_t present_picture_serial(void) {
    return game_ext_picture_serial();
}

// ---- readers for the compositor ---------------------------------------------------------------

uint8_t present_chr_byte(uint16_t address) {
    if (!cart.chr) return 0;
    address &= 0x1FFF;
    // Each chr_map entry is the start of a 1 KiB page in the CHR buffer, and the low ten address
    // bits select the byte inside it. Address 0x1234 uses entry 4 and byte 0x234. Mapper 5 has its
    // own bank logic and bypasses the map.
    uint32_t offset = cart.mapper == 5 ? mmc5_chr_address(address)
                                       : cart.chr_map[address >> 10] | (address & 0x3FFu);
    if (cart.chr_is_ram && cart.chr_size) offset %= cart.chr_size;
    // The limit spans the CHR pages plus, for a cartridge with CHR ROM, its extra CHR RAM. An
    // offset past that reads as 0 instead of running off the buffer.
    const uint64_t buffer =
        (uint64_t)cart.chr_pages * 1024 + (cart.chr_is_ram ? 0 : cart.chr_ram_size);
    return offset < buffer ? cart.chr[offset] : 0;
}

uint32_t present_palette_argb(int index) {
    // The frame's emphasis order: the 2C07 swaps the red and green bits.
    static const uint8_t pal_order[8] = {0, 2, 1, 3, 4, 6, 5, 7};
    const unsigned emphasis = line_record(239).mask >> 5 & 7;
    // The colour table holds 64 colours per emphasis value. Mask 0xA0 gives emphasis 5, which
    // becomes 6 on PAL, so colour 0x16 is read from entry 6 * 64 + 22 = 406.
    const unsigned e = region.pal ? pal_order[emphasis] : emphasis;
    return nes_palette[e << 6 | (hw_palette_ram()[index & 31] & 0x3F)];
}

uint8_t present_nametable_byte(uint16_t address) {
    return ppu_ciram()[ppu_nametable_index(address) & 0xFFF];
}

uint16_t present_line_bg_table(int line) {
    return (line_record(line).ctrl & 0x10) ? 0x1000 : 0;
}

uint16_t present_line_sprite_table(int line) {
    return (line_record(line).ctrl & 0x08) ? 0x1000 : 0;
}

int present_line_sprite16(int line) {
    return (line_record(line).ctrl >> 5) & 1;
}

uint8_t present_line_mask(int line) {
    return line_record(line).mask;
}

int present_line_scroll_x(int line) {
    const PpuLineRecord &r = line_record(line);
    // Bits 0-4 of v are the tile column and bit 10 is the horizontal nametable, which together
    // give a column from 0 to 63 across two nametables.
    const unsigned coarse = (r.v & 0x1F) | ((r.v >> 10) & 1) << 5;
    // Subtracting the two prefetched tiles wraps within 64 columns: column 2 gives 0 plus the fine
    // scroll, while column 0 gives 62, that is 496 pixels plus the fine scroll.
    return (int)(((coarse - 2) & 0x3F) * 8 + r.fine_x);
}

// ---- for the control server ------------------------------------------------------------------

int rom_patch_count(void) {
    return 0;
}

void hook_stats_get(ModHookStats *out) {
    if (out) *out = mod_stats(-1);
}
