// The master clock: 12 ticks per CPU cycle on NTSC, 16 on PAL. Each tick
// clocks, in a fixed order, the board's CPU-cycle hook, the NMI and IRQ
// samples, the picture processor's half-dot steps, the sound processor and
// the disk drive. The access of a CPU cycle sits after its last tick:
// hw_cycle_finish runs tick 0 of the next cycle, hw_cycle_start the rest.
#include <utility>

#include "console/apu.h"
#include "console/bus.h"
#include "console/cart.h"
#include "console/cpu.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "console/ppu.h"
#include "console/trace.h"

extern "C" {
uint32_t hw_dma_stalls;
}

namespace {

// What one master tick does, in the order it does it.
enum ClockEvent : uint8_t {
    BOARD_CLOCK = 1 << 0,          // mapper_cpu_clock, when the board asked for it
    NMI_SAMPLE = 1 << 1,           // the NMI input takes the picture processor's output
    IRQ_SAMPLE = 1 << 2,           // the IRQ input is formed
    PPU_FIRST_HALF = 1 << 3,       //
    PPU_SECOND_HALF = 1 << 4,      // NTSC: before the sound step
    SOUND_STEP = 1 << 5,           // apu_cycle, unless an extra scanline is running
    PPU_SECOND_HALF_LATE = 1 << 6, // PAL: after the sound step
    DISK_STEP = 1 << 7,            // mapper_end_of_cycle, on the disk system
};

constexpr int NTSC_TICKS = 12;
constexpr int PAL_TICKS = 16;
constexpr int PAL_PHASES = 5;

// NTSC: three dots per CPU cycle, a dot every 4 ticks, its halves 2 apart.
constexpr uint8_t ntsc_tick_events(int align, int t) {
    uint8_t e = 0;
    if (t == 0) e |= BOARD_CLOCK | SOUND_STEP;
    // The 6502 samples both interrupt inputs in the same clock phase. An IRQ
    // timed by the picture processor (the MMC3 counter's A12 rise) lands in
    // the same CPU cycle at every alignment only when it is sampled here.
    if (t == 4) e |= NMI_SAMPLE | IRQ_SAMPLE;
    if ((t + align) % 4 == 0) e |= PPU_FIRST_HALF;
    if ((t + align) % 4 == 2) e |= PPU_SECOND_HALF;
    if (t == NTSC_TICKS - 1) e |= DISK_STEP;
    return e;
}

// PAL: 3.2 dots per CPU cycle, a dot every 5 ticks, its second half 2.5
// ticks after the first (at the second tick after it, after the sound step).
constexpr uint8_t pal_tick_events(int phase, int t) {
    uint8_t e = 0;
    if (t == 0) e |= BOARD_CLOCK | SOUND_STEP;
    if (t == 6) e |= NMI_SAMPLE | IRQ_SAMPLE;
    if ((t + phase) % 5 == 0) e |= PPU_FIRST_HALF;
    if ((t + phase) % 5 == 2) e |= PPU_SECOND_HALF_LATE;
    if (t == PAL_TICKS - 1) e |= DISK_STEP;
    return e;
}

struct TickTables {
    uint8_t ntsc[4][NTSC_TICKS];
    uint8_t pal[PAL_PHASES][PAL_TICKS];
};

constexpr TickTables make_tick_tables() {
    TickTables tables{};
    for (int a = 0; a < 4; a++)
        for (int t = 0; t < NTSC_TICKS; t++) tables.ntsc[a][t] = ntsc_tick_events(a, t);
    for (int p = 0; p < PAL_PHASES; p++)
        for (int t = 0; t < PAL_TICKS; t++) tables.pal[p][t] = pal_tick_events(p, t);
    return tables;
}

constexpr TickTables tick_tables = make_tick_tables();

// Inlined everywhere: with a constant argument (the unrolled paths) every
// test folds away and only the calls of that tick remain.
[[gnu::always_inline]] inline void clock_tick(uint8_t e) {
    if ((e & BOARD_CLOCK) && cart.cycle_hook_on) mapper_cpu_clock();
    if (e & NMI_SAMPLE) cpu_set_nmi_line(ppu_nmi_output() ? 1 : 0);
    if (e & IRQ_SAMPLE) apu_irq_update();
    if (e & PPU_FIRST_HALF) ppu_dot_first_half();
    if (e & PPU_SECOND_HALF) ppu_dot_second_half();
    if ((e & SOUND_STEP) && !extra_scanlines.active) apu_cycle();
    if (e & PPU_SECOND_HALF_LATE) ppu_dot_second_half();
    if ((e & DISK_STEP) && cart.is_disk_system) mapper_end_of_cycle();
}

inline uint8_t tick_events(int t) {
    return region.pal ? tick_tables.pal[region.phase % PAL_PHASES][t]
                      : tick_tables.ntsc[hw.align & 3][t];
}

// The events of tick t in one row of a table (an NTSC alignment or a PAL
// phase), as a constant of the instantiation.
template <bool PAL, int ROW>
constexpr uint8_t row_events(int t) {
    return PAL ? tick_tables.pal[ROW][t] : tick_tables.ntsc[ROW][t];
}

// The ticks after the first of one cycle, unrolled for one row of a table.
template <bool PAL, int ROW, int... T>
inline void ticks_after_first(std::integer_sequence<int, T...>) {
    ((hw.tick = (uint8_t)(T + 1), clock_tick(row_events<PAL, ROW>(T + 1))), ...);
}

template <int A>
void ntsc_rest_of_cycle() {
    ticks_after_first<false, A>(std::make_integer_sequence<int, NTSC_TICKS - 1>{});
    hw.tick = NTSC_TICKS;
}

// The picture processor's halves of the ticks after the first, in two runs:
// those before the interrupt samples and those from them on (a sample comes
// first within its tick).
struct HalfRun {
    uint8_t count;
    bool first_half_first;
};
struct QuietRuns {
    HalfRun before, after;
    bool other_events; // a tick after the first holds a board clock or a sound step
};

constexpr QuietRuns quiet_runs(int align) {
    QuietRuns r{};
    int sample = 0;
    for (int t = 1; t < NTSC_TICKS; t++) {
        const uint8_t e = tick_tables.ntsc[align][t];
        if (e & (BOARD_CLOCK | SOUND_STEP | PPU_SECOND_HALF_LATE)) r.other_events = true;
        if (e & NMI_SAMPLE) sample = t;
    }
    for (int t = 1; t < NTSC_TICKS; t++) {
        const uint8_t e = tick_tables.ntsc[align][t];
        if (!(e & (PPU_FIRST_HALF | PPU_SECOND_HALF))) continue;
        HalfRun &run = t < sample ? r.before : r.after;
        if (run.count == 0) run.first_half_first = (e & PPU_FIRST_HALF) != 0;
        run.count++;
    }
    return r;
}

// The same ticks while the picture processor is quiet: nothing in them but
// its halves, the interrupt samples and the disk drive's step at the end, so
// its halves go in the two runs around the samples.
template <int A>
void ntsc_rest_of_quiet_cycle() {
    constexpr QuietRuns runs = quiet_runs(A);
    static_assert(!runs.other_events, "the ticks after the first hold no board clock or sound step");
    static_assert((tick_tables.ntsc[A][NTSC_TICKS - 1] & DISK_STEP) != 0, "the disk step ends it");
    constexpr HalfRun all = {(uint8_t)(runs.before.count + runs.after.count),
                             runs.before.count ? runs.before.first_half_first
                                               : runs.after.first_half_first};
    if (ppu_quiet_short_run(all.count, all.first_half_first)) {
        // Nothing the samples read moved.
        cpu_set_nmi_line(ppu_nmi_output() ? 1 : 0);
        apu_irq_update();
    } else {
        if (runs.before.count) ppu_quiet_halves(runs.before.count, runs.before.first_half_first);
        cpu_set_nmi_line(ppu_nmi_output() ? 1 : 0);
        apu_irq_update();
        if (runs.after.count) ppu_quiet_halves(runs.after.count, runs.after.first_half_first);
    }
    if (cart.is_disk_system) mapper_end_of_cycle();
    hw.tick = NTSC_TICKS;
}

template <int P>
void pal_rest_of_cycle() {
    ticks_after_first<true, P>(std::make_integer_sequence<int, PAL_TICKS - 1>{});
    hw.tick = PAL_TICKS;
}

// Runs the ticks left in the current CPU cycle: unrolled from the usual
// start (tick 1, right after hw_cycle_finish), else tick by tick. On PAL the
// clock phase then moves on: 16 ticks are one tick more than three dots, so
// each CPU cycle starts one tick later in the dot.
void run_rest_of_cycle() {
    if (!region.pal) {
        if (hw.tick == 1) {
            if (ppu_path == PPU_PATH_QUIET) {
                switch (hw.align & 3) {
                case 0: ntsc_rest_of_quiet_cycle<0>(); return;
                case 1: ntsc_rest_of_quiet_cycle<1>(); return;
                case 2: ntsc_rest_of_quiet_cycle<2>(); return;
                default: ntsc_rest_of_quiet_cycle<3>(); return;
                }
            }
            switch (hw.align & 3) {
            case 0: ntsc_rest_of_cycle<0>(); return;
            case 1: ntsc_rest_of_cycle<1>(); return;
            case 2: ntsc_rest_of_cycle<2>(); return;
            default: ntsc_rest_of_cycle<3>(); return;
            }
        }
        const uint8_t *events = tick_tables.ntsc[hw.align & 3];
        for (; hw.tick < NTSC_TICKS; hw.tick++) clock_tick(events[hw.tick]);
        return;
    }
    if (hw.tick == 1) {
        switch (region.phase % PAL_PHASES) {
        case 0: pal_rest_of_cycle<0>(); break;
        case 1: pal_rest_of_cycle<1>(); break;
        case 2: pal_rest_of_cycle<2>(); break;
        case 3: pal_rest_of_cycle<3>(); break;
        default: pal_rest_of_cycle<4>(); break;
        }
    } else {
        const uint8_t *events = tick_tables.pal[region.phase % PAL_PHASES];
        for (; hw.tick < PAL_TICKS; hw.tick++) clock_tick(events[hw.tick]);
    }
    region.phase = (uint8_t)((region.phase + 1) % PAL_PHASES);
}

// Tick 0 of an NTSC cycle while the picture processor is quiet: the board's
// clock, the half at even alignments and the sound step, as clock_tick has them.
static_assert(tick_tables.ntsc[0][0] == (BOARD_CLOCK | PPU_FIRST_HALF | SOUND_STEP) &&
                  tick_tables.ntsc[1][0] == (BOARD_CLOCK | SOUND_STEP) &&
                  tick_tables.ntsc[2][0] == (BOARD_CLOCK | PPU_SECOND_HALF | SOUND_STEP) &&
                  tick_tables.ntsc[3][0] == (BOARD_CLOCK | SOUND_STEP),
              "tick 0 holds the board clock, the sound step and a half at even alignments");
inline void ntsc_quiet_first_tick() {
    const unsigned align = hw.align & 3;
    if (cart.cycle_hook_on) mapper_cpu_clock();
    if (!(align & 1)) ppu_quiet_halves(1, align == 0);
    if (!extra_scanlines.active) apu_cycle();
}

// The end of a CPU cycle, also of one stolen by DMA: the DMA unit's
// bookkeeping, the traced cycle, the cycle count and the next cycle's first
// tick. The bookkeeping ends an implicit abort once a cycle has passed with
// its fetch pending; it sits here, before the sound step of tick 0, and
// nowhere between that step and the next DMA check, so an abort the step
// raises can halt the cycle that follows (for one stolen cycle, or not at
// all when that cycle writes).
inline void end_cycle(uint8_t last) {
    dmc_abort_settle();
    if (cyc_trace_enabled) trace_bus_cycle(last, hw.data_bus);
    hw.cycles += 1;
    if (!region.pal && hw.tick == 0) {
        if (ppu_path == PPU_PATH_QUIET) {
            ntsc_quiet_first_tick();
        } else {
            switch (hw.align & 3) {
            case 0: clock_tick(tick_tables.ntsc[0][0]); break;
            case 1: clock_tick(tick_tables.ntsc[1][0]); break;
            case 2: clock_tick(tick_tables.ntsc[2][0]); break;
            default: clock_tick(tick_tables.ntsc[3][0]); break;
            }
        }
    } else if (hw.tick < hw_ticks_per_cycle()) {
        clock_tick(tick_events(hw.tick));
    }
    hw.tick += 1;
}

} // namespace

int hw_ticks_per_cycle(void) {
    return region.pal ? PAL_TICKS : NTSC_TICKS;
}

extern "C" void hw_cycle_start(uint16_t address, HwCycleKind kind) {
    hw.cpu_addr = address;
    hw_dma_stalls = 0;
    hw.cpu_reading = (kind == HW_CYCLE_READ || kind == HW_CYCLE_OPCODE) ? 1 : 0;
    // The 2A07 lets DMA halt the CPU only on an opcode fetch.
    const bool dma_may_halt = !region.pal || kind == HW_CYCLE_OPCODE;
    for (;;) {
        run_rest_of_cycle();
        hw.tick = 0;
        if (!dma_may_halt || !dma_halt_wanted()) return;
        dma_cycle();
        end_cycle(0);
        hw_dma_stalls += 1;
    }
}

extern "C" void hw_cycle_finish(uint8_t last) {
    end_cycle(last);
}

void hw_advance_ticks(int n) {
    if (region.pal && n == 7) n = 9;
    // Never past the cycle's end: the ticks of the next cycle belong to it.
    const int end = hw_ticks_per_cycle();
    for (; n > 0 && hw.tick < end; n--, hw.tick++) clock_tick(tick_events(hw.tick));
}

void hw_clock_power_on_tick(void) {
    if (region.pal ? region.phase == 2 : hw.align == 2) ppu_dot_second_half();
    apu_cycle();
    hw.tick = 1;
}
