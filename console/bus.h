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
