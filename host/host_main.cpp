/*
 * Picks one of three ways to start and returns the exit code of the one that applies: a
 * preparation without a window, the start without arguments, or a module and ROM from the command
 * line. The last two meet in host_run, but the command line loads its module beforehand, while the
 * other start leaves that to title_start_callback during the run. What a PLAY settled on is kept
 * in one static struct, read through the small accessors and cleared by host_start_reset.
 */
#include "host/host_main.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "console/build_identity.h"
#include "host/diagnostics.h"
#include "host/main_run.h"
#include "host/native_module.h"
#include "host/title_prepare.h"
#include "host/title_services.h"
#include "host/window_launch.h"

namespace {

// The start-up state that the launcher hand-off and the game window read.
struct StartState {
    bool launched_without_args;
    bool prepared;
    // Filled from outside through host_shared_window, but destroyed here, by
    // start_without_arguments once the run is over.
    SDL_Window *shared_window;
    int start_choice;
    char *rom_path; // own copy
};

StartState start = {false, false, nullptr, -1, nullptr};

// Null forgets the path. When the copy cannot be allocated the path ends up null as well.
void set_rom_path(const char *path) {
    free(start.rom_path);
    start.rom_path = path ? strdup(path) : nullptr;
}

// The module of the resolved PLAY: the one loaded already when it is the
// same file (a PLAY after a game over), else loaded in its place.
bool load_play_module(const char *path, char *message, size_t capacity) {
    // The expected identity is set before any load, so that a module is judged against the IDs of
    // this build.
    native_module_set_expected(build_identity.prg_id, build_identity.metadata_hash);
    if (native_module_loaded()) {
        const char *loaded = native_module_path();
        char wanted[4096];
        // Only the wanted path is resolved here, and the two are then compared as text. If it
        // cannot be resolved or differs, the old module is unloaded first and the load below
        // reports any problem through message.
        if (loaded && realpath(path, wanted) && strcmp(loaded, wanted) == 0) return true;
        native_module_unload();
    }
    return native_module_load(path, message, capacity);
}

// The player's start: the data folder becomes the current folder and the
// host runs with its config.ini; the launcher (sharing its window with the
// game) decides what runs.
int start_without_arguments(char *program) {
    LaunchPaths paths;
    const int resolved = title_services()->prepare_launch(nullptr, &paths, TITLE_LAUNCH_START);
    // Anything but READY is only noted and does not end the start, since the player can still
    // import a ROM from the launcher. Only a missing folder or config path, or a failed chdir,
    // stops here.
    start.prepared = resolved == TITLE_START_READY;
    if (!paths.data_folder || !paths.config_path || chdir(paths.data_folder) != 0) {
        title_error_message(nullptr, "No se pudo abrir la carpeta local Datos.");
        return 2;
    }
    // The run takes char * arguments that must last until host_run returns, hence this copy and
    // the local array for the option. The count of 3 passed below leaves out the closing null.
    char *config = strdup(paths.config_path);
    if (!config) return 2;
    char option[] = "--config";
    char *args[] = {program, option, config, nullptr};
    title_services()->preview_set_rom(paths.rom_path);
    start.launched_without_args = true;
    const int code = host_run(3, args);
    host_start_reset();
    title_services()->preview_set_rom(nullptr);
    // The window has to go before SDL_Quit, which shuts down the video system it belongs to.
    if (start.shared_window) SDL_DestroyWindow(start.shared_window);
    start.shared_window = nullptr;
    SDL_Quit();
    free(config);
    return code;
}

} // namespace

bool host_launched_without_args(void) {
    return start.launched_without_args;
}

void host_set_launched_without_args(bool on) {
    start.launched_without_args = on;
}

SDL_Window **host_shared_window(void) {
    return &start.shared_window;
}

int title_start_choice(void) {
    return start.start_choice;
}

bool title_prepared(void) {
    return start.prepared;
}

const char *title_rom_path(void) {
    return start.rom_path;
}

void host_set_title_rom_path(const char *path) {
    set_rom_path(path);
}

// Leaves prepared and the shared window as they are: a preparation on disk outlasts the run that
// found it.
void host_start_reset(void) {
    native_module_unload();
    set_rom_path(nullptr);
    start.start_choice = -1;
}

int title_start_callback(int request) {
    // The focused window becomes the owner of the dialogs. SDL is asked for it only once video is
    // up, and otherwise the owner is null.
    SDL_Window *owner = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;
    LaunchPaths paths;
    const int result =
        title_services()->prepare_launch(owner, &paths, request < 0 ? TITLE_LAUNCH_IMPORT : TITLE_LAUNCH_PLAY);
    if (result != TITLE_START_READY) return result;
    start.prepared = true;
    title_services()->preview_set_rom(paths.rom_path);
    // An import ends here. It updates the preview and the prepared flag but loads no module, and
    // leaves the ROM path and choice of the last PLAY untouched.
    if (request < 0) return TITLE_START_READY;

    char message[512];
    // The path and choice are stored only after the module has loaded. If loading fails they keep
    // their previous values, though the previous module may already be unloaded.
    if (!load_play_module(paths.module_path, message, sizeof message)) {
        fprintf(stderr, "[quarle module] %s\n", message);
        if (owner) title_error_message(owner, message);
        return TITLE_START_FAILED;
    }
    set_rom_path(paths.rom_path);
    start.start_choice = request;
    fputs("[quarle module] ABI v1 accepted; using locally compiled game code.\n", stderr);
    return TITLE_START_READY;
}

int host_run(int argc, char **argv) {
    const int code = main_run(argc, argv);
    diag_exit_record(code);
    return code;
}

int prepare_only_run(int argc, char **argv) {
    try {
        const PrepareOnlyArgs args = parse_prepare_only_args(argc, argv);
        // -1 tells host_main that no preparation was asked for and that it should go on with a
        // normal start.
        if (!args.requested) return -1;
        const PrepareResult result =
            prepare_run(nullptr, true, args.rom_path, exe_folder(), args.data_folder);
        fputs(result.reused ? "[quarle import] cache reused\n"
                            : "[quarle import] preparation completed\n",
              stdout);
        fflush(stdout);
        return 0;
    } catch (const Cancelled &) {
        // The two specific types are caught ahead of std::exception, so that each keeps its own
        // message and exit code.
        fputs("Preparacion cancelada.\n", stderr);
        return 1;
    } catch (const Failure &failure) {
        fprintf(stderr, "%s\n", failure_text_with_log(failure).c_str());
        return failure.code();
    } catch (const std::exception &) {
        fputs("No se pudo completar la operacion. Comprueba los permisos y extrae el ZIP "
              "completo.\n",
              stderr);
        return 1;
    }
}

int host_main(int argc, char **argv) {
    // Comes before any SDL call or module load, so a preparation needs neither.
    const int prepared = prepare_only_run(argc, argv);
    if (prepared >= 0) return prepared;
    // Needed because SDL_MAIN_HANDLED is defined: the program has its own main, and SDL must be
    // told so before it is initialized.
    SDL_SetMainReady();

    char fallback[] = "QuarleNativeHost";
    char *program = argc > 0 && argv[0] ? argv[0] : fallback;
    if (argc <= 1) return start_without_arguments(program);
    // One argument names a module but no ROM, so there is nothing to run.
    if (argc == 2) {
        fprintf(stderr, "usage: %s <local-game.dll> <rom.nes> [headless host options]\n", program);
        return 2;
    }

    native_module_set_expected(build_identity.prg_id, build_identity.metadata_hash);
    char message[512];
    if (!native_module_load(argv[1], message, sizeof message)) {
        fprintf(stderr, "[quarle module] %s\n", message);
        return 2;
    }
    fputs("[quarle module] ABI v1 accepted; using locally compiled game code.\n", stderr);
    // The module path is the host's; the command line of the run starts
    // with the ROM.
    argv[1] = argv[0];
    // From here the run sees an ordinary command line: {host, game.dll, rom.nes, option} with a
    // count of 4 has become {host, rom.nes, option} with a count of 3.
    const int code = host_run(argc - 1, argv + 1);
    // Only after host_run has returned, because the run executes code from the module.
    native_module_unload();
    return code;
}
