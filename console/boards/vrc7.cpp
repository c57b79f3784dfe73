// Konami VRC7 (board 85): three 8 KB PRG banks, eight 1 KB CHR pages, the
// VRC IRQ counter, and the FM sound chip behind a register address / data
// port. The FM core is a heap object made at every power-on of this board;
// its inner state never travels in a state, so after a load it is rebuilt
// from the register copy the cartridge record keeps.
#include "console/boards/vrc7.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/boards/board.h"
#include "console/boards/vrc.h"
#include "console/mapper.h"
#include "console/vrc7_fm.h"

namespace {

Vrc7SoundCore *fm_core;

// The FM chip runs from a 3.58 MHz crystal and gives a sample every 72 of its
// clocks; the sample clock below takes one every 36.0001 CPU cycles.
constexpr uint32_t FM_CLOCK = 3579545, FM_RATE = 49716;
constexpr uint64_t FM_PHASE_STEP = 39374995, FM_PHASE_BACK = 1378125005;
// Channels 6-8 and the rhythm voices, which the board does not have.
constexpr uint32_t FM_MASK = 16320;

Vrc7Regs &vrc7(void) {
    return cart.regs.vrc7;
}

// The register-select line: A3 on submapper 1, A4 on submapper 2, either
// elsewhere.
bool line_high(uint16_t address) {
    switch (cart.header.submapper) {
    case 1: return address & 0x08;
    case 2: return address & 0x10;
    default: return address & 0x18;
    }
}

// The registers the chip has: the user patch, the test register and the
// three rows of channels 0-5.
bool register_exists(unsigned reg) {
    return reg <= 0x07 || reg == 0x0F || (reg >= 0x10 && reg <= 0x15) ||
           (reg >= 0x20 && reg <= 0x25) || (reg >= 0x30 && reg <= 0x35);
}

void core_setup(void) {
    vrc7_core_reset(fm_core);
    vrc7_core_set_chip_type(fm_core, 1);
    vrc7_core_reset_patches(fm_core, 1);
    vrc7_core_set_mask(fm_core, FM_MASK);
}

void vrc7_sound_reset(void) {
    if (!fm_core) return;
    core_setup();
    Vrc7Regs &v = vrc7();
    memset(v.regs, 0, sizeof v.regs);
    v.address = 0;
    v.phase = 0;
    v.output = 0;
}

void vrc7_update_banks(void) {
    const CartRegs &r = cart.regs;
    board_map_prg(0x8000, 8, r.reg[0] & 0x3F);
    board_map_prg(0xA000, 8, r.reg[1] & 0x3F);
    board_map_prg(0xC000, 8, r.reg[2] & 0x3F);
    board_map_prg(0xE000, 8, -1);
    for (int page = 0; page < 8; page++)
        board_map_chr((uint16_t)(page * 0x400), 1, r.vrc_chr[page]);
    cart.mirroring = board_mirroring_1023(r.ctrl & 3);
    cart.wram_readable = cart.wram_writable = cart.wram_present && (r.ctrl & 0x80);
}

void fm_data_write(uint8_t value) {
    Vrc7Regs &v = vrc7();
    if (cart.regs.ctrl & 0x40) return; // the sound part is held in reset
    if (!register_exists(v.address)) return;
    v.regs[v.address] = value;
    if (fm_core) vrc7_core_write(fm_core, v.address, value);
}

void fm_sample(void) {
    Vrc7Regs &v = vrc7();
    const bool held = cart.regs.ctrl & 0x40;
    if (held) vrc7_core_clear_output(fm_core);
    const int16_t sample = vrc7_core_calc(fm_core);
    v.output = (held || (v.regs[0x0F] & 4)) ? 0 : sample;
}

} // namespace

void vrc7_sound_power_on(void) {
    vrc7_core_delete(fm_core);
    fm_core = nullptr;
    if (cart.mapper != 85) return;
    fm_core = vrc7_core_new(FM_CLOCK, FM_RATE);
    if (!fm_core) {
        fputs("Unable to allocate VRC7 sound core\n", stderr);
        exit(1);
    }
    vrc7_sound_reset();
}

void vrc7_power_on(void) {
    cart.regs.irq_prescaler = 341;
    vrc7_update_banks();
}

void vrc7_write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return; // work RAM follows the generic rule
    CartRegs &r = cart.regs;
    const bool high = line_high(address);
    const unsigned top = address >> 12;
    if (address & 0x20) {
        if (top == 9 && high) fm_data_write(value);
        return;
    }
    switch (top) {
    case 0x8: r.reg[high ? 1 : 0] = value & 0x3F; break;
    case 0x9:
        if (high) {
            vrc7().address = value;
            return;
        }
        r.reg[2] = value & 0x3F;
        break;
    case 0xA:
    case 0xB:
    case 0xC:
    case 0xD: r.vrc_chr[(top - 0xA) * 2 + high] = value; break;
    case 0xE:
        if (high) {
            r.irq_latch = value;
            return;
        } else {
            const bool rise = (value & 0x40) && !(r.ctrl & 0x40);
            r.ctrl = value;
            if (rise) vrc7_sound_reset();
        }
        break;
    default: // $F000
        if (high)
            vrc_irq_acknowledge();
        else
            vrc_irq_control(value);
        return;
    }
    vrc7_update_banks();
}

void vrc7_cpu_clock(void) {
    vrc_irq_clock();
    if (!fm_core || cart.header.submapper == 1) return; // VRC7b has no sound
    Vrc7Regs &v = vrc7();
    const uint64_t next = v.phase + FM_PHASE_STEP;
    if (next <= VRC7_PHASE_LIMIT) {
        v.phase = next;
        return;
    }
    v.phase -= FM_PHASE_BACK;
    fm_sample();
}

double vrc7_audio_sample(void) {
    return -vrc7().output / 32768.0;
}

void vrc7_after_state_load(void) {
    if (cart.mapper != 85 || !fm_core) return;
    const Vrc7Regs &v = vrc7();
    core_setup();
    for (unsigned reg = 0; reg < 64; reg++)
        if (register_exists(reg)) vrc7_core_write(fm_core, reg, v.regs[reg]);
}

void vrc7_dump(FILE *out) {
    const Vrc7Regs &v = vrc7();
    fprintf(out, "cart.vrc7.address %02X\ncart.vrc7.phase %llu\ncart.vrc7.output %d\n", v.address,
            (unsigned long long)v.phase, v.output);
    for (unsigned i = 0; i < 64; i++) fprintf(out, "cart.vrc7.reg%02X %02X\n", i, v.regs[i]);
}

uint64_t vrc7_hash(uint64_t h) {
    return fm_core ? vrc7_core_hash(fm_core, h) : h;
}
