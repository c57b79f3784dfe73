// One row of the in-game menu, and the hero sprite its colour editor shows.
// The title's option rows use the same layout, so the menu copies them in
// unchanged after its own rows. Data only: the menu builds on these.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum RuntimeMenuItemKind {
    MENU_ITEM_TOGGLE = 0,
    MENU_ITEM_SLIDER = 1,     // integer
    MENU_ITEM_CHOICE = 2,
    MENU_ITEM_ACTION = 3,
    MENU_ITEM_TEXT = 4,
    MENU_ITEM_COLOUR = 5,        // 0xRRGGBB
    MENU_ITEM_COLOUR_TRIPLE = 6, // three 0xRRGGBB shades
};

struct RuntimeMenuItem {
    const char *id;      // dotted setting id, the callbacks dispatch on it
    const char *section; // '/'-separated path; empty means "Settings"
    const char *label;
    const char *help; // may be empty
    int32_t kind;     // RuntimeMenuItemKind
    int32_t minimum;
    int32_t maximum;
    int32_t step;                      // <= 0 acts as 1
    const char *const *choice_labels;  // may be null
    uint64_t choice_count;
    const int32_t *choice_values;      // null: minimum + index
};
static_assert(sizeof(RuntimeMenuItem) == 72, "a menu item is 72 bytes");
static_assert(offsetof(RuntimeMenuItem, kind) == 32, "kind after the four texts");
static_assert(offsetof(RuntimeMenuItem, choice_values) == 64, "choice values last");

enum { HERO_SPRITE_SIDE = 32 };

// A hero's shape for the colour editor's preview: shade indices (0
// transparent, 1-3 shade) in a 32 x 32 area at stride 32, of which the top
// left width x height are the sprite.
struct HeroSprite {
    int32_t width;  // 1..32
    int32_t height; // 1..32
    uint8_t pixels[HERO_SPRITE_SIDE * HERO_SPRITE_SIDE];
    uint32_t shades[3]; // ARGB, alpha 0xFF
    int32_t selected;   // the shade being edited, 0..2
};
