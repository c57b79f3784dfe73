// Namco 163 (board 19) and Namco 175 / 340 (board 210): 8 KB PRG and 1 KB
// CHR banks from one register layout. The 163 adds nametables from CHR ROM
// or CIRAM, CIRAM windows in pattern space, 128 bytes of internal RAM behind
// an auto-incrementing port, a 15-bit CPU-cycle IRQ counter, work-RAM write
// protection and up to eight wavetable channels that live in the internal
// RAM and are updated one at a time.
#include "console/boards/namco163.h"

#include <math.h>

#include "console/boards/board.h"
#include "console/runtime_double.h"

namespace {

// The sound level of the board's submapper (the resistor on the cartridge),
// set at power-on; 0 for the boards that have no sound output.
double n163_gain;

N163Regs &n163(void) {
    return cart.regs.n163;
}

void n163_update_banks(void) {
    N163Regs &n = n163();
    const bool is_163 = cart.mapper == 19;
    cart.chr_ciram_mask = 0;
    for (int page = 0; page < 8; page++) {
        const uint8_t value = n.regs[page];
        // $E800 bits 6 and 7 keep the lower and upper pattern halves on ROM.
        const bool rom_locked = n.regs[13] & (page < 4 ? 0x40 : 0x80);
        if (is_163 && value >= 0xE0 && !rom_locked) {
            cart.chr_map[page] = (value & 1u) * 1024u;
            cart.chr_writable[page] = 1;
            cart.chr_ciram_mask |= (uint8_t)(1u << page);
        } else {
            board_map_chr((uint16_t)(page * 0x400), 1, value);
            cart.chr_writable[page] = cart.chr_is_ram;
        }
    }
    board_map_prg(0x8000, 8, n.regs[12] & 0x3F);
    board_map_prg(0xA000, 8, n.regs[13] & 0x3F);
    board_map_prg(0xC000, 8, n.regs[14] & 0x3F);
    board_map_prg(0xE000, 8, -1);
    if (cart.mapper == 210 && cart.header.submapper == 2) {
        static const uint8_t modes[4] = {MIRROR_ONE_LOW, MIRROR_VERTICAL, MIRROR_ONE_HIGH,
                                         MIRROR_HORIZONTAL};
        cart.mirroring = modes[n.regs[12] >> 6];
    }
    if (is_163) {
        // Writes take their own path, past the $F800 protection.
        cart.wram_readable = cart.wram_present;
        cart.wram_writable = 0;
    } else {
        cart.wram_readable = cart.wram_writable = cart.wram_present && (n.ram_enable & 1);
    }
}

void n163_port_step(N163Regs &n) {
    n.port_address &= 0x7F;
    if (n.auto_increment && n.port_address < 127) n.port_address++;
}

// One channel's update: its phase advances by its frequency, wrapping at its
// wave length, and the output takes the wave's nibble there.
void n163_update_channel(unsigned c) {
    uint8_t *ram = cart.exram;
    uint8_t *reg = ram + 0x40 + 8 * c;
    const uint32_t frequency = reg[0] | (uint32_t)reg[2] << 8 | (uint32_t)(reg[4] & 3) << 16;
    const uint32_t length = (256u - (reg[4] & 0xFCu)) << 16;
    uint32_t phase = reg[1] | (uint32_t)reg[3] << 8 | (uint32_t)reg[5] << 16;
    phase = (phase + frequency) % length;
    reg[1] = (uint8_t)phase;
    reg[3] = (uint8_t)(phase >> 8);
    reg[5] = (uint8_t)(phase >> 16);
    // The chip addresses 256 nibbles: a wave that runs past the end of its
    // RAM continues at the start, never in the memory behind it.
    const uint8_t index = (uint8_t)((phase >> 16) + reg[6]);
    const uint8_t byte = ram[index >> 1];
    const int sample = (index & 1) ? byte >> 4 : byte & 15;
    n163().output = (int16_t)((sample - 8) * (reg[7] & 15));
}

double submapper_gain(uint8_t submapper) {
    double db;
    switch (submapper) {
    case 0:
    case 1:
    case 3: db = 12.0; break;
    case 4: db = 16.5; break;
    case 5: db = 18.75; break;
    default: return 0.0; // submapper 2 has no sound output
    }
    return pow(10.0, runtime_double(db / 20.0)) * 0.1488 / 225.0;
}

} // namespace

void n163_power_on(void) {
    n163().channel = 7;
    n163_gain = cart.mapper == 19 ? submapper_gain(cart.header.submapper) : 0.0;
    n163_update_banks();
}

void n163_write(uint16_t address, uint8_t value) {
    N163Regs &n = n163();
    CartRegs &r = cart.regs;
    if (address >= 0x8000) {
        const unsigned index = (address >> 11) & 15;
        if (index >= 8 && index <= 11) {
            if (cart.mapper == 19)
                n.regs[index] = value;
            else if (cart.header.submapper == 1 && index == 8)
                n.ram_enable = value;
        } else if (index == 15) {
            if (cart.mapper == 19) {
                n.regs[15] = value;
                n.port_address = value & 0x7F;
                n.auto_increment = value >> 7;
            }
        } else {
            n.regs[index] = value;
        }
        n163_update_banks();
        return;
    }
    if (cart.mapper != 19) return; // board 210's work RAM follows the generic rule
    if (address >= 0x4800 && address < 0x5000) {
        cart.exram[n.port_address & 0x7F] = value;
        n163_port_step(n);
    } else if (address >= 0x5000 && address < 0x5800) {
        n.irq_counter = (uint16_t)((n.irq_counter & 0xFF00) | value);
        r.irq_out = 0;
    } else if (address >= 0x5800 && address < 0x6000) {
        n.irq_counter = (uint16_t)((n.irq_counter & 0x00FF) | value << 8);
        r.irq_out = 0;
    } else if (address >= 0x6000 && cart.wram_present && cart.wram_size) {
        // $F800 = $4x enables writes; its low bits protect the 2 KB quarters.
        const unsigned quarter = (address >> 11) & 3;
        if ((n.regs[15] & 0xF0) == 0x40 && !(n.regs[15] >> quarter & 1))
            cart.cart_ram[((address & 0x1FFFu) + cart.wram_offset) % cart.wram_size] = value;
    }
}

bool n163_cpu_read(uint16_t address, uint8_t *byte) {
    if (cart.mapper == 19) {
        N163Regs &n = n163();
        if (address >= 0x4800 && address < 0x5000) {
            *byte = cart.exram[n.port_address & 0x7F];
            n163_port_step(n);
            return true;
        }
        if (address >= 0x5000 && address < 0x6000) {
            *byte = (uint8_t)(address < 0x5800 ? n.irq_counter : n.irq_counter >> 8);
            return true;
        }
    }
    return board_wram_read(address, byte);
}

void n163_cpu_clock(void) {
    N163Regs &n = n163();
    if ((n.irq_counter & 0x8000) && (n.irq_counter & 0x7FFF) != 0x7FFF) {
        n.irq_counter++;
        if ((n.irq_counter & 0x7FFF) == 0x7FFF) cart.regs.irq_out = 1;
    }
    if (n.regs[12] & 0x40) return; // sound disabled
    if (++n.divider < 15) return;
    n.divider = 0;
    const unsigned c = n.channel & 7;
    n163_update_channel(c);
    const unsigned enabled_minus_one = (cart.exram[0x7F] >> 4) & 7;
    n.channel = (uint8_t)(c > 7 - enabled_minus_one ? c - 1 : 7);
}

uint32_t n163_ciram_a10(uint16_t vbus) {
    return (n163().regs[8 + ((vbus >> 10) & 3)] & 1) ? 0x400 : 0;
}

bool n163_nt_read(uint16_t address, int read_strobe, uint8_t *byte) {
    const uint8_t value = n163().regs[8 + ((address >> 10) & 3)];
    if (value >= 0xE0) return false; // CIRAM
    if (read_strobe) *byte = board_chr_rom_byte(value, address);
    return true;
}

bool n163_nt_write(uint16_t address) {
    // Nametables on CHR ROM drop the write; CIRAM ones take it.
    return n163().regs[8 + ((address >> 10) & 3)] < 0xE0;
}

double n163_audio_sample(void) {
    if (n163().regs[12] & 0x40) return 0.0;
    return n163().output * n163_gain;
}
