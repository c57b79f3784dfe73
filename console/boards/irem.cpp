// Irem G-101 (board 32) and H3001 (board 65): two 8 KB PRG banks with a swap
// of $8000 and $C000, eight 1 KB CHR pages (their values kept in vrc_chr),
// and on the H3001 a 16-bit CPU-cycle IRQ counter that stops at 0.
#include "console/boards/irem.h"

#include "console/boards/board.h"

namespace {

// Recomputes the whole mapping from the stored registers, so writes may come in any order.
// Submapper 1 of board 32 ignores both control bits: it neither swaps nor leaves one-screen
// mirroring.
void irem_update_banks(void) {
    const CartRegs &r = cart.regs;
    const bool is_g101 = cart.mapper == 32;
    const bool one_screen = is_g101 && cart.header.submapper == 1;
    const bool swap = is_g101 ? (r.ctrl & 2) && !one_screen : (r.ctrl & 0x80) != 0;
    const int32_t prg0 = is_g101 ? r.reg[0] & 0x1F : r.reg[0];
    board_map_prg(swap ? 0xC000 : 0x8000, 8, prg0);
    // Takes whichever of $8000 and $C000 the line above left free, so the two windows are both
    // mapped in either mode.
    board_map_prg(swap ? 0x8000 : 0xC000, 8, -2);
    board_map_prg(0xA000, 8, is_g101 ? r.reg[1] & 0x1F : r.reg[1]);
    board_map_prg(0xE000, 8, -1);
    for (int page = 0; page < 8; page++)
        board_map_chr((uint16_t)(page * 0x400), 1, r.vrc_chr[page]);
    if (is_g101) {
        cart.mirroring = one_screen     ? MIRROR_ONE_HIGH
                         : (r.ctrl & 1) ? MIRROR_HORIZONTAL
                                        : MIRROR_VERTICAL;
    } else {
        static const uint8_t modes[4] = {MIRROR_VERTICAL, MIRROR_ONE_LOW, MIRROR_HORIZONTAL,
                                         MIRROR_ONE_LOW};
        // The top two bits index the table: $80 gives entry 2, horizontal, while $40 and $C0 both
        // give one-screen.
        cart.mirroring = modes[r.mirror_reg >> 6];
    }
}

void h3001_register(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    switch (address & 7) {
    case 0: r.ctrl = value; break;
    case 1: r.mirror_reg = value; break;
    case 3:
        r.irq_enable = value >> 7;
        r.irq_out = 0;
        break;
    case 4:
        // The value written is ignored. Latch writes leave a running count alone until this copy.
        r.irq_counter16 = r.irq_latch16;
        r.irq_out = 0;
        break;
    case 5: r.irq_latch16 = (uint16_t)((r.irq_latch16 & 0x00FF) | value << 8); break;
    case 6: r.irq_latch16 = (uint16_t)((r.irq_latch16 & 0xFF00) | value); break;
    default: break;
    }
}

} // namespace

void irem_power_on(void) {
    CartRegs &r = cart.regs;
    for (int page = 0; page < 8; page++) r.vrc_chr[page] = (uint16_t)page; // CHR bank 0
    // Without this $A000 would show bank 0 as well; board 32 starts that way.
    if (cart.mapper == 65) r.reg[1] = 1;
    irem_update_banks();
}

void irem_write(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    switch (address & 0xF000) {
    case 0x8000: r.reg[0] = value; break;
    case 0xA000: r.reg[1] = value; break;
    case 0x9000:
        if (cart.mapper == 32)
            r.ctrl = value;
        else
            h3001_register(address, value);
        break;
    case 0xB000: r.vrc_chr[address & 7] = value; break;
    // Leaves before the remap, since no register changed.
    default: return;
    }
    irem_update_banks();
}

void h3001_cpu_clock(void) {
    CartRegs &r = cart.regs;
    // A count of 0 is idle, so loading 0 raises nothing. Loading 3 raises the IRQ on the third
    // enabled clock, and the counter then rests at 0.
    if (!r.irq_enable || r.irq_counter16 == 0) return;
    if (--r.irq_counter16 == 0) r.irq_out = 1;
}
