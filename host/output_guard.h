// The guard over a run's file paths: no output ever replaces an input of the
// run (the ROM, the game module, a script, a save) or another of its
// outputs, also through a symbolic link or another spelling, and no output
// is written into something that is not a plain file.
#pragma once

#include "host/run_options.h"

// Checks every output path of the run against the run's inputs and other
// outputs. `cart_save` and `datach_save` are the save paths in force (null
// with --no-save). Prints one line and returns false on the first refusal.
bool output_guard_check(const RunOptions *options, const char *cart_save, const char *datach_save);
