// Sunsoft FME-7 and 5B (board 69): a command / parameter register pair for
// 1 KB CHR and 8 KB PRG banks, a $6000 window onto ROM or RAM, a 16-bit
// CPU-cycle IRQ counter, and the 5B's sound: three square-wave channels with
// a shared envelope and a 17-bit noise generator.
#include "console/boards/fme7.h"

#include <math.h>

#include "console/boards/board.h"
#include "console/runtime_double.h"

namespace {

// Output level per 5-bit volume: 1.5 dB steps from 31 down, 0 and 1 silent.
double volume_table[32];
bool volume_table_built;

void build_volume_table(void) {
    if (volume_table_built) return;
    volume_table[0] = volume_table[1] = 0.0;
    for (int j = 2; j < 32; j++) volume_table[j] = pow(10.0, runtime_double((j - 31) * 1.5 / 20.0));
    volume_table_built = true;
}

Fme7Regs &fme7(void) {
    return cart.regs.fme7;
}

void fme7_update_banks(void) {
    const Fme7Regs &f = fme7();
    for (int page = 0; page < 8; page++) board_map_chr((uint16_t)(page * 0x400), 1, f.chr[page]);
    board_map_prg(0x8000, 8, f.prg[1] & 0x3F);
    board_map_prg(0xA000, 8, f.prg[2] & 0x3F);
    board_map_prg(0xC000, 8, f.prg[3] & 0x3F);
    board_map_prg(0xE000, 8, -1);
    cart.mirroring = board_mirroring_1023(f.mirror);
    cart.wram_offset = cart.wram_size ? ((f.prg[0] & 0x3Fu) * 8192u) % cart.wram_size : 0;
    // $6000 shows RAM (bit 6) and the RAM is enabled (bit 7).
    cart.wram_readable = cart.wram_writable = f.prg[0] >= 0xC0;
}

void fme7_parameter(uint8_t value) {
    Fme7Regs &f = fme7();
    const unsigned command = f.command & 15;
    switch (command) {
    case 8: f.prg[0] = value; break;
    case 9:
    case 10:
    case 11: f.prg[command - 8] = value; break;
    case 12: f.mirror = value & 3; break;
    case 13:
        f.irq_control = value;
        cart.regs.irq_out = 0;
        break;
    case 14: f.counter = (uint16_t)((f.counter & 0xFF00) | value); break;
    case 15: f.counter = (uint16_t)((f.counter & 0x00FF) | value << 8); break;
    default: f.chr[command] = value; break;
    }
    if (command <= 12) fme7_update_banks();
}

// One envelope period: a step along the ramp, or at its end the shape's
// choice (register 13: bit 3 continue, bit 2 attack, bit 1 alternate,
// bit 0 hold).
void envelope_step(Sunsoft5bRegs &s) {
    const uint8_t level = s.env_level & 31;
    if (s.env_attack && level < 31) {
        s.env_level = (uint8_t)(level + 1);
        return;
    }
    if (!s.env_attack && level > 0) {
        s.env_level = (uint8_t)(level - 1);
        return;
    }
    const uint8_t shape = s.regs[13];
    if (!(shape & 8)) {
        s.env_level = 0;
        s.env_hold = 1;
    } else if (shape & 1) {
        s.env_hold = 1;
        s.env_level = (s.env_attack != 0) == ((shape >> 1) & 1) ? 0 : 31;
    } else if (shape & 2) {
        s.env_attack ^= 1;
    } else {
        s.env_level = s.env_attack ? 0 : 31;
    }
}

// The counters compare with >= so that a count above its period (a loaded
// state's) ends at the next step instead of running round 65,536 times.
void sunsoft5b_step(void) {
    Sunsoft5bRegs &s = fme7().sound;
    if (++s.prescaler < 16) return;
    s.prescaler = 0;
    for (int n = 0; n < 3; n++) {
        uint32_t period = (uint32_t)(s.regs[2 * n + 1] & 15) << 8 | s.regs[2 * n];
        if (period == 0) period = 1;
        if (++s.tone_counter[n] >= period) {
            s.tone_counter[n] = 0;
            s.tone_bits ^= (uint8_t)(1u << n);
        }
    }
    uint32_t env_period = (uint32_t)s.regs[12] << 8 | s.regs[11];
    if (env_period == 0) env_period = 1;
    if (++s.env_counter >= env_period) {
        s.env_counter = 0;
        if (!s.env_hold) envelope_step(s);
    }
    s.noise_toggle ^= 1;
    if (s.noise_toggle) return;
    uint32_t noise_period = s.regs[6] & 31u;
    if (noise_period == 0) noise_period = 1;
    if (++s.noise_counter >= noise_period) {
        s.noise_counter = 0;
        const uint32_t v = s.lfsr & 0x1FFFF;
        s.lfsr = ((v ^ (v >> 3)) & 1) << 16 | v >> 1;
    }
}

} // namespace

void fme7_power_on(void) {
    fme7().sound.lfsr = 1;
    build_volume_table();
    fme7_update_banks();
}

void fme7_write(uint16_t address, uint8_t value) {
    Sunsoft5bRegs &s = fme7().sound;
    switch (address & 0xE000) {
    case 0x8000: fme7().command = value & 15; break;
    case 0xA000: fme7_parameter(value); break;
    case 0xC000: s.address = value; break;
    case 0xE000:
        if (s.address >= 16) break;
        s.regs[s.address] = value;
        if (s.address == 13) {
            s.env_attack = (value >> 2) & 1;
            s.env_level = s.env_attack ? 0 : 31;
            s.env_hold = 0;
            s.env_counter = 0;
        }
        break;
    default: break; // below $8000: the generic work-RAM rule
    }
}

bool fme7_cpu_read(uint16_t address, uint8_t *byte) {
    if (address < 0x6000 || address >= 0x8000) return false;
    const uint8_t window = fme7().prg[0];
    if (window & 0x40) return board_wram_read(address, byte);
    // PRG ROM: the bank wraps by the buffer, which is a power of two.
    const uint32_t offset = ((window & 0x3Fu) << 13) | (address & 0x1FFFu);
    *byte = cart.prg[offset & (cart.prg_pages * 4096u - 1)];
    return true;
}

void fme7_cpu_clock(void) {
    Fme7Regs &f = fme7();
    if (f.irq_control & 0x80) {
        if (f.counter == 0 && (f.irq_control & 1)) cart.regs.irq_out = 1;
        f.counter--;
    }
    sunsoft5b_step();
}

// Called every CPU cycle while sound is on: the channels that sound come
// out of the mixer bits as one mask.
double sunsoft5b_sample(void) {
    const Sunsoft5bRegs &s = fme7().sound;
    const unsigned mixer = s.regs[7];
    const unsigned noise = (s.lfsr & 1) ? 7u : mixer >> 3;
    const unsigned sounding = (mixer | s.tone_bits) & noise & 7u;
    if (!sounding) return 0.0;
    double sum = 0.0;
    for (int n = 0; n < 3; n++) {
        if (!(sounding >> n & 1)) continue;
        const uint8_t amplitude = s.regs[8 + n];
        const unsigned level = (amplitude & 0x10) ? s.env_level & 31u
                               : (amplitude & 15) ? (amplitude & 15u) * 2 + 1
                                                  : 0;
        sum += volume_table[level];
    }
    return sum * 0.1488;
}

void fme7_dump(FILE *out) {
    const Fme7Regs &f = fme7();
    const Sunsoft5bRegs &s = f.sound;
    fprintf(out,
            "cart.fme7.command %X\ncart.fme7.prg %02X %02X %02X %02X\ncart.fme7.mirror %u\n"
            "cart.fme7.irq_ctrl %02X\ncart.fme7.counter %04X\n",
            f.command, f.prg[0], f.prg[1], f.prg[2], f.prg[3], f.mirror, f.irq_control, f.counter);
    for (unsigned i = 0; i < 8; i++) fprintf(out, "cart.fme7.chr[%u] %02X\n", i, f.chr[i]);
    fprintf(out, "cart.5b.address %02X\ncart.5b.env %u up=%u hold=%u count=%u\ncart.5b.lfsr %05X\n",
            s.address, s.env_level, s.env_attack, s.env_hold, s.env_counter, s.lfsr);
    for (unsigned i = 0; i < 16; i++) fprintf(out, "cart.5b.reg%X %02X\n", i, s.regs[i]);
}
