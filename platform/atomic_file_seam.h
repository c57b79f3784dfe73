// Test seam of the atomic replace: makes its steps fail, or runs a test's own
// code before each step (to end the process there, as a kill or a crash
// would). Product code never includes this header.
#pragma once

enum AtomicFailPoint {
    ATOMIC_FAIL_NONE = 0,
    ATOMIC_FAIL_CREATE,
    ATOMIC_FAIL_WRITE,
    ATOMIC_FAIL_SYNC,
    ATOMIC_FAIL_CLOSE,
    ATOMIC_FAIL_RENAME
};

// Makes the next replaces fail at one step, as if the system call of that
// step had failed with EIO. ATOMIC_FAIL_NONE switches it off.
void atomic_file_fail_at(AtomicFailPoint point);

// Calls `hook` with each step just before it is taken (null: none).
void atomic_file_step_hook(void (*hook)(AtomicFailPoint step));
