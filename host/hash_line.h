// The per-frame hash line of headless runs: the trace, memory and chip-state
// hashes with the CPU registers, one line per frame, for comparing runs.
#pragma once

#include <stdio.h>

bool hash_line_write(FILE *out, long frame);
