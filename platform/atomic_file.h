// Replacing a file so that a failed write never damages the previous one:
// the bytes go to a temporary file beside the target, are flushed to disk,
// and the temporary is renamed over the target.
//
// A target reached through symbolic links is written where the links lead
// (the links stay). An existing target keeps its permission bits; a new one
// gets 0644 less the umask. A target that is not a plain file, or that is
// read-only, is refused and left as it is. The temporary is named
// "<target>.tmp-<process id>-<attempt>"; those of runs that were killed are
// removed by the next successful replace of the same target.
#pragma once

#include <stddef.h>

// Writes `size` bytes as the new content of `target`. On any failure the
// temporary file is removed, the target is untouched and errno tells why
// (EACCES for a read-only target, EISDIR for a folder, EINVAL for any other
// kind of file).
bool atomic_replace_file(const char *target, const void *bytes, size_t size);

// The step at which the last replace on this thread failed, for callers
// that tell the player which: the target refused or the temporary not made,
// writing it (write, flush or close), or putting it in the target's place.
enum AtomicFailedStep {
    ATOMIC_STEP_NONE = 0, // the last replace succeeded
    ATOMIC_STEP_CREATE,
    ATOMIC_STEP_WRITE,
    ATOMIC_STEP_PUBLISH
};
AtomicFailedStep atomic_file_failed_step(void);

// The temporary of the replace in progress, or null. Safe to call in a
// signal handler: the crash path removes it before the process ends.
const char *atomic_file_pending_temporary(void);
