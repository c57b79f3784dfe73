/*
 * Wraps a Linux timerfd: a wait converts ticks to nanoseconds, arms the descriptor and blocks in
 * read until it expires.
 */
#include "platform/frame_timer.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/timerfd.h>
#include <unistd.h>

struct FrameTimer {
    int fd;
};

FrameTimer *frame_timer_create(void) {
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (fd < 0) return nullptr;
    FrameTimer *timer = (FrameTimer *)malloc(sizeof *timer);
    if (!timer) {
        close(fd);
        return nullptr;
    }
    timer->fd = fd;
    return timer;
}

void frame_timer_destroy(FrameTimer *timer) {
    if (!timer) return;
    close(timer->fd);
    free(timer);
}

// For example, 25 ticks at 10 per second are 2 whole seconds plus 5 x 10^9 / 10, or 2500000000 ns.
uint64_t frame_timer_ticks_to_ns(uint64_t ticks, uint64_t freq) {
    if (freq == 0) return 0;
    // Whole seconds apart from the rest, so ticks x 10^9 never overflows.
    return ticks / freq * 1000000000ull + ticks % freq * 1000000000ull / freq;
}

bool frame_timer_wait(FrameTimer *timer, uint64_t ticks, uint64_t freq) {
    if (!timer) return false;
    uint64_t ns = frame_timer_ticks_to_ns(ticks, freq);
    // A zero value would disarm the timer instead of firing it.
    if (ns == 0) ns = 1;
    struct itimerspec due = {};
    due.it_value.tv_sec = (time_t)(ns / 1000000000ull);
    due.it_value.tv_nsec = (long)(ns % 1000000000ull);
    // Flag 0 makes the time relative to now, and the zeroed it_interval makes it fire once.
    if (timerfd_settime(timer->fd, 0, &due, nullptr) != 0) return false;
    uint64_t expirations = 0;
    for (;;) {
        const ssize_t got = read(timer->fd, &expirations, sizeof expirations);
        if (got == (ssize_t)sizeof expirations) return true;
        // The timer keeps running through a signal, so reading again holds the original deadline.
        if (got < 0 && errno == EINTR) continue;
        return false;
    }
}
