// The picture compositor: the game picture the window shows in place of the
// console's own, with the heroes in the player's shades, a black outline
// round the playfield's solid structure, the sprites and the score texts, a
// drop shadow under them and the empty backdrop in a chosen colour. Once per
// console frame it keeps a snapshot for the sub-frame interpolation and
// recognises the heroes' sprite shapes. It reads the console only through
// side-effect-free accessors and allocates nothing per frame.
#pragma once

#include <stdint.h>

// The settings and the counters the game window reaches.
#include "title/title_layer.h"

struct SubframeSnapshot;

enum : uint32_t { COMPOSE_DEFAULT_BACKGROUND = 0xFF191919u };

// Game start: every snapshot, cache and counter cleared, interpolation on,
// the background layer and the sprite classifier installed. The outline,
// shadow and intensity settings stay.
void compose_reset(void);
// After every console frame. A picture serial that moved by more than one
// since the last snapshot (a state load) keeps the frame from pairing with
// the one before.
void compose_snapshot(void);
// The composed picture (256 x 240, or wider after an interpolated
// sub-frame), or null when the console's own picture stands.
const uint32_t *compose_frame(void *user, int *width, int *height);
// The width scale of the last composed picture.
int compose_frame_scale(void);
// Which picture of the frame comes next: index 0..count-1 of count 1..3.
void compose_set_subframe(void *user, int index, unsigned count);

// The pair of the last verified snapshot (current side, look-ahead side):
// valid words clear when there is none.
const SubframeSnapshot *compose_current_snapshot(void);
const SubframeSnapshot *compose_look_ahead_snapshot(void);
