// Jaleco SS88006 (board 18): 8 KB PRG and 1 KB CHR banks written a nibble at
// a time, work RAM with separate enable and write-enable bits, and a CPU-cycle
// IRQ counter that counts down in 4, 8, 12 or 16 bits.
#include "console/boards/ss88006.h"

#include "console/boards/board.h"

namespace {

Ss88006Regs &ss88006(void) {
    return cart.regs.ss88006;
}

void ss88006_update_banks(void) {
    const Ss88006Regs &s = ss88006();
    board_map_prg(0x8000, 8, s.prg[0] & 0x3F);
    board_map_prg(0xA000, 8, s.prg[1] & 0x3F);
    board_map_prg(0xC000, 8, s.prg[2] & 0x3F);
    board_map_prg(0xE000, 8, -1);
    for (int page = 0; page < 8; page++) board_map_chr((uint16_t)(page * 0x400), 1, s.chr[page]);
    static const uint8_t modes[4] = {MIRROR_HORIZONTAL, MIRROR_VERTICAL, MIRROR_ONE_LOW,
                                     MIRROR_ONE_HIGH};
    cart.mirroring = modes[s.mirroring & 3];
    cart.wram_readable = cart.wram_present && (s.ram_control & 1);
    cart.wram_writable = cart.wram_present && (s.ram_control & 3) == 3;
}

// Sets the low or the high nibble of a register.
void set_nibble(uint8_t *target, bool high, uint8_t nibble) {
    *target =
        high ? (uint8_t)((*target & 0x0F) | nibble << 4) : (uint8_t)((*target & 0xF0) | nibble);
}

} // namespace

void ss88006_power_on(void) {
    ss88006_update_banks();
}

void ss88006_write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return; // work RAM follows the generic rule
    Ss88006Regs &s = ss88006();
    const unsigned n = ((address >> 12) & 7) * 2 + ((address >> 1) & 1);
    const bool high = address & 1;
    const uint8_t nibble = value & 15;
    if (n <= 2) {
        set_nibble(&s.prg[n], high, nibble);
    } else if (n == 3) {
        if (!high) s.ram_control = nibble;
    } else if (n <= 11) {
        set_nibble(&s.chr[n - 4], high, nibble);
    } else if (n <= 13) {
        s.reload[(n - 12) * 2 + high] = nibble;
    } else if (n == 14) {
        if (!high)
            s.counter = (uint16_t)((s.reload[3] & 15) << 12 | (s.reload[2] & 15) << 8 |
                                   (s.reload[1] & 15) << 4 | (s.reload[0] & 15));
        else
            s.irq_control = nibble;
        cart.regs.irq_out = 0;
    } else if (!high) {
        s.mirroring = nibble & 3;
    }
    ss88006_update_banks();
}

void ss88006_cpu_clock(void) {
    Ss88006Regs &s = ss88006();
    if (!(s.irq_control & 1)) return;
    const uint16_t mask = (s.irq_control & 8)   ? 0x000F
                          : (s.irq_control & 4) ? 0x00FF
                          : (s.irq_control & 2) ? 0x0FFF
                                                : 0xFFFF;
    const uint16_t counted = s.counter & mask;
    if (counted == 0) cart.regs.irq_out = 1;
    s.counter = (uint16_t)((s.counter & ~mask) | ((counted - 1) & mask));
}
