// The monotonic clock in seconds, for the tests' time limits.
#pragma once

#include <time.h>

inline double monotonic_seconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}
