// A stand-in for the rest of the console, so the picture processor can be
// tested on its own: the master clock's tick table for the half-dot steps, a
// CPU cycle with its access after the last tick, a flat 8 KB of CHR RAM and
// board hooks that do nothing but count.
#pragma once

#include <stdint.h>

struct FakeBoardCounts {
    uint64_t chr_reads, bus_watches, fetch_commits, ppudata_reads, read_strobes;
    uint64_t light_samples;
    uint64_t call_hash; // the order and arguments of every hook call
};
extern FakeBoardCounts fake_counts;
extern uint8_t fake_chr[8192];

// Power-on as the machine does it: the seed gives the alignment (NTSC) or
// the clock phase (PAL); the first master tick runs at once.
void fake_power_on(uint32_t seed, bool pal);
// One master tick (the picture processor's share of it), and their count.
void fake_tick(void);
extern uint64_t fake_ticks;
// Whole CPU cycles: the ticks up to the access, the access, the first tick
// of the next cycle.
uint8_t fake_cpu_read(uint16_t address);
void fake_cpu_write(uint16_t address, uint8_t value);
void fake_cpu_idle(uint32_t cycles);
// Idle cycles until the picture processor reaches (line, dot) or passes it.
void fake_run_to(uint16_t line, uint16_t dot);
// One whole frame of idle cycles (until hw_frame_done).
void fake_run_frame(void);
