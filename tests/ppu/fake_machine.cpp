/*
 * Drives the picture processor from a master-tick counter and records the board calls it makes.
 * The CPU helpers run the ticks left in a cycle, do the register access, then run the first tick
 * of the next cycle; fake_tick turns tick numbers into dot halves. State is global and shared with
 * the code under test, so fake_power_on must come first in a test. It leaves fake_chr, fake_ticks
 * and hw_observe_line as they were.
 */
#include "tests/ppu/fake_machine.h"

#include <string.h>

#include "console/bus.h"
#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "console/ppu.h"

HwState hw;
RegionState region;
ExtraScanlineState extra_scanlines;
ZapperState zapper;
CartState cart;
extern "C" {
uint8_t hw_frame_done;
uint8_t hw_frame_end_hit;
uint8_t hw_observe_hit;
int32_t hw_observe_line = -1;
}

FakeBoardCounts fake_counts;
uint8_t fake_chr[8192];

// Multiplying before the XOR makes order count: a then b gives a different hash from b then a. The
// hooks' tags, such as 0x10000, sit above 16-bit arguments to keep the kinds apart.
static inline void note_call(uint64_t v) {
    fake_counts.call_hash = fake_counts.call_hash * 1099511628211ull ^ v;
}

uint8_t mapper_chr_read(uint16_t address, uint16_t vbus) {
    fake_counts.chr_reads++;
    note_call(0x10000u | address);
    note_call(vbus);
    // The mask keeps the index inside the 8 KB: 0x2123 reads entry 0x0123.
    return fake_chr[address & 0x1FFF];
}
void mapper_ppu_bus_watch(uint16_t address) {
    fake_counts.bus_watches++;
    note_call(0x20000u | address);
}
void mapper_fetch_commit(int flag) {
    fake_counts.fetch_commits++;
    note_call(0x30000u | (uint32_t)flag);
}
// Every call is counted here, so none may be skipped.
bool mapper_takes_fetch_commit(void) { return true; }
void mapper_ppudata_read(void) {
    fake_counts.ppudata_reads++;
    note_call(0x40000u);
}
// The constant answers here and in the nametable hooks below leave no trace in fake_counts.
uint32_t mapper_ciram_a10(uint16_t) { return 0; }
bool mapper_nt_read(uint16_t, int, uint8_t *, uint16_t) { return false; }
bool mapper_nt_write(uint16_t, uint8_t) { return false; }
void mapper_read_strobe(uint8_t rd) {
    fake_counts.read_strobes++;
    note_call(0x50000u | rd);
}
uint32_t mmc5_chr_address(uint16_t address) { return address; }
void zapper_light_sample(int x, int line, uint16_t value) {
    fake_counts.light_samples++;
    note_call((uint64_t)x << 32 | (uint64_t)line << 16 | value);
}

static int ticks_per_cycle(void) { return region.pal ? 16 : 12; }

uint64_t fake_ticks;

void fake_tick(void) {
    fake_ticks++;
    const unsigned t = hw.tick;
    if (region.pal) {
        // A PAL cycle has 16 ticks and a dot 5, so each cycle ends one tick further into a dot;
        // cycle_start moves the phase on by one to match. On NTSC 12 divides by 4 and the
        // alignment stays fixed.
        const unsigned k = (t + region.phase) % 5;
        if (k == 0) ppu_dot_first_half();
        if (k == 2) ppu_dot_second_half();
    } else {
        const unsigned k = (t + hw.align) % 4;
        if (k == 0) ppu_dot_first_half();
        if (k == 2) ppu_dot_second_half();
    }
    hw.tick++;
}

// Ticks spent here count towards the cycle: after an advance of 7 on NTSC and cycle_finish,
// hw.tick is 8 and the next cycle_start runs 4.
void hw_advance_ticks(int n) {
    if (region.pal && n == 7) n = 9;
    for (int i = 0; i < n; i++) fake_tick();
}

static void cycle_start(void) {
    while (hw.tick < ticks_per_cycle()) fake_tick();
    if (region.pal) region.phase = (uint8_t)((region.phase + 1) % 5);
    hw.tick = 0;
}

static void cycle_finish(uint8_t bus) {
    hw.data_bus = bus;
    hw.cycles++;
    fake_tick();
}

uint8_t fake_cpu_read(uint16_t address) {
    cycle_start();
    const uint8_t value = ppu_register_read(address);
    cycle_finish(value);
    return value;
}

void fake_cpu_write(uint16_t address, uint8_t value) {
    cycle_start();
    ppu_register_write(address, value);
    cycle_finish(value);
}

void fake_cpu_idle(uint32_t cycles) {
    for (uint32_t i = 0; i < cycles; i++) {
        cycle_start();
        cycle_finish(hw.data_bus);
    }
}

// Moves by whole cycles, three dots each on NTSC, so it can stop past the dot. It returns at once
// if already there.
void fake_run_to(uint16_t line, uint16_t dot) {
    while (!(ppu_scanline() == line && ppu_dot() >= dot)) fake_cpu_idle(1);
}

void fake_run_frame(void) {
    hw_frame_done = 0;
    while (!hw_frame_done) fake_cpu_idle(1);
}

void fake_power_on(uint32_t seed, bool pal) {
    memset(&hw, 0, sizeof hw);
    memset(&extra_scanlines, 0, sizeof extra_scanlines);
    memset(&zapper, 0, sizeof zapper);
    zapper.aim_x = zapper.aim_y = -1;
    memset(&fake_counts, 0, sizeof fake_counts);
    region.pal = pal;
    region.phase = pal ? (uint8_t)(seed % 5) : 0;
    hw.align = (uint8_t)(seed & 3);

    memset(&cart, 0, sizeof cart);
    cart.chr = fake_chr;
    cart.chr_size = sizeof fake_chr;
    cart.chr_pages = 8;
    cart.chr_is_ram = 1;
    cart.chr_ram_size = sizeof fake_chr;
    for (int i = 0; i < 8; i++) {
        cart.chr_map[i] = (uint32_t)i * 1024;
        cart.chr_writable[i] = 1;
    }
    cart.mirroring = MIRROR_VERTICAL;

    hw_frame_done = hw_frame_end_hit = hw_observe_hit = 0;
    ppu_power_on();
    // Does tick 0 by hand: a table index of 2 there means a second half is due. hw.tick then
    // starts at 1, as cycle_finish leaves it.
    if (pal ? region.phase == 2 : hw.align == 2) ppu_dot_second_half();
    hw.tick = 1;
}
