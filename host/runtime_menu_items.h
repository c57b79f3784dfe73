// The rows of the in-game pause menu and the title's operations behind its
// own rows. Data only: the title layer fills `GameOption` rows (the same
// 72-byte layout as the menu's items, copied in unchanged) and a
// `GameOptionOps` table, hands them over through the game extension's
// option slots, and the menu calls the operations for every row whose id
// lies outside the host's groups ("cyc.", "display.", "graphics.",
// "audio.", "system.").
#pragma once

#include <stddef.h>
#include <stdint.h>

enum RuntimeMenuItemKind {
    MENU_ITEM_TOGGLE = 0,
    MENU_ITEM_SLIDER = 1, // an integer from minimum to maximum in steps
    MENU_ITEM_CHOICE = 2,
    MENU_ITEM_ACTION = 3,
    MENU_ITEM_TEXT = 4,
    MENU_ITEM_COLOUR = 5,        // one 0xRRGGBB value
    MENU_ITEM_COLOUR_TRIPLE = 6, // three 0xRRGGBB shades
};

struct RuntimeMenuItem {
    const char *id;      // dotted setting id: "audio.volume", "quarle.color.zorbo"
    const char *section; // '/'-separated path: "Pausa/Opciones/Audio"; empty: "Settings"
    const char *label;
    const char *help; // may be empty
    int32_t kind;     // RuntimeMenuItemKind
    int32_t minimum;
    int32_t maximum;
    int32_t step;                     // values <= 0 act as 1
    const char *const *choice_labels; // may be null
    uint64_t choice_count;
    const int32_t *choice_values; // null: the value of entry i is minimum + i
};
static_assert(sizeof(RuntimeMenuItem) == 72, "the title's rows share this layout");
static_assert(offsetof(RuntimeMenuItem, kind) == 32, "kind after the four texts");
static_assert(offsetof(RuntimeMenuItem, choice_labels) == 48, "choices after the four numbers");

// The title's rows are menu items.
using GameOption = RuntimeMenuItem;

enum { HERO_SPRITE_BYTES = 1024 };

// A hero's shape for the colour picker's preview: width x height shade
// indices (0 transparent, 1..3 a shade) in rows of `width` bytes.
struct HeroSprite {
    int32_t width, height; // 1..32 each; width 0: not known yet
    uint8_t pixels[HERO_SPRITE_BYTES];
};

// What the title's get-sprite operation fills: the shape, the three shades
// as ARGB (alpha 0xFF) and the shade the item edits (0 for a hero's triple).
struct RuntimeMenuSprite {
    HeroSprite sprite;
    uint32_t shades[3];
    int32_t selected;
};

// The title's operations, 12 pointer-size slots in this order. Each gets the
// table's user data and the row (whose first member is its id) and returns
// non-zero when it handled the row. An empty slot is skipped (an empty
// `enabled` means enabled).
struct GameOptionOps {
    void *user;
    int (*get_int)(void *user, const GameOption *item, int *out);
    int (*set_int)(void *user, const GameOption *item, unsigned value);
    int (*action)(void *user, const GameOption *item);
    int (*enabled)(void *user, const GameOption *item);
    const void *reserved1;
    const void *reserved2;
    int (*get_text)(void *user, const GameOption *item, char *buffer, size_t size);
    int (*set_text)(void *user, const GameOption *item, const char *text);
    int (*get_sprite)(void *user, const GameOption *item, RuntimeMenuSprite *out);
    int (*get_colors)(void *user, const GameOption *item, uint32_t out[3]);
    int (*set_colors)(void *user, const GameOption *item, const uint32_t colors[3]);
};
static_assert(sizeof(GameOptionOps) == 12 * sizeof(void *), "12 pointer-size slots");
static_assert(offsetof(GameOptionOps, get_text) == 7 * sizeof(void *), "slot 7");
