// The CPU bus and master clock: the console-internal entries. The exported
// cycle pair and accessors are declared in host_interface.h.
#pragma once

#include <stdint.h>

// Runs n master ticks inside the current CPU cycle without an access (the
// picture processor's register accesses use it; on PAL 7 becomes 9).
void hw_advance_ticks(int n);
// The DMA unit's write path: routed exactly like a CPU write.
void hw_bus_write_dma(uint16_t address, uint8_t value);
// Called by the picture processor for each output pixel while a Zapper is on.
void zapper_light_sample(int x, int line, uint16_t value);

// Master ticks per CPU cycle in the region in force: 12 NTSC, 16 PAL.
int hw_ticks_per_cycle(void);
// The first master tick after power-on (tick 0 without the board clock).
void hw_clock_power_on_tick(void);

// ---- RAM write watch -------------------------------------------------------
// One mark per row of the RAM-view index (console/ram_views.h). A store to a
// watched CPU RAM byte that changes its value calls the watch callback (its
// row, the RAM offset 0-$7FF, and the new value) before the byte is written;
// the disk system's board does the same for the rows of its RAM.
typedef void (*HwRamWatchCallback)(uint16_t row, uint8_t value);
void hw_ram_watch_clear(void);
// Rows past the index are ignored.
void hw_ram_watch_set(uint32_t row, bool watched);
bool hw_ram_watched(uint32_t row);
// Null restores the callback that does nothing.
void hw_ram_watch_callback(HwRamWatchCallback callback);
