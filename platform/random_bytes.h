// Random bytes from the system's own generator, for names that must never
// repeat (preparation folders, logs, temporaries).
#pragma once

#include <stddef.h>

// Fills `out` with `size` unpredictable bytes. Returns 0, or the system
// error number when the generator could not be read.
int random_bytes(void *out, size_t size);
