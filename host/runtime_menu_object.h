// The in-game menu as a generic, data-driven settings menu: it knows nothing
// of the host's settings. It keeps a head copied from a descriptor, the
// sections derived from the items' '/'-separated paths, the navigation state
// (section, sub-path, selected row), turns navigation codes into value
// changes through the descriptor's callbacks, and holds a short toast, a
// two-line notice and the colour picker's working state. No drawing here
// (host/runtime_menu_draw.h draws it).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "host/runtime_menu_item.h"

enum {
    RUNTIME_MENU_SUB_PATH_CHARS = 192,
    RUNTIME_MENU_DEPTH = 8,
    // Holds the longest message the menu shows ("Preset vacio: guarda
    // colores en esta ranura primero.", 52 characters).
    RUNTIME_MENU_TOAST_CHARS = 64,
    RUNTIME_MENU_EDIT_CHARS = 128,
    RUNTIME_MENU_NOTICE_TITLE_CHARS = 96,
    RUNTIME_MENU_NOTICE_BODY_CHARS = 320,
    RUNTIME_MENU_SEGMENT_CHARS = 64, // a sub-section row's name
    RUNTIME_MENU_MESSAGE_FRAMES = 180,
    RUNTIME_MENU_SAVED_FRAMES = 90,
};

// Bits of the style flags.
enum { MENU_STYLE_TOUCH = 1, MENU_STYLE_GAME = 2 };
// Bit of the navigation flags: rows whose item is disabled cannot be selected.
enum { MENU_NAV_SKIP_DISABLED = 1 };

// Generic items, one per capability bit (bit 19 gives two).
enum RuntimeMenuCapability {
    MENU_CAP_FULLSCREEN = 0,
    MENU_CAP_WINDOW_SCALE = 1,
    MENU_CAP_VIEW_MODE = 2,
    MENU_CAP_WIDESCREEN_HUD = 3,
    MENU_CAP_INTEGER_SCALE = 4,
    MENU_CAP_LINEAR_FILTER = 5,
    MENU_CAP_TEXTURE_FILTER = 6,
    MENU_CAP_RESOLUTION_SCALE = 7,
    MENU_CAP_COLOR_CORRECTION = 8,
    MENU_CAP_LCD_GHOSTING = 9,
    MENU_CAP_AUDIO_ENABLED = 10,
    MENU_CAP_AUDIO_VOLUME = 11,
    MENU_CAP_RESUME = 12,
    MENU_CAP_SAVE_STATE = 13,
    MENU_CAP_LOAD_STATE = 14,
    MENU_CAP_RESET = 15,
    MENU_CAP_FMV_FILTER = 16,
    MENU_CAP_RETURN_TO_LAUNCHER = 17,
    MENU_CAP_QUIT = 18,
    MENU_CAP_MENU_LOOK = 19,
    MENU_CAP_PAUSE_IN_MENU = 20,
    MENU_CAP_STATE_SLOT = 21,
};

// The callbacks the menu calls; every one may be null (the change or action
// then fails). `user` is the descriptor's user data.
struct RuntimeMenuCallbacks {
    bool (*get_value)(void *user, const RuntimeMenuItem *item, int *out);
    bool (*set_value)(void *user, const RuntimeMenuItem *item, int value);
    int (*activate)(void *user, const RuntimeMenuItem *item);
    bool (*enabled)(void *user, const RuntimeMenuItem *item);
    void (*settings_changed)(void *user);
    void (*open_changed)(void *user, bool open);
    bool (*get_text)(void *user, const RuntimeMenuItem *item, char *buffer, size_t size);
    bool (*set_text)(void *user, const RuntimeMenuItem *item, const char *text);
    bool (*get_sprite)(void *user, const RuntimeMenuItem *item, HeroSprite *out);
    bool (*get_colours)(void *user, const RuntimeMenuItem *item, uint32_t out[3]);
    bool (*set_colours)(void *user, const RuntimeMenuItem *item, const uint32_t colours[3]);
};

// What the menu is built from (read once by runtime_menu_from_descriptor).
struct RuntimeMenuDescriptor {
    const char *pause_section;    // the section of a leading resume item; may be null
    const char *section_override; // replaces the generic items' sections; may be null
    const char *title;
    const char *system_label;
    const RuntimeMenuItem *items; // the final array and count, filled in by the menu
    size_t item_count;
    void *user;
    RuntimeMenuCallbacks callbacks;
    const char *platform; // "nes" ...
    const char *confirm_hint;
    const char *back_hint;
    uint32_t style_flags;      // MENU_STYLE_*
    uint32_t navigation_flags; // MENU_NAV_*
    uint32_t capabilities;     // bits of RuntimeMenuCapability
    uint32_t display_mode_bits;
    const char *const *display_mode_labels; // three, may be null
    int32_t window_scale_max;               // 0: 8
    int32_t resolution_scale_max;           // 0: 8
    const RuntimeMenuItem *host_items;
    size_t host_item_count;
    int32_t state_slots; // 0: 10
};

// The colour picker's working state.
struct RuntimeMenuPicker {
    bool open;
    uint32_t single_at_open;
    uint32_t triple_at_open[3];
    uint32_t triple[3]; // the working shades (a single colour uses entry 0)
    int shade;          // the shade being edited, 0..2
    bool hsv_ready;
    bool dragging;
    int focus_row;
    float hue[3], saturation[3], value[3];
    bool input_held; // set at opening; clears once no accept or cancel key is down
    const RuntimeMenuItem *item;
};

struct RuntimeMenu {
    // The head, copied from the descriptor.
    const char *title;
    const char *system_label;
    const RuntimeMenuItem *items;
    size_t item_count;
    void *user;
    RuntimeMenuCallbacks callbacks;
    const char *platform;
    const char *confirm_hint;
    const char *back_hint;
    uint32_t style_flags;
    uint32_t navigation_flags;

    char **sections; // owned, order of first appearance
    size_t section_count;
    size_t section; // the current section
    int selected;   // the selected row

    uint32_t open;
    uint32_t in_section;
    char sub_path[RUNTIME_MENU_SUB_PATH_CHARS]; // levels joined by '/'
    int depth;
    int stack[RUNTIME_MENU_DEPTH]; // the selected row of each level entered

    uint32_t toast_frames;
    float toast_fraction;
    char toast[RUNTIME_MENU_TOAST_CHARS];

    RuntimeMenuItem *owned_items; // the final array (generic items, then the host's)
    const char **confirmations;   // one per item (null: none), or null for all
    const char *view_labels[3];   // the generic view-mode choice
    int32_t view_values[3];
    const RuntimeMenuItem *pending_confirmation;

    bool editing;
    char edit[RUNTIME_MENU_EDIT_CHARS];

    RuntimeMenuPicker picker;

    float dim;     // 150/255
    float opacity; // 1.0

    char notice_title[RUNTIME_MENU_NOTICE_TITLE_CHARS];
    char notice_body[RUNTIME_MENU_NOTICE_BODY_CHARS];
};

// Navigation codes.
enum RuntimeMenuNav {
    RUNTIME_NAV_TOGGLE = 0,
    RUNTIME_NAV_BACK = 1,
    RUNTIME_NAV_UP = 2,
    RUNTIME_NAV_DOWN = 3,
    RUNTIME_NAV_LEFT = 4,
    RUNTIME_NAV_RIGHT = 5,
    RUNTIME_NAV_ACCEPT = 6,
};

// One row of the current section: an item, or a sub-section by name.
struct RuntimeMenuRow {
    const RuntimeMenuItem *item; // null for a sub-section
    char subsection[RUNTIME_MENU_SEGMENT_CHARS];
};

// The generic items of the descriptor's capability bits, then its host
// items, and the sections they give; null when there are no items or an
// allocation fails (nothing is left allocated then).
RuntimeMenu *runtime_menu_from_descriptor(const RuntimeMenuDescriptor *descriptor);
// A menu over `head` as it stands (its item array and count used as given).
RuntimeMenu *runtime_menu_new(const RuntimeMenu *head);
void runtime_menu_destroy_object(RuntimeMenu *menu);

// 1 when acted on; 0 without a menu, or when closed and not opened.
int runtime_menu_navigate(RuntimeMenu *menu, int code, bool pressed, bool repeat);
// The selected row by one step (-1 left, +1 right), as an accept or not.
void runtime_menu_adjust(RuntimeMenu *menu, int direction, bool accept, bool repeat);
// Opens the menu in the section of that exact name; false when there is none.
bool runtime_menu_open_section(RuntimeMenu *menu, const char *name);
void runtime_menu_close(RuntimeMenu *menu);
bool runtime_menu_is_open(const RuntimeMenu *menu);
// Open with a text entry or the colour picker active.
bool runtime_menu_captures_input(const RuntimeMenu *menu);
bool runtime_menu_is_game_styled(const RuntimeMenu *menu);

// The rows of the current section; fills `out` for `index` when it exists.
int runtime_menu_rows(const RuntimeMenu *menu, int index, RuntimeMenuRow *out);
int runtime_menu_row_count(const RuntimeMenu *menu);
bool runtime_menu_row(const RuntimeMenu *menu, int index, RuntimeMenuRow *out);
bool runtime_menu_row_selectable(const RuntimeMenu *menu, int index);
void runtime_menu_select_first(RuntimeMenu *menu);
void runtime_menu_enter_section(RuntimeMenu *menu, size_t section);
bool runtime_menu_enter_subsection(RuntimeMenu *menu, const char *name);
void runtime_menu_leave_subsection(RuntimeMenu *menu);
void runtime_menu_leave_section(RuntimeMenu *menu);
// "Section > sub > sub", cut to the buffer.
void runtime_menu_breadcrumb(const RuntimeMenu *menu, char *buffer, size_t size);
// The current section's name ("" without sections).
const char *runtime_menu_section_name(const RuntimeMenu *menu);

bool runtime_menu_value(const RuntimeMenu *menu, const RuntimeMenuItem *item, int *out);
bool runtime_menu_get_text(const RuntimeMenu *menu, const RuntimeMenuItem *item, char *buffer,
                           size_t size);
bool runtime_menu_row_enabled(const RuntimeMenu *menu, const RuntimeMenuItem *item);
// Stores through the callbacks ("Saved" and settings-changed on success).
bool runtime_menu_set_colour(RuntimeMenu *menu, const RuntimeMenuItem *item, uint32_t rgb);
bool runtime_menu_set_colours(RuntimeMenu *menu, const RuntimeMenuItem *item,
                              const uint32_t colours[3]);
bool runtime_menu_set_text(RuntimeMenu *menu, const RuntimeMenuItem *item, const char *text);

// The toast: `text` for 180 frames, or for `frames`.
void runtime_menu_message(RuntimeMenu *menu, const char *text);
void runtime_menu_show_toast(RuntimeMenu *menu, const char *text, uint32_t frames);
// The two-line notice (null or empty clears it).
void runtime_menu_toast(RuntimeMenu *menu, const char *title, const char *body);
bool runtime_menu_has_notice(const RuntimeMenu *menu);
// Counts the toast down by `elapsed` frames (a fraction carries over).
void runtime_menu_tick_toast(RuntimeMenu *menu, float elapsed);
