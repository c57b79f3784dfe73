// What the compositor's files share: the game's RAM layout as the
// compositor reads it, the object snapshot, the planes, and the steps each
// file holds.
#pragma once

#include <stdint.h>

#include "title/subframe.h"

enum {
    COMPOSE_OBJECTS = 10,
    COMPOSE_OBJECT_STRIDE = 32,
};

// RAM the compositor reads (through host_peek_byte).
enum : uint16_t {
    RAM_RUNNING = 0x0030,
    RAM_SCREEN = 0x003B,   // which screen modes 5, 6, 9 and 10 show
    RAM_MODE = 0x0040, // the game's state: 4 while a round is played
    RAM_SUB_MODE = 0x0041,
    RAM_PAUSE = 0x0051,
    RAM_FIGURE_MODE = 0x04B4,
    RAM_HOLD_A = 0x04B0,  // the next four are 0 while the round runs undisturbed
    RAM_HOLD_B = 0x06A2,
    RAM_HOLD_C = 0x00FD,
    RAM_SPRITE_PAGE = 0x0200,
    RAM_OBJECTS = 0x0300, // ten records of 32 bytes
};

// Offsets within an object record.
enum : uint16_t {
    OBJ_PRESENT = 0x00,
    OBJ_SIZE = 0x05,      // size class 0..7
    OBJ_BYTE8 = 0x08,
    OBJ_BYTE9 = 0x09,
    OBJ_SLOT_OFFSET = 0x0A, // first OAM byte used, a multiple of 4
    OBJ_KIND = 0x0F,
    OBJ_DOWN = 0x16,      // heroes only: non-zero while the hero is down
};

// One frame's view of the game's objects.
struct ObjectSnapshot {
    uint8_t sprite_page[256];       // RAM $0200-$02FF
    uint8_t slot_owner[64];         // object number 1..10, else 0
    uint8_t present[COMPOSE_OBJECTS + 1]; // index 1..10
    uint8_t byte9[COMPOSE_OBJECTS + 1];
    uint8_t byte8[COMPOSE_OBJECTS + 1];
    uint32_t key[COMPOSE_OBJECTS + 1];
    uint32_t state_key; // RAM $0040 << 16 | RAM $0041
    uint32_t valid;     // a playable frame whose objects were all accepted
};

// The OAM slots an object of each size class uses.
extern const uint8_t compose_slot_counts[8];

// ---- objects and classes (compositor_objects.cpp) ------------------------------
uint8_t compose_ram(uint16_t address);
// Whether the playfield's objects, and the heroes' title figures, are drawn
// now.
bool compose_objects_count(void);
bool compose_figures_count(void);
void object_snapshot_fill(ObjectSnapshot *out);
// The sprite classifier: the class of an OAM slot just written.
int compose_classify_slot(int slot, const uint8_t *oam, void *user);
// Hands hero 0 or 1's sprite shape (class hero + 1) to the colour presets.
void hero_shape_capture(int hero);

// ---- the playfield's masks (compositor_masks.cpp) --------------------------------
// The planes of one composition.
struct ComposePlanes {
    uint32_t background[SUBFRAME_PIXELS];      // the background colour
    uint32_t shadow_backdrop[SUBFRAME_PIXELS]; // with the playfield's drop shadow
    uint32_t output[SUBFRAME_PIXELS];
    uint32_t recoloured[SUBFRAME_PIXELS];
    uint8_t keep[SUBFRAME_PIXELS];    // K: keeps the console frame's colour
    uint8_t covered[SUBFRAME_PIXELS]; // C: spans judged solid
    uint8_t text[SUBFRAME_PIXELS];    // T: 2 on score-text pixels, 1 round them
    uint8_t shadow_source[SUBFRAME_PIXELS]; // S: solid playfield pixels
    uint8_t shadow_cached[SUBFRAME_PIXELS];
    uint8_t ring[SUBFRAME_PIXELS];  // R
    uint8_t group[SUBFRAME_PIXELS]; // G: the holes sprite classes enclose
};
extern ComposePlanes compose_planes;

enum : uint8_t { TEXT_PIXEL = 2, TEXT_RING = 1 };

// K, C, T and (with `shadow_source`) S from the picture processor's line
// records.
void build_playfield_masks(bool shadow_source);
// Forgets the tile caches (the game's tile graphics do not change after
// start, so only a reset does).
void playfield_tile_caches_clear(void);
// The shadow backdrop from S at intensity 1..100.
void paint_shadow_backdrop(uint32_t intensity);
// A colour scaled by factor/256 per channel, opaque.
uint32_t compose_scale_colour(uint32_t argb, int factor);
