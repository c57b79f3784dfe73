// The title layer's side of host/title_services.h: the functions behind
// the TitleServices table, and the registration the program's entry makes
// before anything runs.
#pragma once

#include "host/game_extension.h"
#include "host/title_services.h"

// Puts the title's hook table (game_extension_get) and its services into
// the host's slots.
void title_layer_register(void);

// The title's hook table (never null).
const GameExtension *game_extension_get(void);

// Builds the launcher's description and settings from `settings`, runs the
// launcher window and copies its settings back. *rom_path (in/out) is the
// ROM to run: the launcher may choose another (its storage is the title
// layer's). *fds_bios (in/out) is the --fds-bios option. Returns 0 to start
// the game with *rom_path, 1 when the player quit (the run ends with 0),
// anything else to end the run with 2.
int launcher_handoff(HostSettings *settings, const char *config_path,
                     const GameExtension *extension, const char **rom_path, bool disk_program,
                     const char **fds_bios, const void *mod_provider);

// Selecting for a choice 0..3 (compared unsigned), else idle.
void title_watch_init(TitleStartWatcher *watcher, int selection);

// Only while selecting: replaces both pad bytes (the player's input is held
// back) and returns the state.
int title_watch_step(TitleStartWatcher *watcher, TitleRamReader peek, uint8_t pads[2]);

// Once started (or given up): true once, on the first frame a round runs
// after a game-over screen.
bool title_watch_game_over(TitleStartWatcher *watcher, TitleRamReader peek);

// The [Display] settings: GameOutlines, GameShadows with ShadowIntensity
// (above 100 taken as 100), GameBackgroundColor (0xRRGGBB), and
// interpolation (on for TargetFPS 120 and 180).
void compose_set_outlines(bool on);

void compose_set_shadows(bool on, uint32_t intensity);

void compose_set_background(uint32_t rgb);

void compose_set_interpolation(bool on);

void compose_get_stats(CompositorStats *out);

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
