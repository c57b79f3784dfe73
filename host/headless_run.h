// The headless loop: runs the powered-on machine for the frames of the
// command line with scripted input and writes the outputs it asks for, then
// the end-of-run report and the battery saves.
#pragma once

#include "host/run_options.h"

// cart_save and datach_save are the battery save paths the run decided on
// (null: none). Returns the run's exit code.
int headless_run(const RunOptions *options, const char *cart_save, const char *datach_save);

// Applies --extra-scanlines when given: the main run does so after power-on
// and the headless start again (a state load may have replaced it). False,
// with the refusal printed, on a board that has no such lines.
bool run_apply_extra_scanlines(const RunOptions *options);
