// Taito X1-005 (80, 207) and X1-017 (82, 552): registers at $7EF0-$7EFF for
// two 2 KB and four 1 KB CHR banks, three 8 KB PRG banks and mirroring, and
// internal RAM that answers only while its enable registers hold the chip's
// key values. The register file holds the CHR banks in reg[0-5], the PRG
// banks in reg[6], reg[7] and prg, and the RAM enables in vrc_chr[0-2].
#include "console/boards/taito_x1.h"

#include "console/boards/board.h"

namespace {

bool is_x1_017(void) {
    return cart.mapper == 82 || cart.mapper == 552;
}

uint8_t prg_bank(uint8_t value) {
    if (cart.mapper == 82) return (value >> 2) & 0x0F;
    if (cart.mapper == 552) { // the six bits wired in reverse order
        uint8_t reversed = 0;
        for (int i = 0; i < 6; i++)
            if (value >> i & 1) reversed |= (uint8_t)(1u << (5 - i));
        return reversed;
    }
    return value & 0x3F;
}

void taito_x1_update_banks(void) {
    const CartRegs &r = cart.regs;
    board_map_prg(0x8000, 8, prg_bank(r.reg[6]));
    board_map_prg(0xA000, 8, prg_bank(r.reg[7]));
    board_map_prg(0xC000, 8, prg_bank(r.prg));
    board_map_prg(0xE000, 8, -1);
    // The 2 KB registers count 1 KB pages; their bit 0 is unused.
    const uint16_t wide = is_x1_017() && (r.ctrl & 2) ? 0x1000 : 0x0000;
    const uint16_t narrow = wide ^ 0x1000;
    for (int i = 0; i < 2; i++) {
        board_map_chr((uint16_t)(wide + i * 0x800), 1, r.reg[i] & 0xFE);
        board_map_chr((uint16_t)(wide + i * 0x800 + 0x400), 1, r.reg[i] | 1);
    }
    for (int i = 0; i < 4; i++) board_map_chr((uint16_t)(narrow + i * 0x400), 1, r.reg[2 + i]);
    if (cart.mapper != 207) cart.mirroring = (r.ctrl & 1) ? MIRROR_VERTICAL : MIRROR_HORIZONTAL;
    // The internal RAM has its own rules (taito_x1_ram_offset).
    cart.wram_readable = cart.wram_writable = 0;
}

// The offset of a $6000-$7FFF address in the internal RAM; false when the
// address is not RAM or its part is locked.
bool taito_x1_ram_offset(uint16_t address, uint32_t *offset) {
    const CartRegs &r = cart.regs;
    if (!cart.wram_present || cart.wram_size == 0 || address < 0x6000 || address >= 0x8000)
        return false;
    uint32_t at;
    if (!is_x1_017()) {
        if (address < 0x7F00 || r.vrc_chr[0] != 0xA3) return false;
        at = address & 0x7F;
    } else {
        static const uint8_t keys[3] = {0xCA, 0x69, 0x84};
        if (address >= 0x7400) return false;
        const int part = address < 0x6800 ? 0 : address < 0x7000 ? 1 : 2;
        if (r.vrc_chr[part] != keys[part]) return false;
        at = address - 0x6000u;
    }
    *offset = at % cart.wram_size;
    return true;
}

} // namespace

void taito_x1_power_on(void) {
    taito_x1_update_banks();
}

void taito_x1_write(uint16_t address, uint8_t value) {
    if (address < 0x7EF0 || address > 0x7EFF) {
        uint32_t offset;
        if (taito_x1_ram_offset(address, &offset)) cart.cart_ram[offset] = value;
        return;
    }
    CartRegs &r = cart.regs;
    const unsigned d = address & 15;
    if (d <= 5) {
        r.reg[d] = value;
    } else if (d == 6) {
        r.ctrl = value;
    } else if (!is_x1_017()) {
        if (d == 8 || d == 9) r.vrc_chr[0] = value;
        if (d == 10 || d == 11) r.reg[6] = value;
        if (d == 12 || d == 13) r.reg[7] = value;
        if (d == 14 || d == 15) r.prg = value;
    } else {
        if (d >= 7 && d <= 9) r.vrc_chr[d - 7] = value;
        if (d == 10) r.reg[6] = value;
        if (d == 11) r.reg[7] = value;
        if (d == 12) r.prg = value;
    }
    taito_x1_update_banks();
}

bool taito_x1_cpu_read(uint16_t address, uint8_t *byte) {
    uint32_t offset;
    if (!taito_x1_ram_offset(address, &offset)) return false;
    *byte = cart.cart_ram[offset];
    return true;
}

uint32_t taito_x1_ciram_a10(uint16_t vbus) {
    return (cart.regs.reg[(vbus >> 11) & 1] & 0x80) ? 0x400 : 0;
}
