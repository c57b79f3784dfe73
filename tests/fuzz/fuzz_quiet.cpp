#include <stdio.h>

#include "tests/fuzz/fuzz_target.h"

// The C library's stream pointers are pointed at the null device. The
// sanitizers and libFuzzer write their reports to the descriptor (or to a
// stream they kept before this), so those still reach the terminal.
void fuzz_quiet_output(void) {
    if (FILE *null = fopen("/dev/null", "w")) {
        stdout = null;
        stderr = null;
    }
}
