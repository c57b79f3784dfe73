// Nintendo MMC1 (boards 1 and 155), MMC2 (9) and MMC4 (10). MMC1 loads its
// registers serially, five bits per register; MMC2 and MMC4 switch CHR banks
// by themselves when the picture processor fetches particular tiles.
#include "console/boards/board.h"
#include "console/machine.h"

// ---- MMC1 -------------------------------------------------------------------

// MMC1A (and submapper 3) keep PRG bit 4 for the fixed-bank pair and have no
// work-RAM disable.
static bool mmc1_is_1a(void) {
    return cart.mapper == 155 || cart.header.submapper == 3;
}

// The CHR register the picture processor is using right now: in 4 KB mode the
// one of the pattern table on the bus.
static uint8_t mmc1_current_chr(void) {
    const CartRegs &r = cart.regs;
    return ((r.ctrl & 0x10) && r.a12) ? r.chr1 : r.chr0;
}

void mmc1_update_banks(void) {
    const CartRegs &r = cart.regs;
    static const uint8_t mirroring[4] = {MIRROR_ONE_LOW, MIRROR_ONE_HIGH, MIRROR_VERTICAL,
                                         MIRROR_HORIZONTAL};
    if (cart.header.submapper != 7) cart.mirroring = mirroring[r.ctrl & 3];

    const uint8_t chr = mmc1_current_chr();
    // Over 256 KB of PRG the CHR register's bit 4 selects the outer 256 KB.
    const int32_t outer = cart.prg_pages > 64 ? (chr & 0x10) : 0;
    const int32_t bank = (r.prg & 0x0F) | outer;
    int32_t lower = outer, upper = outer | 15;
    if (mmc1_is_1a() && (r.prg & 0x10)) {
        lower = outer | (r.prg & 8);
        upper = outer | (r.prg & 8) | 7;
    }
    if (cart.header.submapper == 5) {
        board_map_prg(0x8000, 32, 0);
    } else {
        switch ((r.ctrl >> 2) & 3) {
        case 0:
        case 1: board_map_prg(0x8000, 32, bank >> 1); break;
        case 2:
            board_map_prg(0x8000, 16, lower);
            board_map_prg(0xC000, 16, bank);
            break;
        default:
            board_map_prg(0x8000, 16, bank);
            board_map_prg(0xC000, 16, upper);
            break;
        }
    }

    if (r.ctrl & 0x10) {
        board_map_chr(0x0000, 4, r.chr0);
        board_map_chr(0x1000, 4, r.chr1);
    } else {
        board_map_chr(0x0000, 8, r.chr0 >> 1);
    }

    const uint32_t wram = cart.wram_size;
    uint32_t wram_bank = 0;
    if (cart.chr_pages > 8 && wram >= 16384)
        wram_bank = (chr >> 4) & 1;
    else if (wram == 32768)
        wram_bank = (chr >> 2) & 3;
    else if (wram == 16384)
        wram_bank = (chr >> 3) & 1;
    cart.wram_offset = wram_bank * 8192;

    const bool disabled =
        ((r.prg & 0x10) && !mmc1_is_1a()) ||
        (cart.chr_pages <= 8 && cart.prg_pages <= 64 && wram == 8192 && (chr & 0x10));
    cart.wram_readable = cart.wram_writable = !disabled;
}

void mmc1_power_on(void) {
    CartRegs &r = cart.regs;
    r.shift = r.shift_count = 0;
    r.ctrl = 0x0C;
    r.chr0 = r.chr1 = r.prg = 0;
    mmc1_update_banks();
}

void mmc1_write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    CartRegs &r = cart.regs;
    // The serial port ignores a write on the cycle right after one it took (the
    // second write of a read-modify-write instruction).
    if (hw.cycles == r.last_write_cycle + 1) return;
    r.last_write_cycle = hw.cycles;
    if (value & 0x80) {
        r.ctrl |= 0x0C;
        r.shift = 0;
        r.shift_count = 0;
        mmc1_update_banks();
        return;
    }
    r.shift = (uint8_t)(((value & 1) << 4) | (r.shift >> 1));
    if (++r.shift_count < 5) return;
    const uint8_t result = r.shift;
    r.shift = 0;
    r.shift_count = 0;
    switch ((address >> 13) & 3) {
    case 0: r.ctrl = result; break;
    case 1: r.chr0 = result; break;
    case 2: r.chr1 = result; break;
    default: r.prg = result; break;
    }
    mmc1_update_banks();
}

void mmc1_bus_watch(uint16_t address) {
    const uint8_t a12 = (address >> 12) & 1;
    if (a12 == cart.regs.a12) return;
    cart.regs.a12 = a12;
    // A12 picks the CHR register only in 4 KB mode; otherwise nothing changes.
    if (cart.regs.ctrl & 0x10) mmc1_update_banks();
}

// ---- MMC2 and MMC4 -------------------------------------------------------------

static void mmc2_map_prg(void) {
    const uint8_t bank = cart.regs.prg;
    if (cart.mapper == 9) {
        board_map_prg(0x8000, 8, bank);
        board_map_prg(0xA000, 8, -3);
        board_map_prg(0xC000, 8, -2);
        board_map_prg(0xE000, 8, -1);
    } else {
        board_map_prg(0x8000, 16, bank);
        board_map_prg(0xC000, 16, -1);
    }
}

// Latch chr0 picks reg[0] or reg[1] for $0000, latch chr1 reg[2] or reg[3].
void mmc2_update_chr(void) {
    const CartRegs &r = cart.regs;
    board_map_chr(0x0000, 4, r.reg[r.chr0 & 1]);
    board_map_chr(0x1000, 4, r.reg[2 + (r.chr1 & 1)]);
}

void mmc2_power_on(void) {
    cart.regs.chr0 = cart.regs.chr1 = 1;
    mmc2_map_prg();
    mmc2_update_chr();
}

void mmc2_write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    CartRegs &r = cart.regs;
    switch (address >> 12) {
    case 0xA:
        r.prg = value & 0x0F;
        mmc2_map_prg();
        break;
    case 0xB:
    case 0xC:
    case 0xD:
    case 0xE:
        r.reg[(address >> 12) - 0xB] = value & 0x1F;
        mmc2_update_chr();
        break;
    case 0xF: cart.mirroring = (value & 1) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL; break;
    default: break;
    }
}

uint8_t mmc2_chr_read(uint16_t address) {
    CartRegs &r = cart.regs;
    if (!r.pattern_pending) {
        r.pattern_pending = 1;
        r.pattern_addr = address & 0x1FFF;
    }
    // The tile that trips a latch still comes from the old bank.
    return board_chr_byte(address);
}

void mmc2_fetch_commit(int flag) {
    CartRegs &r = cart.regs;
    if (flag != 0 || !r.pattern_pending) return;
    r.pattern_pending = 0;
    const uint16_t address = r.pattern_addr;
    // MMC2's left table reacts to $0FD8 and $0FE8 exactly; its right table
    // and both tables of MMC4 to the whole tile row $xFD8-$xFDF / $xFE8-$xFEF.
    const uint16_t key = (cart.mapper == 10 || (address & 0x1000)) ? address & 0x1FF8 : address;
    switch (key) {
    case 0x0FD8: r.chr0 = 0; break;
    case 0x0FE8: r.chr0 = 1; break;
    case 0x1FD8: r.chr1 = 0; break;
    case 0x1FE8: r.chr1 = 1; break;
    default: return;
    }
    mmc2_update_chr();
}
