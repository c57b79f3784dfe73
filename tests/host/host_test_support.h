// Running the host program as a child process, and the files its runs use.
#pragma once

#include <string>
#include <vector>

#include "tests/common/child_program.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"

// Runs build/kit/QuarleNativeHost with args (argv[1] on), as nobody when
// asked. The run's working folder is `work_dir`, or a new empty one of its
// own: what the game keeps there (its records) never reaches another run
// unless a test asks for it.
inline HostRun run_host(const ScratchDir &scratch, const std::vector<std::string> &args,
                        bool as_nobody = false, const std::string &work_dir = "") {
    static int folder_number = 0;
    ChildSetup setup;
    setup.as_nobody = as_nobody;
    setup.folder = work_dir;
    if (setup.folder.empty()) {
        setup.folder = scratch.file(".cwd" + std::to_string(folder_number++));
        mkdir(setup.folder.c_str(), 0755);
    }
    return run_program(scratch, QUARLE_HOST_PROGRAM, args, setup);
}

// The module accepted with the build's identity that runs everything on the
// interpreter, and the one that runs some instructions itself.
inline const char *interp_module() {
    return QUARLE_INTERP_MODULE;
}
inline const char *claiming_module() {
    return QUARLE_CLAIMING_MODULE;
}
inline const char *supported_rom() {
    return QUARLE_SUPPORTED_ROM_PATH;
}
