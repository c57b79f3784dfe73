#include "host/host_main.h"

#include <stdio.h>
#include <string.h>

#include "console/build_identity.h"
#include "host/diagnostics.h"
#include "host/main_run.h"
#include "host/native_module.h"

namespace {

bool asks_prepare_only(int argc, char **argv) {
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], "--prepare-only") == 0) return true;
    return false;
}

// The start-up state that the launcher hand-off and the game window read.
struct StartState {
    bool launched_without_args;
    SDL_Window *shared_window;
    int start_choice;
};

StartState start = {false, nullptr, -1};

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

int host_run(int argc, char **argv) {
    const int code = main_run(argc, argv);
    diag_exit_record(code);
    return code;
}

int host_main(int argc, char **argv) {
    const char *program = argc > 0 && argv[0] ? argv[0] : "QuarleNativeHost";
    if (asks_prepare_only(argc, argv)) {
        fputs("--prepare-only is not available in this build yet\n", stderr);
        return 2;
    }
    if (argc <= 1) {
        fprintf(stderr,
                "starting without arguments (the data folder and the launcher) is not available "
                "in this build yet; give a game module and a ROM: %s <local-game.dll> <rom.nes> "
                "[headless host options]\n",
                program);
        return 2;
    }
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
    const int code = host_run(argc - 1, argv + 1);
    native_module_unload();
    return code;
}
