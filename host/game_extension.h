// The title's hooks into the host: one static table of callbacks that the
// title layer supplies and the host calls at fixed points. Every slot may be
// empty; an empty slot is skipped and the host's own behaviour applies.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "console/frame_runner.h"
#include "host/runtime_menu_item.h"

// A command-line option of the title's own.
struct GameOptionRow {
    const char *name;
    uint8_t takes_value;
    const char *help;
};

// 25 pointer-size slots in this order; user data is passed first to every
// callback.
struct GameExtension {
    void *user;                                                         // 0
    const uint32_t *(*picture)(void *user, int *width, int *height);    // 1: ARGB pixels
    uint32_t flags;                                                     // 2: not read by the host
    const void *reserved;                                               // 3
    void (*view)(void *user, int view_mode);                            // 4
    const void *menu_options;                                           // 5: RuntimeMenuItem rows
    uintptr_t menu_option_count;                                        // 6
    const void *menu_option_ops;                                        // 7: GameOptionOps
    void (*config_key)(void *user, const char *key, const char *value); // 8: [Game] keys
    void (*config_write)(void *user, FILE *file);                       // 9
    void (*start)(void *user);                                          // 10
    void (*pre_frame)(void *user);                                      // 11
    void (*post_frame)(void *user);                                     // 12
    const GameOptionRow *options;                                       // 13
    uintptr_t option_count;                                             // 14
    bool (*option_apply)(void *user, const char *name, const char *value); // 15
    void (*debug_hook)(void *user);                                        // 16
    void (*pads)(void *user, uint8_t pads[2]);                             // 17
    void (*input_event)(void *user, const void *event, int player);        // 18
    uint32_t audio_rate;                                                   // 19: 0 = 48000
    void (*audio_mix)(void *user, int16_t *samples, int count);            // 20: in place
    void (*state_loaded)(void *user);                                      // 21
    void (*music)(void *user, int enabled, int volume);                    // 22
    void (*subframe)(void *user, int index, int count);                    // 23
    int (*scale)(void *user);                                              // 24: 1..8
};
static_assert(sizeof(GameExtension) == 25 * sizeof(void *), "25 pointer-size slots");
static_assert(offsetof(GameExtension, config_key) == 8 * sizeof(void *), "slot 8");
static_assert(offsetof(GameExtension, audio_rate) == 19 * sizeof(void *), "slot 19");
static_assert(offsetof(GameExtension, scale) == 24 * sizeof(void *), "slot 24");

// What the in-game menu asks of the title about the title's own rows (slot
// 7): 12 pointer-size slots in this order. Every operation gets the table's
// user data and the row (whose first member is its id) and returns nonzero
// when it handled the row. The menu hands over only rows whose id is outside
// the host's groups ("cyc.", "display.", "graphics.", "audio.", "system.").
struct GameOptionOps {
    void *user;
    int (*get_int)(void *user, const RuntimeMenuItem *item, int *out);
    int (*set_int)(void *user, const RuntimeMenuItem *item, unsigned value);
    int (*action)(void *user, const RuntimeMenuItem *item);
    int (*enabled)(void *user, const RuntimeMenuItem *item); // empty: enabled
    const void *reserved1;
    const void *reserved2;
    int (*get_text)(void *user, const RuntimeMenuItem *item, char *buffer, size_t size);
    int (*set_text)(void *user, const RuntimeMenuItem *item, const char *text);
    int (*get_sprite)(void *user, const RuntimeMenuItem *item, HeroSprite *out);
    int (*get_colors)(void *user, const RuntimeMenuItem *item, uint32_t out[3]);
    int (*set_colors)(void *user, const RuntimeMenuItem *item, const uint32_t colors[3]);
};
static_assert(sizeof(GameOptionOps) == 12 * sizeof(void *), "12 pointer-size slots");

// The title layer puts its table here at the program's start (null: none).
// Without one every slot is empty and the host keeps its own behaviour.
void game_extension_register(const GameExtension *table);

// The table the host uses (never null): the registered one, or the empty one.
const GameExtension *game_ext_get(void);
// Test only: uses `table` instead (null: back to the registered table). Also
// forgets the game options collected so far.
void game_ext_use(const GameExtension *table);

// Matches argv[*i] against the title's options. An option with a value takes
// argv[*i + 1] and advances *i; when that is missing, *needs_value is set.
// A match is kept for game_ext_start. False when nothing matches.
bool game_option_arg(int argc, char **argv, int *i, bool *needs_value);
// "       game options:" and one line per option.
void game_options_usage(FILE *stream);

// At game start, after power-on: checks the mod hook sites, applies the
// collected game options, calls the start slot and advances the picture
// serial. False (with its message) on any failure.
bool game_ext_start(void);
void game_ext_pre_frame(void);
// Heartbeat, picture serial, post-frame slot, then the mod-call events.
void game_ext_post_frame(void);
void game_ext_state_loaded(void);
// Lets the title see and change the pads of ports 1 and 2.
void game_ext_pads(uint8_t pads[2]);
// The title's output rate, or 48000.
int game_ext_audio_rate(void);
void game_ext_audio_mix(int16_t *samples, int count);
// Counts pictures the title may compose (raised when the picture changes).
uint32_t game_ext_picture_serial(void);
// The title's own picture (ARGB) and its size, or null when it gives none.
const uint32_t *game_ext_picture(int *width, int *height);

// The machine as the title sees it.
uint8_t host_peek_byte(uint16_t address);
bool host_poke_byte(uint16_t address, uint8_t value);
// P with bit 5 set and bit 4 clear.
void host_cpu_snapshot(CpuSnapshot *out);
