// The host program run in a forked child of a test (the test binary carries
// the host): its display and its run without arguments.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "host/diagnostics.h"
#include "host/host_main.h"

// The test's X server, SDL's own video driver, no sound device, and the
// launcher not skipped.
inline void child_on_display(const std::string &display) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("VELMORANT_NO_LAUNCHER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Standard output and error into `out_path`, then the host started without
// arguments inside a diagnostics session; ends the child with its code.
[[noreturn]] inline void child_host_without_arguments(const std::string &out_path) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT, 0644);
    dup2(out, 1);
    dup2(out, 2);
    if (!diag_start()) _exit(99);
    char program[] = "QuarleNativeHost";
    char *argv[] = {program, nullptr};
    const int code = host_main(1, argv);
    diag_stop();
    _exit(code);
}
