// The picture processor stood in for: it counts dots, ends a frame after
// fake.frame_dots first halves, answers register accesses with fixed values
// and logs the master clock's half-dot calls. The colour table is a grey ramp.
#include <string.h>

#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/palette.h"
#include "console/ppu.h"
#include "console/trace.h"
#include "tests/bus/fakes.h"

static uint16_t frame[256 * 240];
static uint8_t oam[256], palette_ram[32], ciram[4096];

void ppu_power_on(void) {
    fake.dots = 0;
    fake.dot_in_frame = 0;
}
void ppu_dot_first_half(void) {
    fake_note('1');
    fake.dots++;
    if (zapper.port) zapper.dot_counter++;
    if (fake.frame_dots == 0) return;
    fake.dot_in_frame++;
    if (hw_observe_line >= 0 && fake.dot_in_frame == (uint32_t)hw_observe_line * 341) {
        hw_observe_hit = 1;
        hw_frame_done = 1;
    }
    if (fake.dot_in_frame >= fake.frame_dots) {
        fake.dot_in_frame = 0;
        hw_frame_end_hit = 1;
        hw_frame_done = 1;
    }
}
void ppu_dot_second_half(void) {
    fake_note('2');
}
// The fake never takes a quiet form, so the master clock steps its halves
// one by one.
uint8_t ppu_path;
void ppu_quiet_halves(unsigned halves, bool first_half_first) {
    for (unsigned i = 0; i < halves; i++) {
        if ((i % 2 == 0) == first_half_first) {
            ppu_dot_first_half();
        } else {
            ppu_dot_second_half();
        }
    }
}
bool ppu_quiet_short_run(unsigned, bool) { return false; }
uint8_t ppu_register_read(uint16_t) {
    fake.ppu_reads++;
    return fake.ppu_read_value;
}
void ppu_register_write(uint16_t address, uint8_t value) {
    fake.ppu_writes++;
    fake.last_ppu_write_address = address;
    fake.last_ppu_write_value = value;
    fake.bus_at_ppu_write = hw.data_bus;
    if (address == 0x2004 && fake.oam_writes < 256) fake.oam_bytes[fake.oam_writes++] = value;
}
void ppu_dump_state(FILE *out) {
    fprintf(out, "ppu.dots %llu\n", (unsigned long long)fake.dots);
}
uint64_t ppu_state_hash(uint64_t seed) {
    return hash_combine(seed, fake.dots);
}
bool ppu_nmi_output(void) {
    return fake.nmi_output;
}
uint16_t ppu_dot(void) {
    return (uint16_t)(fake.dot_in_frame % 341);
}
uint16_t ppu_scanline(void) {
    return (uint16_t)(fake.dot_in_frame / 341);
}
uint16_t *ppu_frame(void) {
    return frame;
}
uint8_t *ppu_oam(void) {
    return oam;
}
uint8_t *ppu_palette_ram(void) {
    return palette_ram;
}
uint8_t *ppu_ciram(void) {
    return ciram;
}

uint32_t nes_palette[512];
// Colour n is grey level n * 4 (so colours 0x40 and up are bright enough
// for the Zapper).
void nes_palette_build(void) {
    for (uint32_t i = 0; i < 512; i++) {
        const uint32_t level = (i * 4) & 0xFF;
        nes_palette[i] = 0xFF000000u | level << 16 | level << 8 | level;
    }
}
