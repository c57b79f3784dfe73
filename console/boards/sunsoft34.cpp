// Sunsoft-3 (board 67): a 16 KB PRG bank, four 2 KB CHR banks and a 16-bit
// CPU-cycle IRQ counter loaded a byte at a time. Sunsoft-4 (board 68): the
// same banking with work RAM and nametables that can come from CHR ROM.
// Both keep their 2 KB CHR values in the register file (Sunsoft-3 in
// vrc_chr, Sunsoft-4 in reg[0-3], its nametable banks in reg[4-5]).
#include "console/boards/sunsoft34.h"

#include "console/boards/board.h"

namespace {

void sunsoft34_update_banks(void) {
    CartRegs &r = cart.regs;
    const bool is_4 = cart.mapper == 68;
    board_map_prg(0x8000, 16, is_4 ? r.prg & 0x0F : r.prg);
    board_map_prg(0xC000, 16, -1);
    for (int i = 0; i < 4; i++)
        board_map_chr((uint16_t)(i * 0x800), 2, is_4 ? r.reg[i] : r.vrc_chr[i]);
    if (!is_4) return;
    cart.mirroring = board_mirroring_1023(r.ctrl & 3);
    cart.wram_readable = cart.wram_writable = cart.wram_present && (r.prg & 0x10);
}

void sunsoft3_write(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    switch (address & 0xF800) {
    case 0x8000: r.irq_out = 0; break;
    case 0x8800:
    case 0x9800:
    case 0xA800:
    case 0xB800:
        r.vrc_chr[((address >> 12) - 8) & 3] = value;
        sunsoft34_update_banks();
        break;
    case 0xC800:
        // High byte first, then low; irq_mode is the toggle.
        if (!r.irq_mode)
            r.irq_counter16 = (uint16_t)((r.irq_counter16 & 0x00FF) | value << 8);
        else
            r.irq_counter16 = (uint16_t)((r.irq_counter16 & 0xFF00) | value);
        r.irq_mode ^= 1;
        break;
    case 0xD800:
        r.irq_mode = 0;
        r.irq_enable = (value >> 4) & 1;
        break;
    case 0xE800:
        r.mirror_reg = value;
        cart.mirroring = board_mirroring_1023(value & 3);
        break;
    case 0xF800:
        r.prg = value;
        sunsoft34_update_banks();
        break;
    default: break;
    }
}

void sunsoft4_write(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    const unsigned n = (address >> 12) & 0xF;
    if (n < 0xC)
        r.reg[n - 8] = value;
    else if (n < 0xE)
        r.reg[n - 8] = value | 0x80; // the nametable ROM sits in the upper 128 KB
    else if (n == 0xE)
        r.ctrl = value;
    else
        r.prg = value;
    sunsoft34_update_banks();
}

} // namespace

void sunsoft34_power_on(void) {
    CartRegs &r = cart.regs;
    for (int i = 0; i < 4; i++) {
        r.vrc_chr[i] = (uint16_t)i; // the linear pattern map until the game sets its banks
        r.reg[i] = (uint8_t)i;
    }
    sunsoft34_update_banks();
}

void sunsoft34_write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return; // work RAM follows the generic rule
    if (cart.mapper == 67)
        sunsoft3_write(address, value);
    else
        sunsoft4_write(address, value);
}

void sunsoft3_cpu_clock(void) {
    CartRegs &r = cart.regs;
    if (!r.irq_enable) return;
    if (r.irq_counter16 == 0) {
        r.irq_enable = 0;
        r.irq_out = 1;
    }
    r.irq_counter16--;
}

bool sunsoft4_nt_read(uint16_t address, int read_strobe, uint8_t *byte) {
    const CartRegs &r = cart.regs;
    if (!(r.ctrl & 0x10)) return false;
    // The CIRAM page the mirroring would pick chooses the ROM bank instead.
    const uint32_t page = board_ciram_page_from_mirroring(address);
    if (read_strobe) *byte = board_chr_rom_byte(r.reg[4 + ((page >> 10) & 1)], address);
    return true;
}

bool sunsoft4_nt_write(void) {
    return (cart.regs.ctrl & 0x10) != 0; // ROM nametables drop the write
}
