// What the host calls of the title layer: the hand-off to the launcher, the
// watcher that drives the title screen to the player's chosen mode after a
// start from the launcher, and the switches and counters of the title's
// picture compositor. The title layer defines these; until it is built,
// host/title_absent.cpp answers for it (no launcher, compositor off, the
// watcher idle).
#pragma once

#include <stdint.h>

#include "host/game_extension.h"
#include "host/settings.h"

// ---- launcher hand-off --------------------------------------------------------
// Builds the launcher's description and settings from `settings`, runs the
// launcher window and copies its settings back. *rom_path (in/out) is the
// ROM to run: the launcher may choose another (its storage is the title
// layer's). *fds_bios (in/out) is the --fds-bios option. Returns 0 to start
// the game with *rom_path, 1 when the player quit (the run ends with 0),
// anything else to end the run with 2.
int launcher_handoff(HostSettings *settings, const char *config_path,
                     const GameExtension *extension, const char **rom_path, bool disk_program,
                     const char **fds_bios, const void *mod_provider);

// ---- title start watcher ------------------------------------------------------
enum TitleWatchState {
    TITLE_WATCH_IDLE = 0,
    TITLE_WATCH_SELECTING = 1,
    TITLE_WATCH_STARTED = 2,
    TITLE_WATCH_TIMED_OUT = 3,
};

struct TitleStartWatcher {
    int32_t state; // TitleWatchState
    int32_t frames;
    int32_t wanted; // the title-menu choice, 0..3
    bool start_pressed;
    bool game_over_latch;
};

// One byte of CPU RAM.
typedef uint8_t (*TitleRamReader)(uint16_t address);

// Selecting for a choice 0..3, else idle.
void title_watch_init(TitleStartWatcher *watcher, int wanted);
// Only while selecting: rewrites both pad bytes and returns the state.
int title_watch_step(TitleStartWatcher *watcher, TitleRamReader ram, uint8_t *pad1, uint8_t *pad2);
// Once the game started: true once when a game ended.
bool title_watch_game_over(TitleStartWatcher *watcher, TitleRamReader ram);

// ---- picture compositor ---------------------------------------------------------
void compose_set_outlines(bool on);
void compose_set_shadows(bool on, int intensity);
void compose_set_background(uint32_t rgb);
void compose_set_interpolation(bool on);

// Running totals.
struct CompositorStats {
    uint64_t pairs_composed;
    uint64_t pairs_verified;
    uint64_t subframes_interpolated;
};
void compose_get_stats(CompositorStats *out);
