// The cartridge and its board stood in for: a 32 KB NROM-like image, a
// board that can be told to drive reads, and the master clock's board calls
// logged.
#include <string.h>

#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "console/trace.h"
#include "tests/bus/fakes.h"

CartState cart;
static uint8_t prg_rom[32768];
static uint8_t chr_ram[8192];

// A null program leaves the image full of NOPs (0xEA). A given program must fit in 32768 bytes.
// The reset vector is written after the copy, so it wins over program bytes at those two offsets:
// 0x7FFC and 0x7FFD hold 00 80, which is $8000. The prg_map entries stay zero until
// mapper_power_on fills them.
void fake_cartridge(const uint8_t *program, uint32_t length) {
    memset(&cart, 0, sizeof cart);
    memset(prg_rom, 0xEA, sizeof prg_rom);
    if (program) memcpy(prg_rom, program, length);
    prg_rom[0x7FFC] = 0x00;
    prg_rom[0x7FFD] = 0x80;
    memset(chr_ram, 0, sizeof chr_ram);
    cart.prg = prg_rom;
    cart.prg_size = sizeof prg_rom;
    cart.prg_pages = 8;
    cart.chr = chr_ram;
    cart.chr_size = sizeof chr_ram;
    cart.chr_is_ram = 1;
    cart.chr_ram_size = sizeof chr_ram;
    cart.chr_pages = 8;
}

void mapper_power_on(void) {
    // Slot i covers 4 KB from $8000 + i * 4096 and holds a byte offset into prg, so slot 3 ($B000)
    // starts at 0x3000.
    for (uint32_t i = 0; i < 8; i++) cart.prg_map[i] = i * 4096;
}
bool mapper_cpu_read(uint16_t, uint8_t *byte) {
    if (!fake.board_drives) return false;
    *byte = fake.board_value;
    return true;
}
void mapper_cpu_write(uint16_t, uint8_t) {
    fake.board_writes++;
}
void mapper_prg_read_observe(uint16_t, uint8_t) {
    fake.rom_observes++;
}
void mapper_cpu_clock(void) {
    fake_note('B');
}
void mapper_end_of_cycle(void) {
    fake_note('D');
}
bool mapper_irq_line(void) {
    return false;
}
double mapper_audio_sample(void) {
    return 0.0;
}
bool board_has_sound_chip(void) {
    return false;
}
bool board_has_expansion_audio(void) {
    return false;
}
void cart_dump(FILE *out) {
    fprintf(out, "cart.mapper %u\n", cart.mapper);
}
uint64_t cart_hash(uint64_t seed) {
    return hash_combine(seed, cart.mapper);
}

static uint8_t save_span[16];
SaveRegionLayout cart_save_layout(int region_index) {
    SaveRegionLayout layout;
    memset(&layout, 0, sizeof layout);
    // The 16 bytes are split 10 and 6, so callers must walk more than one span. Other regions keep
    // zero lengths and so have size 0.
    if (region_index == 0) {
        layout.span[0] = save_span;
        layout.length[0] = 10;
        layout.span[1] = save_span + 10;
        layout.length[1] = 6;
    }
    return layout;
}

void cart_save_overlay(int, uint8_t *, uint32_t) {}

// The generic work-RAM window.
bool cart_wram_peek(uint16_t address, uint8_t *byte) {
    // The size test also guards the modulo below, which would otherwise divide by zero.
    if (address < 0x6000 || address >= 0x8000 || !cart.wram_present || !cart.wram_size) return false;
    *byte = cart.cart_ram[((address & 0x1FFFu) + cart.wram_offset) % cart.wram_size];
    return true;
}

extern "C" bool hw_prg_is_rom(uint16_t address) {
    // The range test comes first because the slot index keeps just three bits: $C123 gives slot 4,
    // but so would $4123.
    return address >= 0x8000 &&
           !(cart.prg_map[(address >> 12) & 7] & (PRG_MAP_RAM | PRG_MAP_UNMAPPED));
}
extern "C" bool hw_prg_is_stable(uint16_t) {
    return true;
}
