// Replacing a file so that a failed write never damages the previous one:
// the bytes go to a temporary file beside the target, are flushed to disk,
// and the temporary is renamed over the target.
#pragma once

#include <stddef.h>

// Writes `size` bytes as the new content of `target`. On any failure the
// temporary file is removed, the target is untouched and errno tells why.
bool atomic_replace_file(const char *target, const void *bytes, size_t size);

// The step at which the last replace on this thread failed, for callers
// that tell the player which: making the temporary, writing it (write, flush
// or close), or putting it in the target's place.
enum AtomicFailedStep {
    ATOMIC_STEP_NONE = 0, // the last replace succeeded
    ATOMIC_STEP_CREATE,
    ATOMIC_STEP_WRITE,
    ATOMIC_STEP_PUBLISH
};
AtomicFailedStep atomic_file_failed_step(void);

// Test only: makes the next replaces fail at one step, as if the system call
// of that step had failed with EIO. ATOMIC_FAIL_NONE switches it off.
enum AtomicFailPoint {
    ATOMIC_FAIL_NONE = 0,
    ATOMIC_FAIL_CREATE,
    ATOMIC_FAIL_WRITE,
    ATOMIC_FAIL_SYNC,
    ATOMIC_FAIL_CLOSE,
    ATOMIC_FAIL_RENAME
};
void atomic_file_fail_at(AtomicFailPoint point);
