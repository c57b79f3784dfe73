// Screenshots of the machine's picture (256 x 240) during and at the end of
// headless runs.
#pragma once

#include <stddef.h>

// "<path up to its extension>_<frame in five digits><extension>", the
// extension being ".png" when the path has none. False when it does not fit.
bool shot_sequence_name(char *out, size_t capacity, const char *path, long frame);

// Writes the current picture as a PNG; on failure prints "cannot write %s"
// and returns false (the run carries on).
bool screenshot_write(const char *path);
