// How precisely the game window's waits end: wait_until through the kernel
// timer (wakes 0.4 ms early, spins the rest), the coarse sleep-and-spin of
// pacing_wait, and the timer alone (how late a relative timer fires). Each
// run waits for a target a few milliseconds ahead; the counters report how
// far past the target the wait returned.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

#include "host/window_pacing.h"
#include "platform/frame_timer.h"

namespace {

constexpr uint64_t FREQ = 1000000000;

uint64_t now_ns(void *) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * FREQ + (uint64_t)t.tv_nsec;
}

FrameTimer *timer;

bool timer_wait(void *, uint64_t ticks) {
    return frame_timer_wait(timer, ticks, FREQ);
}

void delay_ms(void *, uint32_t ms) {
    timespec t = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// Reports the median, 99th percentile and worst lateness in microseconds.
void report(benchmark::State &state, std::vector<uint64_t> &late) {
    if (late.empty()) return;
    std::sort(late.begin(), late.end());
    state.counters["late_median_us"] = (double)late[late.size() / 2] / 1000.0;
    state.counters["late_p99_us"] = (double)late[late.size() * 99 / 100] / 1000.0;
    state.counters["late_max_us"] = (double)late.back() / 1000.0;
}

// wait_until with the timer, for a target state.range(0) microseconds ahead.
void BM_WaitUntilTimer(benchmark::State &state) {
    timer = frame_timer_create();
    const PacingClock clock = {nullptr, now_ns, timer ? timer_wait : nullptr, delay_ms, FREQ};
    std::vector<uint64_t> late;
    for (auto _ : state) {
        const uint64_t target = now_ns(nullptr) + (uint64_t)state.range(0) * 1000;
        wait_until(target, &clock);
        late.push_back(now_ns(nullptr) - target);
    }
    frame_timer_destroy(timer);
    report(state, late);
}
BENCHMARK(BM_WaitUntilTimer)->Arg(2000)->Arg(8000)->Arg(16639)->Iterations(200)->UseRealTime();

// pacing_wait without interpolation: a sleep that stops 1 ms early, then the spin.
void BM_CoarseWait(benchmark::State &state) {
    const PacingClock clock = {nullptr, now_ns, nullptr, delay_ms, FREQ};
    std::vector<uint64_t> late;
    for (auto _ : state) {
        const uint64_t target = now_ns(nullptr) + (uint64_t)state.range(0) * 1000;
        pacing_wait(target, false, &clock);
        late.push_back(now_ns(nullptr) - target);
    }
    report(state, late);
}
BENCHMARK(BM_CoarseWait)->Arg(2000)->Arg(16639)->Iterations(200)->UseRealTime();

// The timer alone: how late the kernel wakes the thread after the span.
void BM_TimerWake(benchmark::State &state) {
    FrameTimer *t = frame_timer_create();
    std::vector<uint64_t> late;
    for (auto _ : state) {
        const uint64_t start = now_ns(nullptr);
        const uint64_t span = (uint64_t)state.range(0) * 1000;
        frame_timer_wait(t, span, FREQ);
        const uint64_t elapsed = now_ns(nullptr) - start;
        late.push_back(elapsed > span ? elapsed - span : 0);
    }
    frame_timer_destroy(t);
    report(state, late);
}
BENCHMARK(BM_TimerWake)->Arg(1000)->Arg(8000)->Iterations(200)->UseRealTime();

} // namespace
