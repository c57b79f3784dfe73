// Presentation timing on an injected clock: the decision of each iteration,
// the sub-frame schedule, wait_until and the wait for the next period.
#include <gtest/gtest.h>

#include <vector>

#include "host/window_pacing.h"

namespace {

constexpr uint64_t FREQ = 1000000000; // nanoseconds
constexpr uint64_t MS = FREQ / 1000;

// A clock that moves by `step` on every read, by the span asked of the
// timer, and by the milliseconds of a delay; it records the timer and delay
// calls.
struct FakeClock {
    uint64_t now = 0;
    uint64_t step = 1000; // 1 us per read: spins end
    bool has_timer = true;
    std::vector<uint64_t> timer_calls;
    std::vector<uint32_t> delay_calls;
    PacingClock clock() {
        return {this, counter, has_timer ? timer : nullptr, delay, FREQ};
    }
    static uint64_t counter(void *user) {
        FakeClock *c = static_cast<FakeClock *>(user);
        const uint64_t t = c->now;
        c->now += c->step;
        return t;
    }
    static bool timer(void *user, uint64_t ticks) {
        FakeClock *c = static_cast<FakeClock *>(user);
        c->timer_calls.push_back(ticks);
        c->now += ticks;
        return true;
    }
    static void delay(void *user, uint32_t ms) {
        FakeClock *c = static_cast<FakeClock *>(user);
        c->delay_calls.push_back(ms);
        c->now += ms * MS;
    }
};

const uint64_t PERIOD = pacing_period(FREQ, 0.016639267339780495);

TEST(WindowPacing, Period) {
    EXPECT_EQ(PERIOD, 16639267u);
    EXPECT_EQ(pacing_period(FREQ, 0.019997208826311463), 19997208u);
}

TEST(WindowPacing, WaitUntil) {
    // 10 ms ahead: the timer once, waking 0.4 ms early, then the spin.
    FakeClock c;
    c.now = 5 * MS;
    PacingClock clock = c.clock();
    wait_until(15 * MS, &clock);
    ASSERT_EQ(c.timer_calls.size(), 1u);
    EXPECT_EQ(c.timer_calls[0], 10 * MS - FREQ / 2500 - 0);
    EXPECT_GE(c.now, 15 * MS);
    EXPECT_LT(c.now, 15 * MS + 2 * c.step);

    // 0.6 ms ahead (below 0.625 ms): spin only.
    FakeClock near;
    near.now = 1 * MS;
    clock = near.clock();
    wait_until(1 * MS + 600000, &clock);
    EXPECT_TRUE(near.timer_calls.empty());
    EXPECT_GE(near.now, 1 * MS + 600000);

    // No timer: every wait is a spin.
    FakeClock spin;
    spin.has_timer = false;
    clock = spin.clock();
    wait_until(3 * MS, &clock);
    EXPECT_TRUE(spin.timer_calls.empty());
    EXPECT_GE(spin.now, 3 * MS);

    // A target already passed returns at once.
    FakeClock past;
    past.now = 20 * MS;
    clock = past.clock();
    wait_until(10 * MS, &clock);
    EXPECT_TRUE(past.timer_calls.empty());
    EXPECT_LE(past.now, 20 * MS + 2 * past.step);
}

TEST(WindowPacing, WaitForTheNextPeriod) {
    struct Case {
        const char *name;
        uint64_t now, due;
        bool fine, has_timer;
        uint64_t expect_due;
        int timers, delays;
        uint32_t delay_ms;
    };
    const Case cases[] = {
        // Interpolation on: the timer and a spin.
        {"fine", 0, 10 * MS, true, true, 10 * MS, 1, 0, 0},
        // Otherwise a sleep that stops 1 ms early, then a spin.
        {"coarse", 0, 10 * MS, false, true, 10 * MS, 0, 1, 9},
        {"coarse, under 2 ms", 0, 1500000, false, true, 1500000, 0, 0, 0},
        // Fine without a timer spins.
        {"fine, no timer", 0, 10 * MS, true, false, 10 * MS, 0, 0, 0},
        // Behind by a tenth of a second: catch up from the due time.
        {"behind", 100 * MS, 0, false, true, 0, 0, 0, 0},
        // More than a quarter second behind: the schedule starts from now.
        {"far behind", 300 * MS, 0, false, true, 300 * MS, 0, 0, 0},
    };
    for (const Case &k : cases) {
        FakeClock c;
        c.now = k.now;
        c.has_timer = k.has_timer;
        PacingClock clock = c.clock();
        const uint64_t due = pacing_wait(k.due, k.fine, &clock);
        EXPECT_EQ(due, k.expect_due) << k.name;
        EXPECT_EQ((int)c.timer_calls.size(), k.timers) << k.name;
        ASSERT_EQ((int)c.delay_calls.size(), k.delays) << k.name;
        if (k.delays) {
            EXPECT_EQ(c.delay_calls[0], k.delay_ms) << k.name;
        }
        if (k.now < k.due) {
            EXPECT_GE(c.now, k.due) << k.name;
        }
    }
}

TEST(WindowPacing, Decision) {
    struct Case {
        const char *name;
        PaceInputs in;
        bool vsync_active;
        uint64_t now, next_due, last_present;
        uint32_t frame;
        bool timed, vsync_wanted;
        int subframes;
        bool render;
    };
    const uint64_t P = PERIOD;
    const PaceInputs paced60 = {false, false, false, false, false, 60, false};
    PaceInputs menu120 = paced60, fps30 = paced60, fps120 = paced60, fps180 = paced60,
               fast = paced60, uncapped = paced60, selecting = paced60, vsync60 = paced60,
               unfocused120 = paced60, selecting_menu = paced60;
    menu120.menu_open = true;
    menu120.target_fps = 120;
    fps30.target_fps = 30;
    fps120.target_fps = 120;
    fps180.target_fps = 180;
    fast.fast = true;
    uncapped.uncapped = true;
    uncapped.vsync_setting = true;
    selecting.selecting = true;
    selecting_menu.selecting = true;
    selecting_menu.menu_open = true;
    vsync60.vsync_setting = true;
    unfocused120.unfocused = true;
    unfocused120.target_fps = 120;
    const Case cases[] = {
        {"60 FPS: one picture", paced60, false, 0, 0, 0, 1, true, false, 1, true},
        {"30 FPS, odd frame", fps30, false, 0, 0, 0, 3, true, false, 1, false},
        {"30 FPS, even frame", fps30, false, 0, 0, 0, 4, true, false, 1, true},
        {"120 FPS: a sub-frame", fps120, false, 0, 0, 0, 1, true, false, 2, true},
        {"180 FPS: two sub-frames", fps180, false, 0, 0, 0, 1, true, false, 3, true},
        {"120 FPS with vsync active", fps120, true, 0, 0, 0, 1, true, false, 1, true},
        {"120 FPS, menu open", menu120, false, 0, 0, 0, 1, false, false, 1, true},
        {"120 FPS, unfocused", unfocused120, false, 0, 0, 0, 1, false, false, 1, true},
        // Fast: at most one present per period.
        {"fast, a period since", fast, false, 2 * P, 0, P, 1, false, false, 1, true},
        {"fast, too soon", fast, false, 2 * P, 0, 2 * P - 1, 1, false, false, 1, false},
        {"uncapped with vsync active", uncapped, true, 0, 0, 0, 1, false, false, 1, false},
        {"selecting, menu closed", selecting, false, 0, 0, 0, 1, false, false, 1, false},
        {"selecting, menu open", selecting_menu, false, 0, 0, 0, 1, false, false, 1, true},
        // Vsync: wanted at 60; a loop a period late skips presenting but
        // shows a picture every 6 periods.
        {"vsync on time", vsync60, true, 10 * P, 10 * P + 5, 9 * P, 1, true, true, 1, true},
        {"vsync late", vsync60, true, 12 * P, 10 * P, 11 * P, 1, true, true, 1, false},
        {"vsync late, 6 periods", vsync60, true, 12 * P, 10 * P, 6 * P, 1, true, true, 1, true},
        {"vsync less than a period late", vsync60, true, 10 * P + 5, 10 * P, 0, 1, true, true, 1,
         true},
    };
    for (const Case &k : cases) {
        const PresentPlan p =
            pacing_plan(&k.in, k.vsync_active, k.now, k.next_due, k.last_present, PERIOD, k.frame);
        EXPECT_EQ(p.timed, k.timed) << k.name;
        EXPECT_EQ(pacing_vsync_wanted(&k.in), k.vsync_wanted) << k.name;
        EXPECT_EQ(p.subframes, k.subframes) << k.name;
        EXPECT_EQ(p.render, k.render) << k.name;
    }
    PaceInputs vsync120 = fps120;
    vsync120.vsync_setting = true;
    EXPECT_FALSE(pacing_vsync_wanted(&vsync120)) << "vsync only at 60 FPS";
}

struct Shown {
    FakeClock *clock;
    uint64_t cost; // what a render and present takes
    std::vector<std::pair<int, uint64_t>> at;
};

void show(void *user, int index) {
    Shown *s = static_cast<Shown *>(user);
    s->at.push_back({index, s->clock->now});
    s->clock->now += s->cost;
}

TEST(WindowPacing, SubframeSchedule) {
    const uint64_t due = 100 * PERIOD; // the next period starts here
    const uint64_t frame_start = due - PERIOD;

    // 180 FPS, cheap pictures: both sub-frames at their thirds.
    {
        FakeClock c;
        c.now = frame_start + 2 * MS;
        PacingClock clock = c.clock();
        Shown s = {&c, MS / 2, {}};
        PaceStats stats = {};
        const int n = pacing_subframes(3, PERIOD, due, c.now, &stats, &clock, show, &s);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(s.at[0].first, 1);
        EXPECT_EQ(s.at[1].first, 2);
        EXPECT_GE(s.at[0].second, due - PERIOD * 2 / 3);
        EXPECT_LT(s.at[0].second, due - PERIOD * 2 / 3 + 10000);
        EXPECT_GE(s.at[1].second, due - PERIOD / 3);
        EXPECT_LT(s.at[1].second, due);
    }
    // 120 FPS with a late decision: never before ref + 3/10 of a period.
    {
        FakeClock c;
        const uint64_t ref = due - PERIOD / 2 - MS;
        c.now = ref;
        PacingClock clock = c.clock();
        Shown s = {&c, MS / 2, {}};
        PaceStats stats = {};
        ASSERT_EQ(pacing_subframes(2, PERIOD, due, ref, &stats, &clock, show, &s), 1);
        EXPECT_GE(s.at[0].second, ref + 3 * PERIOD / 10);
    }
    // Slow pictures (6 ms measured): the second sub-frame would push the
    // next frame past its due time and is skipped.
    {
        FakeClock c;
        c.now = frame_start + MS;
        PacingClock clock = c.clock();
        Shown s = {&c, 6 * MS, {}};
        PaceStats stats = {};
        stats.draw_time = 10 * MS;
        stats.swap_time = 2 * MS;
        stats.counted = 2;
        EXPECT_EQ(pacing_present_cost(&stats, FREQ), 6 * MS);
        EXPECT_EQ(pacing_subframes(3, PERIOD, due, c.now, &stats, &clock, show, &s), 1);
        EXPECT_LE(c.now, due);
    }
    // Too little time left for any: none (1 ms measured before any present).
    {
        FakeClock c;
        c.now = due - MS;
        PacingClock clock = c.clock();
        Shown s = {&c, 0, {}};
        PaceStats stats = {};
        EXPECT_EQ(pacing_present_cost(&stats, FREQ), MS);
        EXPECT_EQ(pacing_subframes(2, PERIOD, due, c.now, &stats, &clock, show, &s), 0);
    }
}

} // namespace
