// The two side planes the picture processor fills while it draws: the
// background layer (with its "cyc.background" state section) and the sprite
// classes, through the chip's presentation slots.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/palette.h"
#include "console/ppu.h"
#include "host/presentation_layers.h"
#include "host/state_sections.h"

namespace {

constexpr int PIXELS = PRESENT_STOCK_WIDTH * PRESENT_HEIGHT;
constexpr char BACKGROUND_SECTION[] = "cyc.background";
constexpr uint8_t BACKGROUND_TAG[4] = {'B', 'G', '0', '1'};

struct BackgroundLayer {
    uint8_t pipe[4]; // the colour pipeline, stage 0 newest
    uint16_t values[PIXELS];
    bool on;
    bool registered;
};

struct SpriteClassing {
    PpuSpriteClasses block;
    SpriteClassCallback callback;
    void *user;
};

BackgroundLayer background;
SpriteClassing classes;

// ---- the picture processor's slots ---------------------------------------------------

void layer_put(uint32_t index, uint8_t emphasis, uint8_t greyscale) {
    const uint8_t colour = background.pipe[3];
    background.values[index] = (uint16_t)(emphasis << 6 | (greyscale ? colour & 0x30 : colour));
}

void class_on_oam_write(uint8_t oam_address) {
    const int slot = oam_address >> 2;
    classes.block.slot[slot] = 0;
    if (!classes.callback || (oam_address & 3) != 3) return;
    const int result = classes.callback(slot, ppu_oam() + slot * 4, classes.user);
    if (result >= 0 && result < 64) classes.block.slot[slot] = (uint8_t)result;
}

// The slots in force: none at all while both planes are off, so the
// picture processor's pixel path stays as it is without them.
void install_hooks(void) {
    if (!background.on && !classes.callback) {
        ppu_set_present_hooks(nullptr);
        return;
    }
    PpuPresentHooks hooks = {};
    if (background.on) {
        hooks.bg_pipe = background.pipe;
        hooks.background_layer_put = layer_put;
    }
    if (classes.callback) {
        hooks.classes = &classes.block;
        hooks.sprite_class_on_oam_write = class_on_oam_write;
    }
    hooks.sprite_class_clear = sprite_class_clear;
    ppu_set_present_hooks(&hooks);
}

// ---- the "cyc.background" state section ------------------------------------------------

int background_save(uint8_t *buffer, uint32_t capacity) {
    if (!background.on) return 0;
    if (capacity < BACKGROUND_STATE_SIZE) return -1; // more than the capacity
    memcpy(buffer, BACKGROUND_TAG, 4);
    memcpy(buffer + 4, background.pipe, 4);
    memcpy(buffer + 8, background.values, sizeof background.values);
    return BACKGROUND_STATE_SIZE;
}

// An empty section (a state saved with the layer off) and a whole one are
// both acceptable, whatever the layer is now: loading clears or fills an
// active layer and leaves an inactive one alone.
bool background_check(const uint8_t *data, uint32_t size) {
    if (size == 0) return true;
    if (!data || size != BACKGROUND_STATE_SIZE || memcmp(data, BACKGROUND_TAG, 4) != 0)
        return false;
    for (int i = 0; i < 4; i++)
        if (data[4 + i] > 63) return false;
    for (int i = 0; i < PIXELS; i++) {
        uint16_t value;
        memcpy(&value, data + 8 + 2 * i, 2);
        if (value > 511) return false;
    }
    return true;
}

bool background_load(const uint8_t *data, uint32_t size) {
    if (!background_check(data, size)) return false;
    if (background.on) {
        if (size == 0) {
            memset(background.pipe, 0, sizeof background.pipe);
            memset(background.values, 0, sizeof background.values);
        } else {
            memcpy(background.pipe, data + 4, 4);
            memcpy(background.values, data + 8, sizeof background.values);
        }
    }
    sprite_class_clear();
    return true;
}

} // namespace

// ---- background layer --------------------------------------------------------------------

void background_layer_enable(bool on) {
    if (on && !background.registered) {
        if (!state_register_section(BACKGROUND_SECTION, background_save, background_load) ||
            !state_set_section_check(BACKGROUND_SECTION, background_check)) {
            fputs("[cyc presentation] cannot register background state\n", stderr);
            abort();
        }
        background.registered = true;
    }
    background.on = on;
    memset(background.pipe, 0, sizeof background.pipe);
    memset(background.values, 0, sizeof background.values);
    install_hooks();
}

bool background_layer_on(void) {
    return background.on;
}

const uint16_t *background_layer_values(void) {
    return background.on ? background.values : nullptr;
}

bool background_layer_read_argb(uint32_t *out) {
    if (!background.on || !out) return false;
    for (int i = 0; i < PIXELS; i++) out[i] = nes_palette[background.values[i] & 0x1FF];
    return true;
}

// ---- sprite classes ----------------------------------------------------------------------

void sprite_class_set_callback(SpriteClassCallback callback, void *user) {
    classes.callback = callback;
    classes.user = user;
    sprite_class_clear();
    install_hooks();
}

int sprite_class_get(int slot) {
    if (!classes.callback || slot < 0 || slot >= 64) return 0;
    return classes.block.slot[slot];
}

const uint8_t *sprite_class_table(void) {
    return classes.callback ? classes.block.plane : nullptr;
}

void sprite_class_clear(void) {
    memset(&classes.block, 0, sizeof classes.block);
}
