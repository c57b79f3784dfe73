// What the host calls of the title layer: the hand-off to the launcher, the
// watcher that drives the title screen to the player's chosen mode after a
// start from the launcher, and the switches and counters of the title's
// picture compositor. The title layer defines them (title/); the hand-off
// says absent in host/title_absent.cpp until the launcher is built, and
// tests of the host alone link host/title_layer_absent.cpp for the rest.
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
// Drives the game's own title screen to the mode and player count chosen in
// the title's launcher menu, then tells when a game has ended.
enum TitleWatchState {
    TITLE_WATCH_IDLE = 0,
    TITLE_WATCH_SELECTING = 1,
    TITLE_WATCH_STARTED = 2,
    TITLE_WATCH_TIMED_OUT = 3,
};

struct TitleStartWatcher {
    int32_t state;  // TitleWatchState
    int32_t frames; // 0..300
    int32_t wanted; // the title-menu choice: (players - 1) x 2 + mode, 0..3
    uint8_t start_pressed;
    uint8_t game_over_latch;
};

// One byte of CPU RAM, read without side effects.
typedef uint8_t (*TitleRamReader)(uint16_t address);

// Selecting for a choice 0..3 (compared unsigned), else idle.
void title_watch_init(TitleStartWatcher *watcher, int selection);
// Only while selecting: replaces both pad bytes (the player's input is held
// back) and returns the state.
int title_watch_step(TitleStartWatcher *watcher, TitleRamReader peek, uint8_t pads[2]);
// Once started (or given up): true once, on the first frame a round runs
// after a game-over screen.
bool title_watch_game_over(TitleStartWatcher *watcher, TitleRamReader peek);

// ---- picture compositor ---------------------------------------------------------
// The [Display] settings: GameOutlines, GameShadows with ShadowIntensity
// (above 100 taken as 100), GameBackgroundColor (0xRRGGBB), and
// interpolation (on for TargetFPS 120 and 180).
void compose_set_outlines(bool on);
void compose_set_shadows(bool on, uint32_t intensity);
void compose_set_background(uint32_t rgb);
void compose_set_interpolation(bool on);

// Running totals since the game started, in this order.
struct CompositorStats {
    uint32_t snapshots;
    uint32_t pairs_verified;
    uint32_t subframes_interpolated; // delivered with a non-zero index
    uint32_t fallbacks;              // sub-frame requests shown as the plain picture
    uint32_t failed_checks;          // self-checks whose redraw missed the console picture
};
void compose_get_stats(CompositorStats *out);
