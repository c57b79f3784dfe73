// The presentation layers between the picture processor and whoever draws
// the picture (the game window, screenshots, the control server, the title's
// compositor): two optional side planes the picture processor fills while it
// draws (the background alone, and the sprite class of each sprite pixel),
// the output width of widescreen presentation with the widescreen frame,
// side-effect-free readers of picture-processor state for the compositor, and
// the picture serial.
#pragma once

#include <stdint.h>

#include "host/mod_hooks.h"

enum {
    PRESENT_STOCK_WIDTH = 256,
    PRESENT_MAX_WIDTH = 864,
    PRESENT_HEIGHT = 240,
    BACKGROUND_STATE_SIZE = 4 + 4 + 2 * 256 * 240, // "cyc.background": tag, pipeline, layer
};

// ---- background layer -------------------------------------------------------
// The colour the background alone would have shown at each pixel, as
// emphasis << 6 | 6-bit colour. The first switch-on registers the
// "cyc.background" state section (the process ends when it cannot). Either
// way the layer and its pipeline are cleared.
void background_layer_enable(bool on);
bool background_layer_on(void);
// 256 x 240 values, or null while the layer is off.
const uint16_t *background_layer_values(void);
// The layer through the colour table into 256 x 240 ARGB pixels; false when
// the layer is off or out is null.
bool background_layer_read_argb(uint32_t *out);

// ---- sprite classes -----------------------------------------------------------
// The title's classifier: a class for OAM slot 0-63 from its four bytes.
// Results of 64 or more leave the slot unclassified (0).
typedef int (*SpriteClassCallback)(int slot, const uint8_t *oam, void *user);
// Classification is on while the callback is set; the block is cleared.
void sprite_class_set_callback(SpriteClassCallback callback, void *user);
// The slot's class; 0 when classification is off or slot >= 64.
int sprite_class_get(int slot);
// 256 x 240 values class << 2 | sprite pixel (1-3) where a classified
// sprite pixel was shown, else 0; null while classification is off.
const uint8_t *sprite_class_table(void);
// Clears the whole block (also done at picture-processor power-on and after
// a state load).
void sprite_class_clear(void);

// ---- output width ---------------------------------------------------------------
enum PresentWidthMode {
    PRESENT_MODE_STOCK = 0,
    PRESENT_MODE_16_9 = 1,
    PRESENT_MODE_21_9 = 2,
    PRESENT_MODE_32_9 = 3,
    PRESENT_MODE_FIT = 4,
};
// Modes 0-4 (others are ignored); applies the mode's width.
void present_set_width_mode(int mode);
// The drawable's size, for the fit mode (applied at once in that mode).
void present_set_drawable(int width, int height);
// From now on width changes wait for present_apply_pending_width (the game
// window calls this when it starts and that once per frame).
void present_defer_width_changes(void);
// A pending width becomes current (with a video event); true when it did.
bool present_apply_pending_width(void);
int present_width_mode(void);
// "stock", "16:9", "21:9", "32:9" or "fit".
const char *present_width_mode_name(int mode);
int present_width(void);
// The width the next picture has: the pending one while a change waits for
// the next frame, else the current one.
int present_next_width(void);
int present_side_margin(void);
// The offset a screen column is measured from to give the picture's column:
// 0 up to a width of 256, else the side margin.
int present_picture_x(int screen_column);

// ---- composition ------------------------------------------------------------------
// The picture to show, 240 lines high: at stock width the machine's ARGB
// frame; wider, the frame centred on opaque black. Rebuilt only when the
// picture serial or the width changed since the last call.
const uint32_t *present_widescreen_frame(int *width, int *height);
// No widescreen composer exists in this program.
bool present_composer_installed(void);
struct PresentStats {
    uint64_t composed, centred, stock;
};
void present_stats(PresentStats *out);
// The count of pictures presented (the title's compositor pairs its
// snapshots by it).
uint64_t present_picture_serial(void);

// ---- readers for the compositor (no side effects) ----------------------------------
// The pattern byte at a 13-bit pattern address; 0 without CHR data.
uint8_t present_chr_byte(uint16_t address);
// Palette entry index & 31 in ARGB, under the emphasis of line 239.
uint32_t present_palette_argb(int index);
// The nametable byte at a PPU address, through the board's page choice,
// four-screen or mirroring (no board nametable hook).
uint8_t present_nametable_byte(uint16_t address);
// What a picture line (clamped to 0-239) was drawn with.
uint16_t present_line_bg_table(int line);     // 0 or 0x1000
uint16_t present_line_sprite_table(int line); // 0 or 0x1000
int present_line_sprite16(int line);          // 0 or 1
uint8_t present_line_mask(int line);          // PPUMASK
// The line's horizontal scroll in pixels (the two prefetched tiles taken back).
int present_line_scroll_x(int line);

// ---- for the control server ---------------------------------------------------------
// The length of the CPU bus's ROM patch list (nothing fills it).
int rom_patch_count(void);
// The mod hook sites' totals.
void hook_stats_get(ModHookStats *out);
