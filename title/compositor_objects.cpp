// The compositor's view of the game's objects: which frames are playable,
// the per-frame object snapshot, the sprite classifier that tells each OAM
// slot's object, and the heroes' sprite shapes.
#include <string.h>

#include "console/machine.h"
#include "host/game_extension.h"
#include "host/presentation_layers.h"
#include "title/compositor_internal.h"
#include "title/hero_colors.h"

// Indexed by a record's size byte. An object of size class 1 with slot offset 8 uses four slots, 2
// to 5.
const uint8_t compose_slot_counts[8] = {6, 4, 2, 2, 2, 2, 2, 1};

namespace {

// Objects count from 0 here, while owner numbers and sprite classes are one higher. Object 2 with
// offset 0x0A gives 0x0300 + 64 + 10 = 0x034A.
uint16_t object_address(int object, uint16_t offset) {
    return (uint16_t)(RAM_OBJECTS + COMPOSE_OBJECT_STRIDE * object + offset);
}

// The round (mode 1) with its objects on screen.
bool round_on_screen(uint8_t mode) {
    // The pause byte must be non-zero here, the opposite of what playable() asks in mode 4.
    return mode == 1 && compose_ram(RAM_RUNNING) == 0 && compose_ram(RAM_PAUSE) != 0;
}

// The object's OAM slots [first, first + count) when its record names a
// valid range.
bool object_slots(int object, int *first, int *count) {
    const uint8_t size = compose_ram(object_address(object, OBJ_SIZE));
    const uint8_t offset = compose_ram(object_address(object, OBJ_SLOT_OFFSET));
    // The size test must come before the table lookup, which has only eight entries.
    if (size > 7 || (offset & 3)) return false;
    *first = offset / 4;
    *count = compose_slot_counts[size];
    // Offset 0xF8 with size class 0 would span slots 62 to 67 and is refused. The outputs are
    // already written by then, so callers use them only on true.
    return *first + *count <= 64;
}

bool playable(void) {
    if (compose_ram(RAM_MODE) != 4 || compose_ram(RAM_SUB_MODE) == 0) return false;
    if (compose_ram(RAM_RUNNING) || compose_ram(RAM_PAUSE) || compose_ram(RAM_HOLD_A) ||
        compose_ram(RAM_HOLD_B) || compose_ram(RAM_HOLD_C))
        return false;
    // One hero who is present and not down is enough.
    for (int hero = 0; hero < 2; hero++)
        if (compose_ram(object_address(hero, OBJ_PRESENT)) &&
            !compose_ram(object_address(hero, OBJ_DOWN)))
            return true;
    return false;
}

// The title's two hero figures: six sprites each at fixed places.
bool figure_complete(int figure) {
    for (int i = 0; i < 6; i++) {
        const uint16_t at = (uint16_t)(RAM_SPRITE_PAGE + (figure * 6 + i) * 4);
        // Each pair of sprites sits 8 lines below the last, so figure 0 has its rows at 64, 72 and
        // 80. The sprites are mirrored, so the tiles of a pair swap sides: 19, 18, then 21, 20,
        // then 23, 22. The mask 0xE3 skips attribute bits 2 to 4, which sprite memory does not
        // implement.
        if (compose_ram(at) != (figure ? 120 : 64) + 8 * (i / 2) ||
            compose_ram((uint16_t)(at + 1)) != (i ^ 1) + 18 ||
            (compose_ram((uint16_t)(at + 2)) & 0xE3) != (figure ? 0x41 : 0x40) ||
            compose_ram((uint16_t)(at + 3)) != ((i & 1) ? 40 : 32))
            return false;
    }
    return true;
}

} // namespace

uint8_t compose_ram(uint16_t address) {
    return host_peek_byte(address);
}

bool compose_objects_count(void) {
    const uint8_t mode = compose_ram(RAM_MODE);
    if (mode == 5 || mode == 10) return compose_ram(RAM_SCREEN) == 4;
    // Mode 4 counts here whatever the hold and pause bytes say, so sprites can be classified in
    // frames whose snapshot is not valid.
    return round_on_screen(mode) || mode == 4 || mode == 9 ||
           (mode == 6 && compose_ram(RAM_FIGURE_MODE) == 0);
}

bool compose_figures_count(void) {
    const uint8_t mode = compose_ram(RAM_MODE);
    if (mode == 5 || mode == 10) return compose_ram(RAM_SCREEN) == 6;
    return mode == 6 ||
           (((mode == 9 && compose_ram(RAM_SCREEN) == 1) || round_on_screen(mode)) &&
            compose_ram(RAM_FIGURE_MODE) == 3);
}

void object_snapshot_fill(ObjectSnapshot *out) {
    // Clearing first makes every early return below leave valid at 0. The state key and the sprite
    // page are filled even then, but the object arrays may be partial, so they mean something only
    // when valid is set.
    memset(out, 0, sizeof *out);
    out->state_key = (uint32_t)compose_ram(RAM_MODE) << 16 | compose_ram(RAM_SUB_MODE);
    for (int i = 0; i < 256; i++) out->sprite_page[i] = compose_ram((uint16_t)(RAM_SPRITE_PAGE + i));
    if (!playable()) return;
    for (int i = 0; i < COMPOSE_OBJECTS; i++) {
        const uint8_t present = compose_ram(object_address(i, OBJ_PRESENT));
        if (!present) continue;
        int first = 0, count = 0;
        // One bad record rejects the whole frame, not just its object.
        if (!object_slots(i, &first, &count)) return;
        // All slots are tested before any is claimed, so two objects that share a slot also reject
        // the frame.
        for (int slot = first; slot < first + count; slot++)
            if (out->slot_owner[slot]) return;
        for (int slot = first; slot < first + count; slot++) out->slot_owner[slot] = (uint8_t)(i + 1);
        const int n = i + 1;
        out->present[n] = 1;
        out->byte9[n] = compose_ram(object_address(i, OBJ_BYTE9));
        out->byte8[n] = compose_ram(object_address(i, OBJ_BYTE8));
        // Packs what identifies the object into one word: presence, kind, size, and the down byte
        // for heroes. Presence 1, kind 0x12, size 1 and a hero not down give 0x01120100.
        out->key[n] = (uint32_t)present << 24 |
                      ((uint32_t)compose_ram(object_address(i, OBJ_KIND)) << 16 & 0xFFFFFF) |
                      (uint32_t)compose_ram(object_address(i, OBJ_SIZE)) << 8 |
                      (i < 2 ? compose_ram(object_address(i, OBJ_DOWN)) : 0);
    }
    out->valid = 1;
}

int compose_classify_slot(int slot, const uint8_t *oam, void *) {
    const bool objects = compose_objects_count(), figures = compose_figures_count();
    if ((!objects && !figures) || slot < 0 || slot >= 64 || !oam || oam[0] >= SUBFRAME_HIDDEN_Y)
        return 0;
    // Only a slot that holds what the game's sprite page holds is the game's.
    const uint16_t page = (uint16_t)(RAM_SPRITE_PAGE + slot * 4);
    if (oam[0] != compose_ram(page) || oam[1] != compose_ram((uint16_t)(page + 1)) ||
        ((oam[2] ^ compose_ram((uint16_t)(page + 2))) & 0xE3) ||
        oam[3] != compose_ram((uint16_t)(page + 3)))
        return 0;
    // Title figures go before objects. Once either is complete, slots 0 to 5 are class 1 and 6 to
    // 11 class 2, each only if its own figure is complete, and every other slot gets 0 even when
    // objects count too.
    if (figures) {
        const bool complete[2] = {figure_complete(0), figure_complete(1)};
        if (complete[0] || complete[1]) return slot < 12 && complete[slot / 6] ? slot / 6 + 1 : 0;
    }
    if (!objects) return 0;
    int owner = 0, claims = 0;
    for (int i = 0; i < COMPOSE_OBJECTS; i++) {
        // A hero whose presence byte is 0 still claims slots while down, unlike in the snapshot,
        // which skips him.
        const bool present = compose_ram(object_address(i, OBJ_PRESENT)) ||
                             (i < 2 && compose_ram(object_address(i, OBJ_DOWN)));
        int first = 0, count = 0;
        if (!present || !object_slots(i, &first, &count)) continue;
        if (slot >= first && slot < first + count) {
            owner = i + 1;
            claims++;
        }
    }
    // A slot claimed by two objects is ambiguous and gets no class, where the snapshot would drop
    // the whole frame.
    return claims == 1 ? owner : 0;
}

// Works in two passes over the slots of the hero's class: the first finds their bounding box, the
// second draws their pixels into it as colour indices 0 to 3.
void hero_shape_capture(int hero) {
    const uint8_t *oam = hw_oam();
    const int cls = hero + 1;
    // With no matching slot these limits stay crossed, so the width comes out negative and the
    // size test below returns.
    int top = 1 << 30, bottom = -(1 << 30), left = 1 << 30, right = -(1 << 30);
    for (int slot = 0; slot < 64; slot++) {
        const uint8_t *s = oam + slot * 4;
        if (sprite_class_get(slot) != cls || s[0] >= SUBFRAME_HIDDEN_Y) continue;
        // Sprite memory holds the line above the sprite's first one, hence the + 1.
        const int y = s[0] + 1, height = present_line_sprite16(y) ? 16 : 8;
        if (y < top) top = y;
        if (y + height > bottom) bottom = y + height;
        if (s[3] < left) left = s[3];
        if (s[3] + 8 > right) right = s[3] + 8;
    }
    const int width = right - left, height = bottom - top;
    // This also bounds the writes into the area, whose indices are relative to the box's top left
    // corner.
    if (width < 1 || width > HERO_SPRITE_SIDE || height < 1 || height > HERO_SPRITE_SIDE) return;
    uint8_t area[HERO_SPRITE_SIDE * HERO_SPRITE_SIDE] = {};
    for (int slot = 0; slot < 64; slot++) {
        const uint8_t *s = oam + slot * 4;
        if (sprite_class_get(slot) != cls || s[0] >= SUBFRAME_HIDDEN_Y) continue;
        const int y = s[0] + 1;
        const bool tall = present_line_sprite16(y);
        const int rows = tall ? 16 : 8;
        const uint8_t tile = s[1], attr = s[2];
        for (int r = 0; r < rows; r++) {
            // A vertical flip turns the full height, so in a 16-line sprite row 0 reads row 15 and
            // the two tiles trade places.
            const int row = (attr & 0x80) ? rows - 1 - r : r;
            const int address =
                subframe_sprite_row_address(tile, row, tall, present_line_sprite_table(y));
            const uint8_t low = present_chr_byte((uint16_t)address);
            const uint8_t high = present_chr_byte((uint16_t)(address + 8));
            for (int l = 0; l < 8; l++) {
                const int bit = (attr & 0x40) ? l : 7 - l;
                // The first opaque pixel stays, so lower slots cover higher ones as the console
                // draws them. Index 0 is transparent and lets a later slot fill the cell.
                uint8_t &cell = area[(y - top + r) * HERO_SPRITE_SIDE + s[3] - left + l];
                if (!cell) cell = (uint8_t)((high >> bit & 1) << 1 | (low >> bit & 1));
            }
        }
    }
    gamext_set_hero_sprite(hero, area, width, height);
}
