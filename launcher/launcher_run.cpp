/*
 * Runs one launcher session, from opening the window to handing the host an exit code and a game
 * path. A netplay launch record named in the environment is tried first; when one is present, the
 * session is settled through the description's providers and no window opens. Otherwise run_window
 * works on a context built from the host's configuration, and copies the result back once the UI
 * loop has ended and the window is closed. The restart program is kept in one static buffer that
 * each run empties first, so the host has to read it before starting another run. The window size
 * persists in a small text file beside the configuration file.
 */
#include "launcher/launcher_run.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "launcher/boot_timing.h"
#include "launcher/file_picker.h"
#include "launcher/gl_texture.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/binding_model.h"
#include "launcher/game_file.h"
#include "launcher/host_config.h"
#include "launcher/mod_provider.h"
#include "launcher/netplay_provider.h"
#include "launcher/netplay_records.h"
#include "launcher/platform_window.h"
#include "launcher/theme.h"
#include "launcher/ui_backend.h"
#include "launcher/zel_text.h"
#include "platform/atomic_file.h"

namespace {

// Written by zel_map_launch_action on a restart and emptied at the start of run_window. Callers of
// zel_relaunch_path get a pointer into this buffer, not a copy.
char relaunch_path[512];

const int kDefaultWidth = 1100, kDefaultHeight = 880;
const long kMaxRecordBytes = 4L * 1024 * 1024;

// These are the same limits that size_value applies when reading, so a size that was written is
// accepted on the next start.
bool size_ok(int value) {
    return value >= 200 && value <= 16384;
}

// A decimal value with only spaces, tabs, CR or LF after it, in range; 0
// otherwise.
int size_value(const char *text) {
    char *end;
    long value = strtol(text, &end, 10);
    // strtol leaves `end` at the start when it finds no digits, which tells an empty value from a
    // real number.
    if (end == text) return 0;
    for (; *end; end++)
        if (*end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') return 0;
    // "1100\n" gives 1100, while "1100px" stops at the 'p' and "150" is below the range, so both
    // give 0. A number too big for long saturates in strtol and fails the range test as well.
    return value >= 200 && value <= 16384 ? (int)value : 0;
}

// Reads the whole record; false with the reason in `error`.
bool read_record(const char *path, std::string *text, char *error, size_t error_size) {
    FILE *file = fopen(path, "rb");
    if (!file) {
        snprintf(error, error_size, "cannot read the launch record %s", path);
        return false;
    }
    text->clear();
    char buffer[65536];
    size_t got;
    bool too_large = false;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Testing before the append keeps the text within the limit, however large the file is.
        if (text->size() + got > (size_t)kMaxRecordBytes) {
            too_large = true;
            break;
        }
        text->append(buffer, got);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart and
    // must be asked before fclose.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        snprintf(error, error_size, "cannot read the launch record %s", path);
        return false;
    }
    if (too_large || text->empty()) {
        snprintf(error, error_size, "the launch record %s is empty or too large", path);
        return false;
    }
    return true;
}

} // namespace

const char *zel_relaunch_path() {
    return relaunch_path;
}

void zel_read_window_size(const char *path, int *width, int *height) {
    int w = 0, h = 0;
    FILE *file = path && *path ? fopen(path, "r") : nullptr;
    if (file) {
        char line[256];
        while (fgets(line, sizeof line, file)) {
            size_t length = strlen(line);
            // The rest of an over-long line is skipped, not read as a line.
            bool whole = length < sizeof line - 1 || line[length - 1] == '\n';
            // The key has to start the line exactly, with no space before it or around the '='. If
            // a key appears twice the later line wins, even when its value is bad and turns the
            // size back to 0.
            if (strncmp(line, "logical_width=", 14) == 0)
                w = size_value(line + 14);
            else if (strncmp(line, "logical_height=", 15) == 0)
                h = size_value(line + 15);
            while (!whole && fgets(line, sizeof line, file)) {
                length = strlen(line);
                whole = length < sizeof line - 1 || line[length - 1] == '\n';
            }
        }
        fclose(file);
    }
    // Width and height are taken only as a pair: one bad or absent value replaces both, so a valid
    // 1600 without a height still gives 1100 x 880.
    if (w == 0 || h == 0) {
        w = kDefaultWidth;
        h = kDefaultHeight;
    }
    *width = w;
    *height = h;
}

bool zel_write_window_size(const char *path, int width, int height) {
    // Sizes out of range are refused before the file is touched, so the last good size stays. The
    // limit of five digits per number also keeps the text well inside its buffer.
    if (!path || !*path || !size_ok(width) || !size_ok(height)) return false;
    char text[160];
    int n = snprintf(
        text, sizeof text,
        "# Launcher dimensions in logical UI units.\nlogical_width=%d\nlogical_height=%d\n", width,
        height);
    return n > 0 && atomic_replace_file(path, text, (size_t)n);
}

bool zel_window_size_path(const LauncherDescription *desc, char *out, size_t size) {
    if (!out || !size) return false;
    // The output is emptied before any test, so a false return leaves an empty string and not
    // stale text.
    out[0] = 0;
    if (!desc || !desc->config_path || !desc->config_path[0]) return false;
    std::string folder = desc->config_path;
    size_t cut = folder.find_last_of("/\\");
    // The separator stays with the folder: "saves/config.ini" leads to
    // "saves/launcher-window.ini". A config path without a separator gives the bare file name,
    // relative to the working directory.
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    std::string path = folder + "launcher-window.ini";
    if (path.size() >= 1024 || path.size() >= size) return false;
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

int zel_map_launch_action(int action, const char *launch_path, const char *rom_path,
                          const char *relaunch, LauncherConfig *config, char *game_path_out,
                          size_t game_path_size) {
    if (action != ZEL_ACTION_PLAY && action != ZEL_ACTION_RESTART) {
        // A session left in the configuration would otherwise survive a quit. The game path buffer
        // is not touched in this case.
        if (config) memset(config->netplay_session, 0, sizeof config->netplay_session);
        return ZEL_EXIT_QUIT;
    }
    // An empty launch path counts as none, so the chosen ROM path is used; if that is null too,
    // the game path becomes empty.
    const char *path = launch_path && *launch_path ? launch_path : rom_path ? rom_path : "";
    zel_copy_text(game_path_out, game_path_size, path);
    if (action == ZEL_ACTION_RESTART) {
        zel_copy(relaunch_path, relaunch);
        return ZEL_EXIT_RESTART;
    }
    return ZEL_EXIT_PLAY;
}

int netplay_launch_handoff(LauncherConfig *config, const LauncherDescription *desc,
                           const char *rom_path, char *game_path_out, size_t game_path_size,
                           int *result) {
    // Returning 0 means there is no hand-off and run_window goes on to open its window. Returning
    // 1 means the hand-off was dealt with, well or badly, and run_window returns `*result` as it
    // is.
    const char *value = getenv("NUBRIX_NETPLAY_LAUNCH");
    if (!value || !*value) return 0;
    char record_path[1024];
    // The value is copied first because the setenv below may invalidate the pointer that getenv
    // returned. Emptying the variable keeps a later call, or a child process that inherits the
    // environment, from taking up the same record again.
    zel_copy(record_path, value);
    setenv("NUBRIX_NETPLAY_LAUNCH", "", 1);
    *result = 1;
    char error[512] = "";
    const NetplayProvider *p = desc ? desc->netplay_provider : nullptr;
    const ModProvider *mods = desc ? desc->mod_provider : nullptr;
    std::string text;
    NetplaySession session;
    memset(&session, 0, sizeof session);
    // The steps form one chain in which the first failure skips the rest: the record is read,
    // checked, settled into a session, and only then are the mods cleared. A failure therefore
    // leaves `config` and the game path unchanged.
    if (!p || !p->check_launch_record || !p->settle_match) {
        zel_copy(error, "this build of the game cannot start a match it did not negotiate itself; "
                        "update the game");
    } else if (!read_record(record_path, &text, error, sizeof error)) {
    } else if (!p->check_launch_record(p->user, text.c_str(), error, (int)sizeof error)) {
        if (!error[0]) zel_copy(error, "the game refused the launch record");
    } else if (!p->settle_match(p->user, &session)) {
        const char *last = p->launch_error ? p->launch_error(p->user) : nullptr;
        bool has = last && *last;
        snprintf(error, sizeof error, "the game could not settle the match%s%s", has ? ": " : "",
                 has ? last : "");
    } else if (mods && mods->clear_mods &&
               !mods->clear_mods(mods->user, rom_path ? rom_path : "")) {
        zel_copy(error, "the game's mods could not be cleared for the match");
    }
    // A non-empty `error` is the only sign of failure here, so a new step in the chain must put
    // text in it when it fails.
    if (error[0]) {
        fprintf(stdout, "netplay handoff: %s\n", error);
        write_handoff_status(record_path, false, error);
        return 1;
    }
    // The provider hears of the acceptance only after the mods were cleared too, when none of the
    // checks can fail any more.
    if (p->match_accepted) p->match_accepted(p->user);
    if (config) memcpy(config->netplay_session, &session, sizeof session);
    zel_copy_text(game_path_out, game_path_size, rom_path);
    fprintf(stdout, "netplay handoff: %s -> session %u, slot %d\n", record_path, session.session_id,
            session.seat);
    write_handoff_status(record_path, true, nullptr);
    *result = 0;
    return 1;
}

int run_window(const char *window_title, LauncherConfig *config, const LauncherDescription *desc,
               const char *base_folder, const char *rom_path, char *game_path_out,
               size_t game_path_size) {
    (void)base_folder;
    // Without this, a run that ends in play or quit would still report the program of an earlier
    // restart.
    relaunch_path[0] = 0;
    if (picker_self_test()) return ZEL_EXIT_FAILURE;
    int handed = 1;
    if (netplay_launch_handoff(config, desc, rom_path, game_path_out, game_path_size, &handed))
        return handed;
    boot_timing_mark("zel:run_window:enter");

    char size_path[1024];
    // When there is no usable path, the default size is used and nothing is saved at the end.
    bool size_known = zel_window_size_path(desc, size_path, sizeof size_path);
    int width = kDefaultWidth, height = kDefaultHeight;
    if (size_known) zel_read_window_size(size_path, &width, &height);

    PlatformWindow window;
    if (!platform_open(&window, window_title && *window_title ? window_title : "Launcher", width,
                       height, desc ? desc->shared_window_slot : nullptr))
        return ZEL_EXIT_FAILURE;
    // Gives the windowed size a value from the start, since it is what gets saved if the run ends
    // in shared full screen.
    window.windowed_width = width;
    window.windowed_height = height;
    if (desc && desc->icon_path) set_window_icon(window.window, desc->icon_path);
    if ((!desc || !desc->resume_mode) && config) hostcfg_import(config, desc);

    // The record is large: on the heap, for this run only.
    auto ctx = std::make_unique<launcher_context>();
    launcher_context_init(ctx.get(), config, desc, rom_path);
    binds_load(ctx.get(), desc ? desc->config_path : nullptr,
                   desc ? desc->keybinds_path : nullptr);
    // Taken after the context and the bindings are loaded but before the UI can change anything,
    // so the export below can compare the final settings with the starting ones.
    LauncherConfig snapshot = ctx->cfg;
    boot_timing_mark("zel:model+binds_ready");

    ThemePalette palette;
    theme_for_console(&palette, desc ? desc->console_id : nullptr);
    int action = backend_run(&window, ctx.get(), &palette);

    if (size_known) {
        // In a shared full-screen window the logical size is that of the screen; saving it would
        // make the next launcher window open at that size, so the windowed size is saved instead.
        bool fullscreen_shared = ctx->shared_window && ctx->cfg.fullscreen != 0;
        int w = fullscreen_shared ? window.windowed_width : window.logical_width;
        int h = fullscreen_shared ? window.windowed_height : window.logical_height;
        if (size_ok(w) && size_ok(h)) zel_write_window_size(size_path, w, h);
    }
    platform_close(&window);
    boot_timing_mark("zel:platform_closed");
    // The write-back has to come before the export, which reads `config` and not the context.
    if (config) zel_config_write_back(ctx.get(), config);
    if (config) hostcfg_export(config, &snapshot, desc);

    // Asked for while the context still lives; the mapping below copies the path into the caller's
    // buffer before `ctx` is destroyed on return.
    const char *launch = zel_launch_path(ctx.get());
    return zel_map_launch_action(action, launch, rom_path, ctx->job.built_program, config,
                                 game_path_out, game_path_size);
}
