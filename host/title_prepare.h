// The title layer's headless preparation (`--prepare-only`), which the
// host's entry runs: the exceptions of the preparation flow are in
// platform/failure.h.
#pragma once

#include <string>

#include "platform/failure.h"

struct SDL_Window;

struct PrepareOnlyArgs {
    bool requested;
    std::string rom_path;
    std::string data_folder;
};

struct PrepareResult {
    std::string folder; // the preparation folder
    bool reused;        // a complete cached preparation was taken
};

// Reads the program's arguments: `requested` when one of them is exactly
// "--prepare-only"; then "--rom" and "--data", each once with an absolute
// path. Throws Failure 2 for anything else, a ROM that is not the
// supported one, or a data folder that is neither missing nor a folder.
PrepareOnlyArgs parse_prepare_only_args(int argc, char **argv);

// Reuses a complete cached preparation of this kit for the data folder, or
// prepares the ROM with the kit's preparation tool into a new one and makes
// it current. `quiet`: no progress window (the interrupt and terminate
// signals cancel). Throws Failure, or Cancelled when the player cancels.
PrepareResult prepare_run(SDL_Window *owner, bool quiet, const std::string &rom_path,
                          const std::string &program_folder, const std::string &data_folder);

// The running program's folder; throws Failure 1 when it cannot be read.
std::string exe_folder();

// The failure's message for the player, with "\n\nRegistro de
// preparacion:\n" and the log's path when one belongs to it.
std::string failure_text_with_log(const Failure &failure);
