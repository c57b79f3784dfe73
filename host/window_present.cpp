/*
 * Carries out one iteration's presentation: present_and_pace turns settings and window state into
 * pacing inputs, follows the plan it gets back, then moves the deadline on by one period and waits
 * for it. The schedule, the timer and the statistics live in one shared Timing record, so
 * present_timing_start must fill it before present_loop_start sets the first deadline, and both
 * must come before present_and_pace. Extra pictures within a period come back through
 * show_subframe. Once a second of counter ticks has passed in paced running, the sums are printed
 * and cleared.
 */
#include "host/window_present.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <SDL.h>

#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/ppu.h"
#include "host/game_window.h"
#include "host/presentation_layers.h"
#include "host/screenshot.h"
#include "host/settings.h"
#include "host/title_services.h"
#include "host/window_options.h"
#include "host/window_pacing.h"
#include "host/window_render.h"
#include "host/window_services.h"
#include "platform/frame_timer.h"

namespace {

struct PresentOutput {
    char pattern[WINDOW_SHOT_PATH_CHARS];
    long interval;
};

// Times are ticks of the performance counter, freq of them per second: at freq 10,000,000 a period
// of 166,667 ticks is about 16.7 ms.
struct Timing {
    uint64_t freq, period;
    uint64_t next_due, last_present;
    FrameTimer *timer;
    PacingClock clock;
    PaceStats stats;
    uint32_t last_interpolated; // the compositor's counters at the last statistics line
    uint32_t last_verified;
    // Counts calls of present_and_pace, including those that rendered nothing.
    uint32_t loop_count;
    uint64_t bench_start;
    uint32_t bench_frame;
    bool timed; // the current iteration counts for the statistics
};

PresentOutput output;
Timing timing;

uint64_t clock_counter(void *) {
    return SDL_GetPerformanceCounter();
}

// Installed in the clock only when a timer was created.
bool clock_timer_wait(void *, uint64_t ticks) {
    return frame_timer_wait(timing.timer, ticks, timing.freq);
}

void clock_delay(void *, uint32_t ms) {
    SDL_Delay(ms);
}

// Presents what was rendered; `decided` is the counter the drawing began
// from.
void present_now(uint64_t decided) {
    SDL_Renderer *r = game_window()->renderer;
    const uint64_t before = SDL_GetPerformanceCounter();
    SDL_RenderPresent(r);
    const uint64_t after = SDL_GetPerformanceCounter();
    // Every present counts for the screen rate, but only those of timed iterations enter the sums,
    // which is why the averages divide by counted and not by presents.
    timing.stats.presents += 1;
    timing.last_present = after;
    if (!timing.timed) return;
    timing.stats.draw_time += before - decided;
    timing.stats.swap_time += after - before;
    timing.stats.counted += 1;
}

// The index is stored before rendering because get_picture hands it to the title. The menu
// argument can be false, as present_and_pace asks for sub-frames only with the menu closed.
void show_subframe(void *, int index) {
    const uint64_t decided = SDL_GetPerformanceCounter();
    game_window()->subframe_index = index;
    render_frame(false);
    present_now(decided);
}

void write_sequence_picture(void) {
    // The interval is tested before the modulo, so 0 never divides. With interval 30, iterations
    // 0, 30 and 60 write a picture if they render one.
    if (!output.pattern[0] || output.interval <= 0 || timing.loop_count % output.interval != 0)
        return;
    char name[WINDOW_SHOT_PATH_CHARS + 16];
    int width = 0, height = 0;
    // The read-back has to come before the present, after which SDL no longer guarantees the back
    // buffer's contents.
    SDL_GetRendererOutputSize(game_window()->renderer, &width, &height);
    if (!shot_sequence_name(name, sizeof name, output.pattern, (long)game_window()->frame) ||
        !screenshot_readback(name, width, height, nullptr, 0))
        fprintf(stderr, "cannot write %s\n", name);
}

void statistics_line(uint64_t now) {
    GameWindowState *w = game_window();
    PaceStats &s = timing.stats;
    // Dividing by the time really elapsed keeps the rates right when the line comes late: 63
    // frames in 1.05 s give 60.0. The caller waits for at least freq ticks, so secs is not zero.
    const double secs = (double)(now - s.start) / (double)timing.freq;
    w->nes_rate = s.frames / secs;
    w->screen_rate = s.presents / secs;
    fprintf(stderr, "[quarle fps] NES=%.1f FPS | pantalla=%.1f FPS\n", w->nes_rate,
            w->screen_rate);
    CompositorStats compositor;
    title_services()->compose_get_stats(&compositor);
    // The counters start again with each game.
    if (compositor.subframes_interpolated < timing.last_interpolated) timing.last_interpolated = 0;
    if (compositor.pairs_verified < timing.last_verified) timing.last_verified = 0;
    // The remembered values are unsigned, so without the resets above a restarted counter would
    // give a huge wrapped difference.
    w->interp_rate = (double)(compositor.subframes_interpolated - timing.last_interpolated) / secs;
    if (host_settings()->show_fps && s.timed_frames > 0) {
        const double ms = 1000.0 / (double)timing.freq;
        fprintf(stderr,
                "[quarle video] CPU=%.2f ms, dibujo=%.2f ms, swap=%.2f ms, %" PRIu64
                " pares, %.1f subcuadros interpolados/s\n",
                (double)s.cpu_time * ms / s.timed_frames,
                s.counted ? (double)s.draw_time * ms / s.counted : 0.0,
                s.counted ? (double)s.swap_time * ms / s.counted : 0.0,
                (uint64_t)(compositor.pairs_verified - timing.last_verified), w->interp_rate);
    }
    timing.last_interpolated = compositor.subframes_interpolated;
    timing.last_verified = compositor.pairs_verified;
    s = PaceStats{};
    s.start = now;
}

} // namespace

void set_present_output(const char *pattern, long interval) {
    // Null becomes the empty pattern, which turns the sequence off. The text is copied and cut to
    // the buffer, so the caller's string need not stay alive.
    snprintf(output.pattern, sizeof output.pattern, "%s", pattern ? pattern : "");
    output.interval = interval;
}

void present_timing_start(void) {
    GameWindowState *w = game_window();
    // This also drops the timer pointer, so an earlier timer must have gone through
    // present_timing_stop first.
    timing = Timing{};
    timing.freq = SDL_GetPerformanceFrequency();
    timing.period = pacing_period(timing.freq, hw_frame_period());
    SDL_RendererInfo info;
    // info is filled only when the query succeeds, so its name may be read only if this is true.
    const bool named = w->renderer && SDL_GetRendererInfo(w->renderer, &info) == 0;
    SDL_DisplayMode mode;
    SDL_zero(mode);
    const int display = w->window ? SDL_GetWindowDisplayIndex(w->window) : 0;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) mode.refresh_rate = 0;
    fprintf(stderr, "[quarle video] render=%s, monitor=%d Hz\n", named ? info.name : "unknown",
            mode.refresh_rate);
    timing.timer = frame_timer_create();
    timing.clock = {nullptr, clock_counter, timing.timer ? clock_timer_wait : nullptr, clock_delay,
                    timing.freq};
    fprintf(stderr,
            "[quarle fps] presentacion solicitada: %d FPS; logica NES sin modificar; "
            "interpolacion visual experimental\n",
            host_settings()->target_fps);
    timing.stats.start = SDL_GetPerformanceCounter();
}

void present_loop_start(void) {
    // The first deadline is now, so time spent between window start and the loop counts neither as
    // lateness nor in the benchmark.
    timing.next_due = SDL_GetPerformanceCounter();
    timing.bench_start = timing.next_due;
    timing.bench_frame = game_window()->frame;
}

void present_timing_stop(void) {
    frame_timer_destroy(timing.timer);
    timing.timer = nullptr;
}

uint64_t present_counter(void) {
    return SDL_GetPerformanceCounter();
}

void present_count_frame(void) {
    timing.stats.frames += 1;
}

void present_and_pace(bool menu_open, bool unfocused, bool selecting, bool fast,
                      uint64_t iteration_start) {
    GameWindowState *w = game_window();
    const HostSettings *s = host_settings();
    const WindowOptions *o = window_options();
    const PaceInputs in = {menu_open,     unfocused,     selecting, fast,
                           o->uncapped, s->target_fps, s->vsync != 0};
    // This one reading ends the CPU time, feeds the plan and starts the drawing time.
    const uint64_t now = SDL_GetPerformanceCounter();
    timing.timed = pacing_timed(&in);
    if (timing.timed) {
        timing.stats.cpu_time += now - iteration_start;
        timing.stats.timed_frames += 1;
    }
    const bool vsync = pacing_vsync_wanted(&in);
    // The flag follows only a switch that SDL accepted, so a refused one is tried again next time
    // and the plan sees the mode really in force.
    if (vsync != w->vsync_active && w->vsync_available &&
        SDL_RenderSetVSync(w->renderer, vsync ? 1 : 0) == 0)
        w->vsync_active = vsync;

    const PresentPlan plan = pacing_plan(&in, w->vsync_active, now, timing.next_due,
                                         timing.last_present, timing.period, w->frame);
    w->subframe_index = 0;
    w->subframes = plan.subframes;
    if (plan.render) {
        render_frame(menu_open);
        write_sequence_picture();
        present_now(now);
        // A width change waits for the picture after this one.
        present_apply_pending_width();
    }
    timing.loop_count += 1;
    if (o->exit_after >= 0 && (int64_t)w->frame >= o->exit_after) w->running = false;

    // Unpaced running pulls the deadline along, so normal speed resumes without a backlog. It also
    // returns before the statistics line, whose sums go on growing until a paced iteration.
    if (fast || o->uncapped) {
        timing.next_due = now;
        return;
    }
    // Adding to the old deadline instead of to now keeps lateness from piling up: due at 1000 with
    // period 166, the next is 1166 even if this iteration ran at 1010.
    timing.next_due += timing.period;
    // Sub-frames fill the time left in the period, so an iteration that has already overrun drops
    // them.
    if (plan.subframes > 1 && !selecting && !menu_open && !unfocused && !w->vsync_active &&
        SDL_GetPerformanceCounter() < timing.next_due)
        pacing_subframes(plan.subframes, timing.period, timing.next_due, now, &timing.stats,
                         &timing.clock, show_subframe, nullptr);
    // Later renders outside the sub-frame loop must count as a single whole picture again.
    w->subframes = 1;
    w->subframe_index = 0;
    const uint64_t counter = SDL_GetPerformanceCounter();
    if (counter - timing.stats.start >= timing.freq) statistics_line(counter);
    const bool fine = (s->target_fps == 120 || s->target_fps == 180) && !menu_open && !unfocused;
    timing.next_due = pacing_wait(timing.next_due, fine, &timing.clock);
}

void present_benchmark_line(bool audio_device, uint64_t produced, uint64_t queued) {
    const GameWindowState *w = game_window();
    const double seconds =
        (double)(SDL_GetPerformanceCounter() - timing.bench_start) / (double)timing.freq;
    const long frames = (long)(w->frame - timing.bench_frame);
    printf("window benchmark: ppu=%s frames=%ld seconds=%.6f fps=%.3f cycles=%llu "
           "native_cycles=%llu audio_device=%u audio_enabled=%u produced_samples=%llu "
           "queued_samples=%llu\n",
           ppu_implementation(), frames, seconds, seconds > 0 ? frames / seconds : 0.0,
           (unsigned long long)hw_cycles(), (unsigned long long)run_cycle_totals()->native,
           audio_device ? 1u : 0u, host_settings()->audio_enabled ? 1u : 0u,
           (unsigned long long)produced, (unsigned long long)queued);
    fflush(stdout);
}
