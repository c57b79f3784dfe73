// What the host calls of the title layer: the hand-off to the launcher, the
// watcher that drives the title screen to the player's chosen mode after a
// start from the launcher, the switches and counters of the title's picture
// compositor, the launch resolution and the launcher's preview. The title
// layer defines them (title/); tests of the host alone link
// host/title_layer_absent.cpp for the watcher and the compositor.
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

// ---- launch resolution and preparation --------------------------------------
// The paths of a launch: the game module, the ROM (the prepared cache
// folder's copy), config.ini and the data folder; null when there is none.
// The strings stay valid until the next resolution.
struct LaunchPaths {
    const char *module_path;
    const char *rom_path;
    const char *config_path;
    const char *data_folder;
};

// Result of the launch resolution and of the launcher's start callback.
enum TitleStartResult {
    TITLE_START_READY = 1,     // the paths name a complete preparation
    TITLE_START_NOTHING = 0,   // nothing prepared (or the player cancelled a start or PLAY)
    TITLE_START_FAILED = -1,   // failed; the message was shown or printed already
    TITLE_START_REFUSED = -2,  // import refused for bad input; nothing shown
    TITLE_START_CANCELLED = -3 // import cancelled by the player
};

enum TitleLaunchType {
    TITLE_LAUNCH_START = 0,  // cache lookup only (the program's start)
    TITLE_LAUNCH_PLAY = 1,   // the cache, else a preparation of the data folder's ROM copy
    TITLE_LAUNCH_IMPORT = 2, // a preparation of the game root's rom/game.nes
};

struct SDL_Window;

// Resolves a launch of `type` (TitleLaunchType) into *out. `owner` is the
// window a progress window and a message box belong to (null: none).
// Reports its own failures: a message box for PLAY, standard error
// otherwise. Returns a TitleStartResult.
int prepare_launch(SDL_Window *owner, LaunchPaths *out, int type);

// The launcher's live preview: the game that `path` (UTF-8) names runs
// behind the launcher's menus from the next preview frame; null forgets it.
// Stops a running preview first, restoring the host state it borrowed.
void preview_set_rom(const char *path);

// The launcher's language callback: stores the title menus' language (0
// Spanish, 1 English) in the HostSettings record `settings` and writes the
// settings at once.
void title_language_changed(void *settings, int language);
