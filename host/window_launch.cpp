/*
 * Prepares a window run by loading the settings, offering the launcher and handing the resulting
 * options back to the caller, and reports start-up errors in a box or on standard error. The
 * config path is fixed first, because loading and saving both use it. The disk-program flag is
 * derived from the ROM path before the launcher needs it, and again afterwards.
 */
#include "host/window_launch.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL.h>

#include "console/build_identity.h"
#include "console/cart.h"
#include "host/diagnostics.h"
#include "host/game_extension.h"
#include "host/game_window.h"
#include "host/host_main.h"
#include "host/mod_hooks.h"
#include "host/settings_file.h"
#include "host/settings_folder.h"
#include "host/title_services.h"
#include "host/window_options.h"

namespace {

char config_path[WINDOW_CONFIG_PATH_CHARS + 1];

// This build has no disk-program constant: the ROM decides.
bool is_disk_program(const char *rom) {
    return rom && cart_file_is_fds(rom);
}

// The launcher runs unless VELMORANT_NO_LAUNCHER asks otherwise (set, not
// empty and not beginning with "0"), and always after a game over or in the
// start without arguments.
bool launcher_due(void) {
    // These two cases win over the environment variable.
    if (host_launched_without_args() || game_window()->launcher_once) return true;
    const char *skip = getenv("VELMORANT_NO_LAUNCHER");
    return !skip || !skip[0] || skip[0] == '0';
}

} // namespace

const char *window_config_path(void) {
    return config_path;
}

// The BIOS path handed back points into the host settings, so it follows later changes to them.
// When the launcher ends the run, the FDS options and BIOS path are left unset.
int load_settings_and_launch(const char **rom_path, const char **fds_bios_option,
                             uint16_t *fds_options, const char **bios_path) {
    const GameExtension *extension = game_ext_get();
    const char *given = window_options()->config;
    snprintf(config_path, sizeof config_path, "%s", given[0] ? given : settings_path());
    HostSettings *settings = host_settings();
    settings_load(settings, config_path, settings_title_hooks());
    GameWindowState *w = game_window();
    w->disk_program = is_disk_program(*rom_path);

    char mods[SETTINGS_PATH_CAPACITY];
    // Without a settings path for the folder, the relative name "mods" is used.
    if (!settings_file_path("mods", mods, sizeof mods)) snprintf(mods, sizeof mods, "mods");
    mods_notice(mods);

    // The launcher alone decides whether it is skipped; config.ini's value
    // has no effect and 0 is written back.
    settings->skip_launcher = 0;
    if (launcher_due()) {
        // Cleared before the hand-off, so one request brings up the launcher once.
        w->launcher_once = false;
        const int result = title_services()->launcher_handoff(settings, config_path, extension, rom_path,
                                            w->disk_program, fds_bios_option, nullptr);
        diag_log("launcher handoff result=%d", result);
        // Saved before the result is examined, so choices made in the launcher are kept even when
        // it ends the run.
        settings_save(settings, config_path, settings_title_hooks());
        if (result != 0) return result;
        // The launcher may have picked another ROM, so the earlier answer can be stale.
        w->disk_program = is_disk_program(*rom_path);
    }

    SDL_version sdl;
    SDL_GetVersion(&sdl);
    diag_log("settings scale=%d fullscreen=%d integer=%d linear=%d audio=%d volume=%d "
             "skip_launcher=%d view=%d SDL=%u.%u.%u platform=%s",
             settings->window_scale, settings->fullscreen, settings->integer_scale,
             settings->linear_filter, settings->audio_enabled, settings->volume,
             settings->skip_launcher, settings->view_mode, sdl.major, sdl.minor, sdl.patch,
             SDL_GetPlatform());
    // The extension's view callback is optional, and mode 0 is not announced to it.
    if (extension->view && settings->view_mode != 0)
        extension->view(extension->user, settings->view_mode);
    *fds_options = settings_fds_options(settings);
    *bios_path = settings->fds_bios[0] ? settings->fds_bios : nullptr;
    return 0;
}

bool error_box(const char *title, const char *text, SDL_Window *owner) {
    // Logged first, so the error is on record even when no box can appear.
    diag_log("error title=%s text=%s", title, text);
    if (window_options()->hidden) return false;
    const char *driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "dummy") == 0 || strcmp(driver, "offscreen") == 0))
        return false;
    // Without a display SDL's last resort (zenity) fails, and SDL takes its
    // failure for a box that was closed.
    const char *x11 = getenv("DISPLAY"), *wayland = getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    if (!(x11 && x11[0]) && !(wayland && wayland[0])) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, owner) == 0;
}

void title_error_message(SDL_Window *owner, const char *text) {
    // A null or empty product title falls back to the fixed one.
    const char *title = build_identity.product_title && build_identity.product_title[0]
                            ? build_identity.product_title
                            : "Quarle Duon 1979 Nubrix";
    // A false result covers both a suppressed box and one SDL failed to show, so the text still
    // reaches the user.
    if (!error_box(title, text, owner)) fprintf(stderr, "%s\n", text);
}
