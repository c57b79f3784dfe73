// What the AccuracyCoin code and the cartridge loader take from the rest of
// the machine: the clock block (its CPU RAM is what hw_cpu_ram gives, filled
// by the tests), the picture processor's position for the board traces and
// its nametable RAM for the boards that map it.
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/ppu.h"

HwState hw;

extern "C" {
uint8_t hw_prg_modified;
uint32_t cyc_trace_cycle;
}

uint8_t *hw_cpu_ram(void) {
    return hw.ram;
}
uint16_t ppu_scanline(void) {
    return 0;
}
uint16_t ppu_dot(void) {
    return 0;
}
uint8_t *ppu_ciram(void) {
    static uint8_t ciram[4096];
    return ciram;
}
