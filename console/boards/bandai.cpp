// The Bandai FCG / LZ93D50 family: 16 (FCG-1/2 registers at $6000, LZ93D50
// at $8000, a 24C02 when the header has a battery), 159 (LZ93D50 with a
// 24C01), 153 (BA-JUMP2: 512 KB of PRG through an outer bank bit that the
// CHR register outputs carry, and 8 KB of battery RAM) and 157 (Datach: CHR
// RAM, a 24C02 on the base unit, an optional 24C01 on the game, and the
// barcode reader). All of them count CPU cycles down for their IRQ.
#include "console/boards/board.h"
#include "console/datach.h"
#include "console/machine.h"

// The Datach's two EEPROMs share the data line: the 24C02's clock is $800D
// bit 5, the 24C01's is bit 3 of the CHR register output that the picture
// processor's A10-A11 select.
static void datach_eeprom_lines(void) {
    const CartRegs &r = cart.regs;
    const uint8_t clock_a = (r.ctrl >> 5) & 1;
    const uint8_t clock_b = (r.reg[r.bank_select & 3] >> 3) & 1;
    const uint8_t master = (r.ctrl & 0xC0) != 0;
    eeprom_pair_clock(&cart.eeprom_a, clock_a, &cart.eeprom_b, clock_b, master, hw.cycles);
}

static void ba_jump2_map_prg(void) {
    const CartRegs &r = cart.regs;
    const int32_t outer = (r.reg[r.bank_select & 3] & 1) * 16;
    board_map_prg(0x8000, 16, (r.prg & 15) | outer);
    board_map_prg(0xC000, 16, 15 | outer);
}

static void bandai_update_banks(void) {
    const CartRegs &r = cart.regs;
    if (cart.mapper == 153) {
        ba_jump2_map_prg();
        board_map_chr(0x0000, 8, 0);
        cart.wram_readable = cart.wram_writable = (r.ctrl >> 5) & 1;
    } else {
        board_map_prg(0x8000, 16, r.prg & 15);
        board_map_prg(0xC000, 16, -1);
        if (cart.mapper == 157) {
            board_map_chr(0x0000, 8, 0);
        } else {
            for (int page = 0; page < 8; page++)
                board_map_chr((uint16_t)(page * 0x400), 1, r.reg[page]);
        }
    }
    cart.mirroring = board_mirroring_1023(r.mirror_reg & 3);
}

void bandai_power_on(void) {
    bandai_update_banks();
}

void bandai_write(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    if (address < 0x6000) return;
    const bool high_window = address >= 0x8000;
    if (cart.mapper == 153 && !high_window) {
        if (cart.wram_present && cart.wram_writable) cart.cart_ram[address & 0x1FFF] = value;
        return;
    }
    bool decoded = high_window;
    if (cart.mapper == 16) {
        const uint8_t sub = cart.header.submapper;
        decoded = sub == 4 ? !high_window : sub == 5 ? high_window : true;
    }
    if (!decoded) return;
    const unsigned d = address & 15;
    switch (d) {
    case 8: r.prg = value; break;
    case 9: r.mirror_reg = value; break;
    case 10:
        r.irq_out = 0;
        r.irq_enable = value & 1;
        if (high_window) r.irq_counter16 = r.irq_latch16;
        r.last_write_cycle = hw.cycles; // the next cycle is not counted
        return;
    case 11:
    case 12: {
        uint16_t &target = high_window ? r.irq_latch16 : r.irq_counter16;
        const unsigned shift = d == 11 ? 0 : 8;
        target = (uint16_t)((target & (0xFF00u >> shift)) | (unsigned)value << shift);
        return;
    }
    case 13:
        if (!high_window) return;
        r.ctrl = value;
        if (cart.mapper == 157)
            datach_eeprom_lines();
        else if (cart.mapper != 153)
            eeprom_clock(&cart.eeprom_a, (value >> 5) & 1, (value & 0xC0) != 0, hw.cycles);
        else
            bandai_update_banks();
        return;
    case 14:
    case 15: return;
    default: r.reg[d] = value; break; // 0-7
    }
    bandai_update_banks();
    if (cart.mapper == 157 && d < 8) datach_eeprom_lines();
}

bool bandai_cpu_read(uint16_t address, uint8_t *byte) {
    if (address < 0x6000 || address >= 0x8000) return false;
    const CartRegs &r = cart.regs;
    const bool reader = r.ctrl & 0x80;
    if (cart.mapper == 153) {
        const bool readable = cart.wram_present && cart.wram_readable;
        uint8_t value = readable ? cart.cart_ram[address & 0x1FFF] : hw.data_bus;
        if (reader) value &= (uint8_t)~0x10;
        if (!readable && !reader) return false;
        *byte = value;
        return true;
    }
    if (!reader || (cart.mapper == 16 && cart.header.submapper == 4)) return false;
    // Bit 4 is the EEPROM data line, high unless a chip pulls it low.
    const bool low = cart.eeprom_a.data_out_low || (cart.mapper == 157 && cart.eeprom_b.data_out_low);
    uint8_t value = (uint8_t)((hw.data_bus & ~0x10) | (low ? 0 : 0x10));
    if (cart.mapper == 157)
        value = (uint8_t)((value & ~0x08) | datach_module_bit(&cart.datach, hw.cycles) << 3);
    *byte = value;
    return true;
}

void bandai_cpu_clock(void) {
    CartRegs &r = cart.regs;
    eeprom_commit(&cart.eeprom_a, hw.cycles);
    eeprom_commit(&cart.eeprom_b, hw.cycles);
    if (!r.irq_enable || hw.cycles == r.last_write_cycle + 1) return;
    if (r.irq_counter16 == 0) r.irq_out = 1;
    r.irq_counter16--;
}

void bandai_bus_watch(uint16_t address) {
    CartRegs &r = cart.regs;
    const uint8_t page = (address >> 10) & 3;
    if (page == r.bank_select) return;
    r.bank_select = page;
    if (cart.mapper == 153) {
        ba_jump2_map_prg();
    } else if (cart.eeprom_b.size && ((r.reg[page] >> 3) & 1) != cart.eeprom_b.last_clock) {
        datach_eeprom_lines(); // only the 24C01's clock can have moved
    }
}
