// What the host calls of the title layer: the hand-off to the launcher, the
// watcher that drives the title screen to the player's chosen mode after a
// start from the launcher, the switches and counters of the title's picture
// compositor, the launch resolution and the launcher's preview. The title
// layer sits above the host: it fills a TitleServices table at the
// program's start (title_layer_register), and the host calls through it.
// Without a table (tests of the host alone) the host behaves as if the
// title had nothing to say: no launcher, an idle watcher, the compositor
// off.
#pragma once

#include <stdint.h>

#include "host/game_extension.h"
#include "host/settings.h"

// ---- launcher hand-off --------------------------------------------------------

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

// ---- picture compositor ---------------------------------------------------------

// Running totals since the game started, in this order.
struct CompositorStats {
    uint32_t snapshots;
    uint32_t pairs_verified;
    uint32_t subframes_interpolated; // delivered with a non-zero index
    uint32_t fallbacks;              // sub-frame requests shown as the plain picture
    uint32_t failed_checks;          // self-checks whose redraw missed the console picture
};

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

// ---- the table the title layer registers ----------------------------------------
// Each slot does what the title's function of the same name does (see
// title/title_layer.h); an empty slot takes the host's own behaviour.
struct TitleServices {
    int (*launcher_handoff)(HostSettings *settings, const char *config_path,
                            const GameExtension *extension, const char **rom_path,
                            bool disk_program, const char **fds_bios, const void *mod_provider);
    void (*watch_init)(TitleStartWatcher *watcher, int selection);
    int (*watch_step)(TitleStartWatcher *watcher, TitleRamReader peek, uint8_t pads[2]);
    bool (*watch_game_over)(TitleStartWatcher *watcher, TitleRamReader peek);
    void (*compose_set_outlines)(bool on);
    void (*compose_set_shadows)(bool on, uint32_t intensity);
    void (*compose_set_background)(uint32_t rgb);
    void (*compose_set_interpolation)(bool on);
    void (*compose_get_stats)(CompositorStats *out);
    int (*prepare_launch)(SDL_Window *owner, LaunchPaths *out, int type);
    void (*preview_set_rom)(const char *path);
};

// Copies `services` (null: none) and fills its empty slots with the host's
// own behaviour: the game starts without a launcher (0), the watcher idles,
// the compositor is off with zero counters, a launch finds nothing
// prepared and no data folder, the preview does nothing.
void title_services_register(const TitleServices *services);
// The table in use, every slot set.
const TitleServices *title_services(void);
