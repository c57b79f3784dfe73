// The hand-off between the host and the launcher: the description of this
// game, the host settings as the launcher's settings block and back, the
// launcher's run and what its answer means for the host.
#include "title/launcher_handoff.h"

#include <stdio.h>
#include <string.h>

#include "console/build_identity.h"
#include "console/cart.h"
#include "console/fds_bios.h"
#include "host/binding_names.h"
#include "host/diagnostics.h"
#include "host/host_main.h"
#include "host/settings.h"
#include "title/title_layer.h"
#include "host/window_services.h"
#include "launcher/console_profile.h"
#include "launcher/launcher_config.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_description.h"
#include "launcher/launcher_run.h"
#include "title/handoff_settings.h"
#include "title/hex_digit.h"
#include "title/launcher_preview.h"

// One short line each (the title menu draws them centred, one under the
// other, between the header and its back row); the lines the menu's
// English table knows come out in English.
const char *const handoff_credits = "Port desarrollado por\n"
                                    "Velmorant\n"
                                    "\n"
                                    "Juego original: Zorbo Duon.\n"
                                    "\n"
                                    "Herramientas utilizadas\n"
                                    "SDL2, Dear ImGui, Clang, LLVM\n"
                                    "cc65, OpenSSL, stb, FreeType\n"
                                    "\n"
                                    "Proyecto independiente\n"
                                    "no\n"
                                    "afiliado a Nintendo";

namespace {

// Sizes the map and the three shortcut arrays in the handoff, and is the count given to both
// settings conversions.
constexpr int SHORTCUT_COUNT = 2;
// Launcher shortcut slot 0 is the host's menu, slot 1 its fullscreen switch.
const int shortcut_map[SHORTCUT_COUNT] = {SHORTCUT_MENU, SHORTCUT_FULLSCREEN};
const char *const porting_author = "Velmorant";
const char *const content_patterns[] = {"*.fds", "*.qd"};
const char *const bios_patterns[] = {"*.rom", "*.bin", "*.*"};

// What the launcher reads while it runs (file-scope: the description points
// into them).
struct Handoff {
    // The launcher edits this copy; the host's settings take it over after the run.
    LauncherConfig config;
    LauncherConfig defaults;
    LauncherDescription desc;
    char game_name[256];
    char title[320];
    char paths_file[1100];
    char launch_path[1024];
    // Kept here because the description holds only a pointer to it.
    uint8_t digest[32];
    const char *shortcut_labels[SHORTCUT_COUNT];
    int32_t shortcut_keys[SHORTCUT_COUNT];
    int32_t shortcut_pads[SHORTCUT_COUNT];
    FdsBiosSources bios;
};

// One static instance, so a second hand-off overwrites the strings and paths the first one gave
// out.
Handoff handoff;
// Null means the real launcher window, run_window; launcher_handoff_set_run puts another function
// in its place.
LauncherRunFn run_override;

// The 64 hex digits as 32 bytes; false unless every one of them parses.
bool parse_digest(const char *hex, uint8_t out[32]) {
    // The length check keeps the loop's reads inside the string; a missing or empty digest gives
    // false and the launcher gets no expected hash.
    if (!hex || strlen(hex) != 64) return false;
    for (int i = 0; i < 32; i++) {
        const int high = hex_digit_value(hex[2 * i]), low = hex_digit_value(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // Two digits make one byte: "a7" gives 10 * 16 + 7 = 167. On a later bad digit the bytes
        // already written stay, so the output counts only when true is returned.
        out[i] = (uint8_t)(high * 16 + low);
    }
    return true;
}

// "rom.cfg" in the config path's folder.
void paths_file_beside(const char *config_path, char *out, size_t size) {
    // With "/data/duon/config.ini" the part before the last slash is 10 characters long, giving
    // "/data/duon/rom.cfg". With no slash or no path the bare name is used, relative to the
    // current directory.
    const char *slash = config_path ? strrchr(config_path, '/') : nullptr;
    if (!slash) {
        snprintf(out, size, "rom.cfg");
        return;
    }
    snprintf(out, size, "%.*s/rom.cfg", (int)(slash - config_path), config_path);
}

// Rebuilds the whole description for each run. It stores the config path and the settings pointer
// without copying, so both must outlive the launcher run.
void describe(HostSettings *settings, const char *config_path, bool disk_program,
              const char **fds_bios, bool shared) {
    LauncherDescription &d = handoff.desc;
    // The order matters: clearing first, then the console preset, then this title's own values,
    // which replace what the preset put in the same fields.
    memset(&d, 0, sizeof d);
    d.language_changed = title_language_changed;
    d.language_user = settings;
    console_preset_fill("nes", &d);

    // A missing or empty product title falls back to the fixed name. This must be filled before
    // run_launcher, which passes it on, and before the window title built from it.
    snprintf(handoff.game_name, sizeof handoff.game_name, "%s",
             build_identity.product_title && build_identity.product_title[0]
                 ? build_identity.product_title
                 : "Quarle Duon 1979 Nubrix");
    snprintf(handoff.title, sizeof handoff.title, "%s por %s", handoff.game_name, porting_author);
    d.title = handoff.title;
    d.credits = handoff_credits;
    d.players = 2;
    d.integer_scaling = 1;
    d.hd_textures = 0;
    d.vsync_option = 1;
    d.host_music = 1;

    // These hooks are set only when the launcher and the game share a window. The preview is reset
    // before the launcher can ask for a frame.
    if (shared) {
        d.start = title_start_callback;
        d.local_rom_prepared = title_prepared() ? 1 : 0;
        d.live_preview = preview_frame;
        d.input_hook = preview_reset;
        preview_reset(0, 0);
        d.shared_window_slot = host_shared_window();
        d.netplay = 0;
        d.remember_bios = 1;
    }

    d.config_path = config_path;
    paths_file_beside(config_path, handoff.paths_file, sizeof handoff.paths_file);
    d.paths_file = handoff.paths_file;
    d.box_art_path = "assets/img/quarle_duon_1979.png";
    // No mod provider in this build.
    d.mod_provider = nullptr;
    d.defaults = &handoff.defaults;
    d.shortcut_labels = handoff.shortcut_labels;
    d.shortcut_default_keys = handoff.shortcut_keys;
    d.shortcut_default_pads = handoff.shortcut_pads;
    d.shortcut_count = SHORTCUT_COUNT;
    d.shortcuts_share_bindings = 1;

    // Replaces the preset's console name and file patterns for a disk game; a cartridge keeps what
    // the preset gave.
    if (disk_program) {
        d.console_name = "FAMICOM DISK SYSTEM";
        d.media_noun = "Disk";
        d.content_patterns = content_patterns;
        d.content_pattern_count = 2;
        d.content_description = "Famicom Disk System image (.fds, .qd)";
    }
    // A null pointer here means no BIOS row at all. A non-null one is dereferenced at once, though
    // the path it points to may be null or empty.
    if (fds_bios) {
        // The window run's sources: --fds-bios and config.ini's BIOS, which
        // the launcher shows as its own row and the verdict checks in its
        // place.
        handoff.bios = {*fds_bios, nullptr, nullptr, 0};
        d.bios_noun = "FDS BIOS";
        d.bios_patterns = bios_patterns;
        d.bios_pattern_count = 3;
        d.bios_description = "Famicom Disk System BIOS";
        d.bios_verify = fds_bios_verdict;
        // The verdict callback gets this structure back as its user pointer. It lives in the
        // static handoff, so it is still there when the launcher calls during the run.
        d.bios_verify_user = &handoff.bios;
        d.needs_bios = 1;
        d.remember_bios = 1;
    }
    // The launcher identifies the game file by what follows its header.
    if (parse_digest(build_identity.rom_stripped_sha256, handoff.digest)) {
        // Views the 32 bytes as a list of one digest, matching the count of 1 below.
        d.expected_sha256 = (const uint8_t(*)[32])handoff.digest;
        d.expected_sha256_count = 1;
    }
}

// Expects describe and the config conversion to have run. The launcher writes its chosen file into
// launch_path, and the result is its exit action.
int run_launcher(const char *rom) {
    const LauncherRunFn run = run_override ? run_override : run_window;
    return run(handoff.game_name, &handoff.config, &handoff.desc, ".", rom, handoff.launch_path,
               sizeof handoff.launch_path);
}

} // namespace

// Tells the launcher whether the BIOS it shows would do for the chosen game. Returns 0 only
// without sources, with the verdict already zeroed; otherwise it returns 1 and the answer is in
// out->ok and the message.
int fds_bios_verdict(void *user, const char *bios_path, const char *game_path, BiosVerdict *out) {
    memset(out, 0, sizeof *out);
    const FdsBiosSources *sources = (const FdsBiosSources *)user;
    if (!sources) return 0;
    const auto given = [](const char *path) { return path && path[0]; };
    // The file is examined only when a path was given. No game yet counts as not a disk.
    const bool disk = given(game_path) && cart_file_is_fds(game_path);
    // A disk game, or a BIOS named in the sources, still goes through the check below, even if the
    // chosen game is a cartridge.
    if (!disk && !given(sources->cli_path) && !given(sources->config_path) &&
        !given(sources->game_path)) {
        // A cartridge needs no BIOS: the PLAY gate reads this as verified.
        out->ok = 1;
        snprintf(out->message, sizeof out->message, "No FDS BIOS needed for a cartridge");
        return 1;
    }
    FdsBiosCheck check;
    int status;
    // With a command-line BIOS, the file in the launcher's row is tried first. If that is missing
    // or fails, the sources decide instead, and the message says the answer came from the command
    // line.
    if (given(sources->cli_path)) {
        status = given(bios_path) ? fds_bios_check_file(bios_path, sources->expected_crc, false,
                                                        &check)
                                  : FDS_BIOS_UNREADABLE;
        if (status == FDS_BIOS_OK) {
            snprintf(out->message, sizeof out->message, "%s", check.message);
        } else {
            // The suffix is 23 characters, and with the terminator takes the 24 held back below,
            // so a long message is cut rather than the note that explains it.
            status = fds_bios_resolve(sources, false, &check);
            snprintf(out->message, sizeof out->message, "%.*s (--fds-bios, this run)",
                     (int)(sizeof out->message - 24), check.message);
        }
    } else {
        // Works on a copy, so the launcher's row stands in for the empty command-line path in this
        // check only and the shared sources stay unchanged.
        FdsBiosSources chosen = *sources;
        chosen.cli_path = bios_path;
        status = fds_bios_resolve(&chosen, false, &check);
        snprintf(out->message, sizeof out->message, "%s", check.message);
    }
    out->ok = status == FDS_BIOS_OK ? 1 : 0;
    return 1;
}

// Passing null goes back to the real launcher window.
void launcher_handoff_set_run(LauncherRunFn run) {
    run_override = run;
}

// The user pointer is the HostSettings that describe stored as language_user; null is ignored. The
// choice is saved at once, without waiting for the launcher to close.
void title_language_changed(void *user, int language) {
    HostSettings *settings = (HostSettings *)user;
    if (!settings) return;
    settings->language = language;
    settings_save_now();
}

// Returns 0 to play, 1 to quit and 2 for any other ending, including a shared run with no prepared
// game. Only a return of 0 can change *rom_path.
int launcher_handoff(HostSettings *settings, const char *config_path, const GameExtension *,
                     const char **rom_path, bool disk_program, const char **fds_bios,
                     const void *) {
    const bool shared = host_launched_without_args();

    // Cleared first because the conversion sets only the fields it knows; the rest would carry
    // over from an earlier run.
    memset(&handoff.config, 0, sizeof handoff.config);
    settings_to_launcher_config(settings, &handoff.config, shortcut_map, SHORTCUT_COUNT);
    HostSettings defaults;
    // The defaults go through the same conversion as the live settings, so the launcher can
    // compare or restore values in its own form.
    settings_defaults(&defaults);
    memset(&handoff.defaults, 0, sizeof handoff.defaults);
    settings_to_launcher_config(&defaults, &handoff.defaults, shortcut_map, SHORTCUT_COUNT);
    // The labels and default bindings follow shortcut_map, the same order the conversions use, so
    // slot 1 is the fullscreen switch throughout.
    for (int i = 0; i < SHORTCUT_COUNT; i++) {
        handoff.shortcut_labels[i] = shortcut_label(shortcut_map[i]);
        handoff.shortcut_keys[i] = defaults.input.shortcuts[shortcut_map[i]].key;
        handoff.shortcut_pads[i] = defaults.input.shortcuts[shortcut_map[i]].pad;
    }

    const char *rom = rom_path && *rom_path ? *rom_path : "";
    describe(settings, config_path, disk_program, fds_bios, shared);

    zel_platform_keep_sdl(1);
    // Emptied so that a path left by an earlier run is not taken for this run's choice.
    handoff.launch_path[0] = 0;
    diag_log("entering launcher");
    const int action = run_launcher(rom);

    // Stops the preview as soon as the run ends, whatever the action, and before any prepared game
    // is started.
    if (handoff.desc.live_preview) preview_stop();
    diag_log("launcher returned action=%d", action);
    // Done before the action is looked at, so changes made in the launcher are kept even when the
    // player quits.
    launcher_config_to_settings(&handoff.config, settings, shortcut_map, SHORTCUT_COUNT);
    if (shared) {
        // The game shows in the launcher's window, which the launcher sized.
        settings->linear_filter = 0;
        // Any fullscreen mode is reduced to 1 here, so a 2 from the launcher becomes 1 and 0 stays
        // windowed.
        settings->fullscreen = settings->fullscreen != 0 ? 1 : 0;
    }

    if (action == ZEL_EXIT_QUIT) return 1;
    if (action != ZEL_EXIT_PLAY) return 2;
    if (shared) {
        // In a shared run the game to play is the one already prepared, not launch_path. Without
        // one, play cannot begin and the caller gets 2.
        const char *prepared = title_rom_path();
        if (!prepared) return 2;
        *rom_path = prepared;
        return 0;
    }
    // An empty launch_path keeps the caller's own path. Otherwise the caller receives a pointer
    // into the static handoff, good until the next hand-off clears it.
    if (handoff.launch_path[0]) *rom_path = handoff.launch_path;
    return 0;
}
