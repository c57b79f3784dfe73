// The heroes' colours: three shades each for Zorbo and Velto, eight presets
// of all six, the in-game menu's operations on them, their config.ini [Game]
// keys, and the heroes' sprite shapes for the colour editor's preview.
// Main thread only.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "host/game_extension.h"

enum { HERO_COUNT = 2, HERO_SHADES = 3, HERO_COLOURS = 6, HERO_PRESETS = 8 };

// The colours at start: Zorbo's three shades, then Velto's.
extern const uint32_t hero_default_colours[HERO_COLOURS];

// Back to the start: default colours, off, slot 1, no presets, no shapes.
void hero_colors_reset(void);

// The six active colours as ARGB (alpha 0xFF); 3 (the shades each hero has
// replaced) while the player's colours are on, else 0.
int hero_colors_get(uint32_t out[HERO_COLOURS]);
// A hero's shape as the compositor recognised it: shade indices 0..3 in a
// 32 x 32 area at stride 32, of which the top left width x height count.
// Ignored unless hero is 0 or 1, the size 1..32 each way, every pixel at most
// 3 and at least one not 0.
void gamext_set_hero_sprite(int hero, const uint8_t *pixels, int width, int height);

// ---- the in-game menu's operations (GameOptionOps) -----------------------------------
int gamext_option_get_int(void *user, const RuntimeMenuItem *item, int *out);
int gamext_option_set_int(void *user, const RuntimeMenuItem *item, unsigned value);
int gamext_option_action(void *user, const RuntimeMenuItem *item);
int gamext_option_get_text(void *user, const RuntimeMenuItem *item, char *buffer, size_t size);
int gamext_option_set_text(void *user, const RuntimeMenuItem *item, const char *text);
int gamext_option_get_sprite(void *user, const RuntimeMenuItem *item, HeroSprite *out);
int gamext_option_get_colors(void *user, const RuntimeMenuItem *item, uint32_t out[3]);
int gamext_option_set_colors(void *user, const RuntimeMenuItem *item, const uint32_t colors[3]);

// ---- config.ini [Game] -------------------------------------------------------------------
// ColorsEnabled, ColorsSlot, ColorsActive and ColorsPreset1..8; other keys
// and unusable values change nothing.
void gamext_config_key(void *user, const char *key, const char *value);
void gamext_config_write(void *user, FILE *file);
