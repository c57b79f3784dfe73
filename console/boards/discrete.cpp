// Discrete and simple boards: one or two latches that select PRG and CHR banks
// and sometimes the mirroring, with no counters (board 40's timer aside).
// Boards that are just a value latch with bit fields are rows of one table;
// the rest have a case of their own.
#include "console/boards/board.h"
#include "console/machine.h"

namespace {

enum LatchMirroring : uint8_t {
    // cart.mirroring keeps whatever it held before the write.
    LATCH_MIRROR_NONE,
    LATCH_MIRROR_ONE_SCREEN,   // one-screen lower, upper when the bit is set
    LATCH_MIRROR_VERTICAL_SET, // vertical when the bit is set, else horizontal
};

enum LatchPowerOn : uint8_t {
    // Needs no step of its own, because discrete_power_on lays out the linear map before it looks
    // at the table.
    LATCH_POWER_LINEAR,    // the first 32 KB and 8 KB
    LATCH_POWER_FIXED_TOP, // 16 KB bank 0 at $8000, the last 16 KB at $C000
};

// A latch board: a write whose address matches sets a PRG bank, a CHR bank and
// the mirroring from bit fields of the value. CHR bank =
// ((v >> chr_shift) & chr_mask) | ((v >> chr_hi_shift) & chr_hi_mask).
struct LatchBoard {
    uint16_t mapper;
    // A write counts when (address & address_mask) == address_match. With 0xE100 and 0x4100 that
    // is $4000-$5FFF with A8 set: $4100 and $5FFF match, $4200 does not.
    uint16_t address_mask, address_match;
    uint8_t prg_kb; // 0: no PRG bank
    uint16_t prg_at;
    uint8_t prg_shift, prg_mask;
    uint8_t chr_kb; // 0: no CHR bank
    uint16_t chr_at;
    // Masks apply after the shift, so chr_hi_mask names the bit's place in the bank number. Board
    // 89 (0, 7, 4, 8) with v = 0x9A gives 2 from the low field and 9 & 8 = 8 from the high one,
    // bank 10.
    uint8_t chr_shift, chr_mask, chr_hi_shift, chr_hi_mask;
    // mirror_bit is a bit number, not a mask; it has no effect in rows with LATCH_MIRROR_NONE.
    uint8_t mirroring, mirror_bit;
    uint8_t power_on;
};

// clang-format off
const LatchBoard latch_boards[] = {
    // mapper  address          PRG                  CHR                         mirroring                    power-on
    {2,   0x8000, 0x8000, 16, 0x8000, 0, 0xFF,  0, 0,      0, 0,    0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_FIXED_TOP},
    {3,   0x8000, 0x8000,  0, 0,      0, 0,     8, 0,      0, 0xFF, 0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {7,   0x8000, 0x8000, 32, 0x8000, 0, 7,     0, 0,      0, 0,    0, 0,  LATCH_MIRROR_ONE_SCREEN, 4,    LATCH_POWER_LINEAR},
    {11,  0x8000, 0x8000, 32, 0x8000, 0, 3,     8, 0,      4, 0x0F, 0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {144, 0x8000, 0x8000, 32, 0x8000, 0, 3,     8, 0,      4, 0x0F, 0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {13,  0x8000, 0x8000,  0, 0,      0, 0,     4, 0x1000, 0, 3,    0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {66,  0x8000, 0x8000, 32, 0x8000, 4, 3,     8, 0,      0, 3,    0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {70,  0x8000, 0x8000, 16, 0x8000, 4, 0x0F,  8, 0,      0, 0x0F, 0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_FIXED_TOP},
    {152, 0x8000, 0x8000, 16, 0x8000, 4, 7,     8, 0,      0, 0x0F, 0, 0,  LATCH_MIRROR_ONE_SCREEN, 7,    LATCH_POWER_FIXED_TOP},
    {78,  0x8000, 0x8000, 16, 0x8000, 0, 7,     8, 0,      4, 0x0F, 0, 0,  LATCH_MIRROR_ONE_SCREEN, 3,    LATCH_POWER_FIXED_TOP},
    {79,  0xE100, 0x4100, 32, 0x8000, 3, 1,     8, 0,      0, 7,    0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {146, 0xE100, 0x4100, 32, 0x8000, 3, 1,     8, 0,      0, 7,    0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {86,  0xF000, 0x6000, 32, 0x8000, 4, 3,     8, 0,      0, 3,    4, 4,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {89,  0x8000, 0x8000, 16, 0x8000, 4, 7,     8, 0,      0, 7,    4, 8,  LATCH_MIRROR_ONE_SCREEN, 3,    LATCH_POWER_FIXED_TOP},
    {94,  0x8000, 0x8000, 16, 0x8000, 2, 7,     0, 0,      0, 0,    0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_FIXED_TOP},
    {97,  0xC000, 0x8000, 16, 0xC000, 0, 0x1F,  0, 0,      0, 0,    0, 0,  LATCH_MIRROR_VERTICAL_SET, 7,  LATCH_POWER_LINEAR},
    {101, 0xE000, 0x6000,  0, 0,      0, 0,     8, 0,      0, 0xFF, 0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {113, 0xE100, 0x4100, 32, 0x8000, 3, 7,     8, 0,      0, 7,    3, 8,  LATCH_MIRROR_VERTICAL_SET, 7,  LATCH_POWER_LINEAR},
    {140, 0xE000, 0x6000, 32, 0x8000, 4, 3,     8, 0,      0, 0x0F, 0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {148, 0x8000, 0x8000, 32, 0x8000, 3, 1,     8, 0,      0, 7,    0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
    {180, 0x8000, 0x8000, 16, 0xC000, 0, 7,     0, 0,      0, 0,    0, 0,  LATCH_MIRROR_NONE, 0,          LATCH_POWER_LINEAR},
};
// clang-format on

const LatchBoard *latch_board(uint16_t mapper) {
    // A mapper must have one row at most, since the first match wins. Null means the board is
    // handled by the switches in discrete_power_on and discrete_write.
    for (const LatchBoard &row : latch_boards)
        if (row.mapper == mapper) return &row;
    return nullptr;
}

// Decodes one latched value by its row. Board 66 with v = 0x21 gets 32 KB PRG bank 2 and 8 KB CHR
// bank 1. Masks may be wider than the ROM, as board 2's 0xFF is, because the page-map setters wrap
// the bank number.
void latch_apply(const LatchBoard &row, uint8_t v) {
    if (row.prg_kb) board_map_prg(row.prg_at, row.prg_kb, (v >> row.prg_shift) & row.prg_mask);
    if (row.chr_kb)
        board_map_chr(row.chr_at, row.chr_kb,
                      ((v >> row.chr_shift) & row.chr_mask) |
                          ((v >> row.chr_hi_shift) & row.chr_hi_mask));
    const uint8_t bit = (v >> row.mirror_bit) & 1;
    // Board 78's Jaleco JF-16 form (submapper 3) switches H/V instead.
    const uint8_t mirroring = (row.mapper == 78 && cart.header.submapper == 3)
                                  ? (uint8_t)LATCH_MIRROR_VERTICAL_SET
                                  : row.mirroring;
    // The sum relies on the upper one-screen code directly following MIRROR_ONE_LOW.
    if (mirroring == LATCH_MIRROR_ONE_SCREEN)
        cart.mirroring = MIRROR_ONE_LOW + bit;
    else if (mirroring == LATCH_MIRROR_VERTICAL_SET)
        cart.mirroring = bit ? MIRROR_VERTICAL : MIRROR_HORIZONTAL;
}

void map_fixed_top(void) {
    board_map_prg(0x8000, 16, 0);
    board_map_prg(0xC000, 16, -1);
}

// Board 41: the outer register at $6000-$67FF, the inner CHR latch at $8000.
void caltron_update(void) {
    // The outer register supplies a group of four CHR banks and the inner latch picks within it:
    // chr0 = 1 and latch = 2 show bank 6. Both writers call this, so either half can change
    // without losing the other.
    const CartRegs &r = cart.regs;
    board_map_prg(0x8000, 32, r.prg);
    board_map_chr(0x0000, 8, r.chr0 * 4 + r.latch);
}

// Board 96: CHR $0000 follows the nametable last entered, $1000 is fixed.
void oeka_kids_update_chr(void) {
    // Bit 2 of ctrl picks the upper or lower four 4 KB banks for both windows. With it set and
    // chr0 = 2, $0000 shows bank 6 and $1000 bank 7.
    const CartRegs &r = cart.regs;
    board_map_chr(0x0000, 4, r.chr0 | (r.ctrl & 4));
    board_map_chr(0x1000, 4, (r.ctrl & 4) ? 7 : 3);
}

// Board 228: the address and the value of the last write are the registers.
void active_update(void) {
    // reg[0] and reg[1] are the low and high address bytes and reg[2] is the value's two low bits,
    // as discrete_write stored them.
    const CartRegs &r = cart.regs;
    const uint8_t low = r.reg[0], high = r.reg[1], value = r.reg[2];
    uint32_t chip = (high >> 3) & 3;
    if (cart.prg_size == 0x180000) {
        // The 1.5 MB cartridge has no third chip; its fourth socket answers
        // for the third.
        if (chip == 2) {
            // Selecting the empty socket leaves all of $8000-$FFFF unmapped. The 0xFF below then
            // skips the PRG mapping, while mirroring and CHR still follow the write.
            for (int i = 0; i < 8; i++) cart.prg_map[i] = PRG_MAP_UNMAPPED;
            chip = 0xFF;
        } else if (chip == 3) {
            chip = 2;
        }
    }
    if (chip != 0xFF) {
        // Each chip holds 32 banks of 16 KB. A write to $8A60 has high = 0x8A and low = 0x60, so
        // chip 1, bank 32 + 8 + 1 = 41.
        const int32_t bank = (int32_t)(chip * 32 + ((high & 7) << 2) + (low >> 6));
        // In 16 KB mode both halves show the same bank. Otherwise the lowest bank bit is dropped:
        // bank 41 becomes 32 KB bank 20, which covers 40 and 41.
        if (low & 0x20) {
            board_map_prg(0x8000, 16, bank);
            board_map_prg(0xC000, 16, bank);
        } else {
            board_map_prg(0x8000, 32, bank >> 1);
        }
    }
    cart.mirroring = (high & 0x20) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL;
    board_map_chr(0x0000, 8, ((low & 15) << 2) | value);
}

void quattro_update(void) {
    // reg[0] holds the 64 KB block in bits 2-3 and reg[1] the bank inside it. The upper half stays
    // on the block's last bank: 8 and 1 give banks 9 and 11.
    const CartRegs &r = cart.regs;
    board_map_prg(0x8000, 16, r.reg[0] | r.reg[1]);
    board_map_prg(0xC000, 16, r.reg[0] | 3);
}

void sunsoft2_update_writable(void) {
    // CHR ROM stays read-only whatever the enable bit says.
    board_set_chr_writable(cart.chr_is_ram && (cart.regs.ctrl & 1));
}

// True means the pattern data is let through: discrete_chr_read replaces it when this returns
// false.
bool cnrom_protect_enabled(void) {
    const CartRegs &r = cart.regs;
    // Submapper 0 names no latch value, so the count kept by discrete_ppudata_read decides
    // instead, and the data appears from a count of three.
    if (cart.header.submapper == 0) return r.read_count > 2;
    // Submappers 4-7 stand for latch values 0-3, so 5 wants the low bits to be 1. Submappers 1-3
    // give a negative number that no latch value equals.
    return (int)(r.latch & 3) == (int)cart.header.submapper - 4;
}

} // namespace

// Starts from the linear map and then changes only what differs per board. The update helpers for
// boards 96, 228 and 232 read cart.regs, so the registers must hold their starting values before
// this runs.
void discrete_power_on(void) {
    CartRegs &r = cart.regs;
    board_map_linear();
    if (const LatchBoard *row = latch_board(cart.mapper)) {
        if (row->power_on == LATCH_POWER_FIXED_TOP) map_fixed_top();
        switch (cart.mapper) {
        case 7:
        case 152: cart.mirroring = MIRROR_ONE_LOW; break;
        case 13:
            // Only $1000 is switched by the latch; $0000 keeps bank 0 from the linear map.
            board_map_chr(0x1000, 4, 0);
            cart.mirroring = MIRROR_VERTICAL;
            break;
        case 97:
            // The row switches $C000 alone, so this is the one place that puts the last bank at
            // $8000.
            board_map_prg(0x8000, 16, -1);
            board_map_prg(0xC000, 16, 0);
            break;
        case 180:
            board_map_prg(0x8000, 16, 0);
            board_map_prg(0xC000, 16, 0);
            break;
        default: break;
        }
        return;
    }
    switch (cart.mapper) {
    case 31:
        // Seven 4 KB windows start on bank 0; the last one takes the end of the ROM, where the CPU
        // finds its vectors at $FFFA-$FFFF.
        for (int i = 0; i < 7; i++) board_map_prg((uint16_t)(0x8000 + i * 0x1000), 4, 0);
        board_map_prg(0xF000, 4, -1);
        break;
    case 40:
        // Only the $C000 window moves later; bank 6 is served at $6000 by discrete_cpu_read.
        board_map_prg(0x8000, 8, 4);
        board_map_prg(0xA000, 8, 5);
        board_map_prg(0xC000, 8, 0);
        board_map_prg(0xE000, 8, 7);
        break;
    case 41: cart.mirroring = MIRROR_VERTICAL; break;
    // These boards hard-wire the last 16 KB at $C000. (Board 71 too: with the
    // linear map a Camerica image over 32 KB would not find its reset vector.)
    case 71:
    case 72:
    case 92:
    case 93: map_fixed_top(); break;
    case 77:
        // The first 2 KB stay on switchable CHR ROM, while $0800-$1FFF is RAM and must be marked
        // writable page by page.
        for (int page = 2; page < 8; page++) {
            board_map_chr_ram_page(page, (uint32_t)page);
            cart.chr_writable[page] = 1;
        }
        cart.chr_writable[0] = cart.chr_writable[1] = 0;
        break;
    case 96: oeka_kids_update_chr(); break;
    // The upper window can reach banks 4-7 only, so it starts on the first of them.
    case 184: board_map_chr(0x1000, 4, 4); break;
    case 228: active_update(); break;
    case 232: quattro_update(); break;
    default: break;
    }
    if (cart.mapper == 93) {
        // The CHR enable starts set; with it clear, pattern reads would return address bits until
        // the first register write.
        r.ctrl = 1;
        sunsoft2_update_writable();
    }
}

void discrete_write(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    const uint16_t mapper = cart.mapper;
    // Conflicts are resolved before any decoding, so latches and switch cases alike see the value
    // left on the bus. Registers below $8000 take the written value unchanged.
    if (address >= 0x8000) {
        if (mapper == 144)
            value = (value | 1) & board_prg_byte(address); // Death Race's D0 is pulled up
        else if (board_has_bus_conflicts())
            value = board_bus_conflict(address, value);
    }
    if (const LatchBoard *row = latch_board(mapper)) {
        if ((address & row->address_mask) != row->address_match) return;
        r.latch = value;
        latch_apply(*row, value);
        return;
    }
    switch (mapper) {
    case 31:
        if (address >= 0x5000 && address < 0x6000) {
            // The low three address bits pick the 4 KB window: $5FFA has 2 there and sets $A000.
            r.reg[address & 7] = value;
            board_map_prg((uint16_t)(0x8000 + (address & 7) * 0x1000), 4, value);
        }
        break;
    case 34:
        if (board_34_is_nina()) {
            if (address == 0x7FFD)
                board_map_prg(0x8000, 32, value & 1);
            else if (address == 0x7FFE)
                board_map_chr(0x0000, 4, value & 15);
            else if (address == 0x7FFF)
                board_map_chr(0x1000, 4, value & 15);
        } else if (address >= 0x8000) {
            r.latch = value;
            board_map_prg(0x8000, 32, value);
        }
        break;
    case 40:
        switch (address >> 13) {
        case 4: // $8000-$9FFF
            r.irq_enable = 0;
            r.irq_out = 0;
            r.irq_counter16 = 0;
            break;
        case 5:                                  // $A000-$BFFF
            if (!r.irq_enable) r.irq_reload = 1; // the next cycle is not counted
            r.irq_enable = 1;
            break;
        case 7: // $E000-$FFFF
            r.prg = value & 7;
            board_map_prg(0xC000, 8, r.prg);
            break;
        default: break;
        }
        break;
    case 41:
        if (address >= 0x6000 && address < 0x6800) {
            // The register data comes from the address and the value is ignored. $602D gives PRG
            // bank 5, CHR group 1 and horizontal mirroring.
            r.prg = address & 7;
            r.chr0 = (address >> 3) & 3;
            cart.mirroring = (address & 0x20) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL;
            caltron_update();
        } else if (address >= 0x8000 && (r.prg & 4)) {
            // The inner latch accepts writes only while PRG banks 4-7 are selected; otherwise it
            // keeps its last value.
            r.latch = value & 3;
            caltron_update();
        }
        break;
    case 71:
        if (address >= 0xC000) {
            r.prg = value & 15;
            board_map_prg(0x8000, 16, r.prg);
        } else if (address >= 0x8000) {
            // A header without NES 2.0 carries no submapper, so only the narrower $9000-$9FFF
            // range is taken as the mirroring register.
            const bool ines_form = !cart.header.nes2 && (address & 0xF000) == 0x9000;
            const bool fire_hawk =
                cart.header.nes2 && cart.header.submapper == 1 && address < 0xA000;
            if (ines_form || fire_hawk) cart.mirroring = MIRROR_ONE_LOW + ((value >> 4) & 1);
        }
        break;
    case 72:
    case 92:
        if (address >= 0x8000) {
            // Each bank latches on the rising edge of its strobe bit.
            if ((value & 0x80) && !(r.latch & 0x80))
                board_map_prg(mapper == 72 ? 0x8000 : 0xC000, 16, value & 15);
            if ((value & 0x40) && !(r.latch & 0x40)) board_map_chr(0x0000, 8, value & 15);
            // Stored last because both edge tests need the previous value. After 0x83 loads PRG
            // bank 3, a direct 0x85 changes nothing; bit 7 must be written clear first.
            r.latch = value;
        }
        break;
    case 77:
        if (address >= 0x8000) {
            r.latch = value;
            board_map_prg(0x8000, 32, value & 15);
            board_map_chr(0x0000, 2, value >> 4);
        }
        break;
    case 87:
        if (address >= 0x6000 && address < 0x8000)
            board_map_chr(0x0000, 8, ((value >> 1) & 1) | ((value & 1) << 1));
        break;
    case 93:
        if (address >= 0x8000) {
            r.latch = value;
            board_map_prg(0x8000, 16, (value >> 4) & 7);
            r.ctrl = value & 1;
            sunsoft2_update_writable();
        }
        break;
    case 96:
        if (address >= 0x8000) {
            r.latch = value;
            board_map_prg(0x8000, 32, value & 3);
            r.ctrl = value & 4;
            oeka_kids_update_chr();
        }
        break;
    case 184:
        if (address >= 0x6000 && address < 0x8000) {
            board_map_chr(0x0000, 4, value & 7);
            // Value 0x21 puts bank 1 at $0000 and bank 2 + 4 = 6 at $1000.
            board_map_chr(0x1000, 4, ((value >> 4) & 3) + 4);
        }
        break;
    case 185:
        // No bank moves here; the latch takes effect when discrete_chr_read asks
        // cnrom_protect_enabled.
        if (address >= 0x8000) r.latch = value;
        break;
    case 228:
        if (address >= 0x8000) {
            r.reg[0] = address & 0xFF;
            r.reg[1] = address >> 8;
            r.reg[2] = value & 3;
            active_update();
        }
        break;
    case 232:
        if (address >= 0xC000) {
            r.reg[1] = value & 3;
            quattro_update();
        } else if (address >= 0x8000) {
            // Submapper 1 has the two block bits the other way round: 0x10 selects block bits 4
            // there and 8 otherwise.
            r.reg[0] = cart.header.submapper == 1
                           ? (uint8_t)((((value >> 4) & 1) << 2) | (value & 8))
                           : (uint8_t)((value >> 1) & 0x0C);
            quattro_update();
        }
        break;
    default: break; // 0: no registers
    }
}

bool discrete_cpu_read(uint16_t address, uint8_t *byte) {
    if (cart.mapper != 40) return board_wram_read(address, byte);
    if (address < 0x6000 || address >= 0x8000) return false;
    // NTDEC 2722 shows PRG 8 KB bank 6 at $6000.
    const uint32_t page = (12u + ((address >> 12) & 1)) & (cart.prg_pages - 1);
    *byte = cart.prg[(page << 12) | (address & 0xFFF)];
    return true;
}

void discrete_cpu_clock(void) {
    CartRegs &r = cart.regs;
    if (cart.mapper != 40 || !r.irq_enable) return;
    // Uses up the one-cycle delay that enabling the timer requested.
    if (r.irq_reload) {
        r.irq_reload = 0;
        return;
    }
    // The counter stops at 4096, so the interrupt is raised once and irq_out stays set until a
    // write to $8000-$9FFF clears both. Enabling again without that write does not restart the
    // count.
    if (r.irq_counter16 < 4096 && ++r.irq_counter16 == 4096) r.irq_out = 1;
}

uint8_t discrete_chr_read(uint16_t address) {
    // With its CHR disabled the board returns the low address byte: $0012 reads as 0x12.
    if (cart.mapper == 93 && !(cart.regs.ctrl & 1)) return address & 0xFF;
    if (cart.mapper == 185 && !cnrom_protect_enabled()) return (address & 0xFF) | 1;
    return board_chr_byte(address);
}

void discrete_bus_watch(uint16_t address) {
    CartRegs &r = cart.regs;
    if (cart.mapper != 96) return;
    // Only the step into $2000-$2FFF latches A8-A9. Coming from $1FF0, $2145 sets chr0 to 1, and a
    // following $2300 leaves it until the address has gone outside and returned.
    const bool inside = (address & 0x3000) == 0x2000;
    const bool was_inside = (r.pattern_addr & 0x3000) == 0x2000;
    r.pattern_addr = address;
    if (inside && !was_inside) {
        r.chr0 = (address >> 8) & 3;
        oeka_kids_update_chr();
    }
}

void discrete_ppudata_read(void) {
    // Stops at 255, since a wrap to 0 would make cnrom_protect_enabled hide the pattern data
    // again.
    if (cart.regs.read_count < 255) cart.regs.read_count++;
}
