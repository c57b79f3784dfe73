// The start-up timing trace, decided once per process by the switch in the
// environment.
#include "launcher/boot_timing.h"

#include <stdio.h>
#include <stdlib.h>

#include <chrono>

namespace {

// Prints elapsed start-up times to stderr, one line per mark. The first mark settles from the
// environment whether tracing is on, and later marks reuse that answer; while off, a mark returns
// before reading the clock. Both times start at the first active mark, so its line shows 0.0 ms
// twice.
struct BootTiming {
    bool decided;
    bool on;
    bool started;
    std::chrono::steady_clock::time_point first;
    std::chrono::steady_clock::time_point previous;
};
BootTiming timing;

bool switch_on() {
    const char *value = getenv("ZIZ_OZUVEVER_EDOV_IZARAR");
    if (!value || !*value) value = getenv("VXN_BOOT_TIMING");
    // A value starting with 0 means off, so "0" and "01" both disable the trace.
    return value && *value && *value != '0';
}

} // namespace

void boot_timing_mark(const char *mark) {
    if (!timing.decided) {
        timing.decided = true;
        timing.on = switch_on();
    }
    if (!timing.on) return;
    auto now = std::chrono::steady_clock::now();
    if (!timing.started) {
        timing.started = true;
        timing.first = timing.previous = now;
    }
    using ms = std::chrono::duration<double, std::milli>;
    fprintf(stderr, "[boot-timing] +%7.1f ms  total %7.1f ms  %s\n", ms(now - timing.previous).count(),
            ms(now - timing.first).count(), mark ? mark : "?");
    fflush(stderr);
    timing.previous = now;
}
