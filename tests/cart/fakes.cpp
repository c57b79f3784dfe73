// What the cartridge code takes from the rest of the machine, as plain
// records the tests set by hand: the clock block (CPU cycle count, open bus),
// the picture processor's position for the MMC3 trace line and its nametable
// RAM (which MMC5 maps itself).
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

uint8_t fake_ciram[4096];

uint8_t *ppu_ciram(void) {
    return fake_ciram;
}
