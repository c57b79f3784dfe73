// Sub-frame interpolation: at 120 and 180 presented frames per second every
// sprite of the frame just shown is drawn again part of the way towards
// where the game has already placed its object for the next frame, at two
// or three times the console's resolution. Objects are followed by sprite
// class, not by OAM slot; when the two sides cannot be paired safely the
// caller shows the plain picture. The same re-draw, at index 0, recolours
// the heroes and draws character outlines and drop shadows.
#pragma once

#include <stdint.h>

enum {
    SUBFRAME_WIDTH = 256,
    SUBFRAME_HEIGHT = 240,
    SUBFRAME_PIXELS = SUBFRAME_WIDTH * SUBFRAME_HEIGHT,
    SUBFRAME_MAX_SCALE = 3,
    SUBFRAME_MAX_PIXELS = SUBFRAME_PIXELS * SUBFRAME_MAX_SCALE * SUBFRAME_MAX_SCALE,
    SUBFRAME_CLASSES = 33,   // class 0 (unclassified) and 1..32
    SUBFRAME_MAX_MOVE = 12,  // pixels per frame on either axis
    SUBFRAME_HIDDEN_Y = 239, // OAM Y from which a sprite shows on no line
};

// One side of a pair. The current side describes the frame just shown in
// full; the look-ahead side needs only the OAM, the classes, their anchors,
// the key and the valid word.
struct SubframeSnapshot {
    uint32_t background[SUBFRAME_PIXELS]; // the background layer alone, ARGB
    uint32_t picture[SUBFRAME_PIXELS];    // the console's own picture, ARGB
    uint8_t bg_opaque[SUBFRAME_PIXELS];   // nonzero where the background is opaque
    uint8_t oam[256];
    uint8_t chr[8192];     // pattern space 0x0000-0x1FFF as banked then
    uint32_t palette[32];  // ARGB; sprite palettes are 16-31
    uint16_t line_sprite_table[SUBFRAME_HEIGHT];
    uint8_t line_sprite16[SUBFRAME_HEIGHT];
    uint8_t line_mask[SUBFRAME_HEIGHT]; // PPUMASK of each line
    uint8_t slot_class[64];             // 33 or more counts as 0
    uint8_t class_known[SUBFRAME_CLASSES];
    int16_t class_x[SUBFRAME_CLASSES]; // the anchor: the class's lowest OAM slot
    int16_t class_y[SUBFRAME_CLASSES];
    uint32_t pairing_key;
    uint32_t valid;
    uint32_t picture_verified; // the console picture may stand for sub-frame 0
    uint32_t recolour_mask;    // bit 0 class 1, bit 1 class 2
    uint32_t recolour[6];      // ARGB: class 1's three, then class 2's
    const uint32_t *backdrop_plane; // set while character outlines are on
    const uint32_t *shadow_plane;   // set while shadows are on
    uint32_t shadow_colours[2];     // dark, light; 0 while shadows are off
    const uint8_t *keep_mask;       // a transparent background pixel keeps its colour
    const uint8_t *outline_over;    // an outline may cover an opaque background pixel
    const uint8_t *playfield;       // bit 0x02 keeps the background pixel, else black
    const uint8_t *hole_map;        // the class enclosing the pixel
};

// Whether the heroes' chosen colours replace those of class c: classes 1
// and 2 only, each while its bit of `mask` (bit 0 class 1) is set.
inline bool subframe_class_recoloured(uint32_t mask, int c) {
    return (c == 1 || c == 2) && (mask >> (c - 1) & 1);
}

// The pattern address of row `row` of sprite tile `tile`: rows 0..15 of an
// 8x16 sprite, whose tile picks its own table, or rows 0..7 of an 8x8 one
// in the line's sprite table at `table`.
inline int subframe_sprite_row_address(uint8_t tile, int row, bool tall, int table) {
    return tall ? ((tile & 1) * 256 + (tile & 0xFE) + row / 8) * 16 + row % 8
                : table + tile * 16 + row;
}

// For every class the smallest OAM index that holds it (64 when none): a
// smaller value is drawn in front.
void subframe_class_priorities(const uint8_t slot_classes[64], int priority[SUBFRAME_CLASSES]);

// Fills the classes' anchors from the snapshot's OAM and slot classes.
void subframe_set_anchors(SubframeSnapshot *snapshot);

// The picture of sub-frame `index` of `count` (1..3), or null when the
// pair cannot be used: 256 x 240 for index 0 or count 1, else count times
// that. Valid until the next call.
const uint32_t *compose_subframe(const SubframeSnapshot *current,
                                 const SubframeSnapshot *look_ahead, unsigned index,
                                 unsigned count, int *width, int *height);

// Per-class displacements from the current side to the look-ahead side;
// false when a class appears, vanishes, has no anchor or moves more than 12
// pixels on an axis (a horizontal move wraps at 256).
bool subframe_match_classes(const SubframeSnapshot *current, const SubframeSnapshot *look_ahead,
                            int dx[SUBFRAME_CLASSES], int dy[SUBFRAME_CLASSES]);

// From the per-pixel class map (class x 4 + colour; null leaves both
// outputs clear) and the 64 slot classes: the ring around classed pixels
// (where the neighbour is empty or of a class drawn behind) and the holes
// each class encloses. The playfield mask keeps its pixels out of the ring.
void build_class_masks(const uint8_t *class_map, const uint8_t slot_classes[64],
                       const uint8_t *playfield, uint8_t *hole_map, uint8_t *ring);
