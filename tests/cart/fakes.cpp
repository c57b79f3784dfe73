// What the cartridge code takes from the rest of the machine, as plain
// records the tests set by hand: the clock block (CPU cycle count, open bus)
// and the picture processor's position for the MMC3 trace line.
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/ppu.h"

HwState hw;

extern "C" {
uint8_t hw_prg_modified;
uint32_t cyc_trace_cycle;
}

uint16_t ppu_scanline(void) {
    return 0;
}
uint16_t ppu_dot(void) {
    return 0;
}
