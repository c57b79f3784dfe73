// The MMC3 family: boards built on an eight-register bank scheme, some with a
// scanline counter clocked by PPU address line A12. MMC3 proper (4, 118
// TxSROM, 119 TQROM), the Namco 108 style boards (206 DxROM, 88, 95, 154) and
// Namco 109 (76), Tengen RAMBO-1 (64, 158) and Taito TC0190 / TC0690 (33, 48).
#include <stdio.h>
#include <stdlib.h>

#include "console/boards/board.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/ppu.h"

// ---- the A12 edge filter shared by the counters ---------------------------------

// Follows A12 on the PPU bus; true on a rise that counts. A rise less than
// three CPU cycles after the last fall is filtered out, the way the counters'
// inputs ignore the short A12 pulses between sprite pattern fetches.
static bool mmc3_a12_rise(uint16_t address) {
    CartRegs &r = cart.regs;
    if (!(address & 0x1000)) {
        // Only the first low address after a high one stamps the fall; later low addresses must
        // not restart the three-cycle window. With a fall at cycle 100, a rise at 102 is rejected
        // and one at 103 counts.
        if (r.a12) {
            r.a12_fall_cycle = hw.cycles;
            r.a12 = 0;
        }
        return false;
    }
    if (r.a12) return false;
    // Recorded even when the rise is filtered out, so the next fall starts a fresh window.
    r.a12 = 1;
    return hw.cycles - r.a12_fall_cycle >= 3;
}

static bool mmc3_trace_on(void) {
    // -1 means the environment has not been asked yet; the answer is then kept for the rest of the
    // run.
    static int on = -1;
    if (on < 0) on = getenv("CYC_MMC3_TRACE") != nullptr;
    return on != 0;
}

static void mmc3_clock_counter(uint16_t address) {
    CartRegs &r = cart.regs;
    // The zero test below comes after the load or decrement. With a latch of 2 and a reload
    // pending, the clocks give 2, 1, 0 and the third raises the IRQ; a latch of 0 reaches the test
    // on every clock.
    if (r.irq_counter == 0 || r.irq_reload)
        r.irq_counter = r.irq_latch;
    else
        r.irq_counter--;
    r.irq_reload = 0;
    if (r.irq_counter == 0 && r.irq_enable) {
        if (cart.mapper != 48)
            r.irq_out = 1;
        else if (r.latch == 0 && !r.irq_out)
            r.latch = 22; // TC0690 raises IRQ 22 cycles later
    }
    if (mmc3_trace_on())
        fprintf(stderr, "MMC3 clk tc=%u sl=%u dot=%u ctr=%02X out=%u vbus=%04X\n", cyc_trace_cycle,
                ppu_scanline(), ppu_dot(), r.irq_counter, r.irq_out, address);
}

// ---- MMC3 and Namco 108 banks -----------------------------------------------------

void mmc3_update_banks(void) {
    // Rebuilds PRG and CHR from the registers and leaves cart.mirroring alone. Boards written
    // through namco108_write keep only three bits of bank_select, so the swap and flip bits stay 0
    // for them.
    const CartRegs &r = cart.regs;
    const uint8_t select = r.bank_select;
    // This variant has fixed 32 KB PRG, so registers 6 and 7 have no effect on it; its CHR still
    // switches below.
    if (cart.mapper == 206 && cart.header.submapper == 1) {
        board_map_prg(0x8000, 32, 0);
    } else {
        const bool swap = select & 0x40;
        board_map_prg(swap ? 0xC000 : 0x8000, 8, r.reg[6]);
        board_map_prg(swap ? 0x8000 : 0xC000, 8, -2);
        board_map_prg(0xA000, 8, r.reg[7]);
        board_map_prg(0xE000, 8, -1);
    }

    // Pages in the order of bank select bit 7 clear; with it set the halves swap.
    const uint8_t values[8] = {(uint8_t)(r.reg[0] & 0xFE),
                               (uint8_t)(r.reg[0] | 1),
                               (uint8_t)(r.reg[1] & 0xFE),
                               (uint8_t)(r.reg[1] | 1),
                               r.reg[2],
                               r.reg[3],
                               r.reg[4],
                               r.reg[5]};
    // XOR with 4 exchanges the halves: with bit 7 set, page 0 takes values[4], which is register
    // 2, and page 4 takes register 0's even page.
    const int flip = (select & 0x80) ? 4 : 0;
    for (int page = 0; page < 8; page++) {
        uint8_t value = values[page ^ flip];
        // Bit 6 of the register gives way to the pattern table half: a value of $05 on page 5
        // becomes $45, while on page 1 it stays $05.
        if (cart.mapper == 88 || cart.mapper == 154) // CHR A16 follows PPU A12
            value = (uint8_t)((value & 0x3F) | (page >= 4 ? 0x40 : 0));
        if (cart.mapper == 119) {
            // On board 119 bit 6 picks CHR RAM and the low three bits one of its 1 KB pages, so
            // $43 is RAM page 3. The write flag is set per page because RAM and ROM pages can be
            // mixed.
            if (value & 0x40) {
                board_map_chr_ram_page(page, value & 7);
                cart.chr_writable[page] = 1;
                continue;
            }
            value &= 0x3F;
            cart.chr_writable[page] = 0;
        } else {
            cart.chr_writable[page] = cart.chr_is_ram;
        }
        board_map_chr((uint16_t)(page * 0x400), 1, value);
    }
}

// Address bits 13-15 and bit 0 alone choose the register, so each pair repeats through its 8 KB
// range. The default case is $E001, given that the caller passes only $8000 and up.
static void mmc3_write_mmc3(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    switch (address & 0xE001) {
    case 0x8000:
        r.bank_select = value;
        mmc3_update_banks();
        break;
    case 0x8001:
        r.reg[r.bank_select & 7] = value;
        mmc3_update_banks();
        break;
    case 0xA000:
        r.mirror_reg = value;
        // TxSROM takes its nametables from the CHR registers instead.
        if (cart.mapper != 118) cart.mirroring = (value & 1) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL;
        break;
    case 0xA001:
        r.ram_protect = value;
        cart.wram_readable = (value >> 7) & 1;
        // $80 allows reads and writes, $C0 reads only, and with bit 7 clear neither is allowed.
        cart.wram_writable = (value & 0x80) && !(value & 0x40);
        break;
    case 0xC000: r.irq_latch = value; break;
    case 0xC001:
        // The latch is not copied here; the next counted A12 rise does that, so a latch written in
        // between still takes effect.
        r.irq_counter = 0;
        r.irq_reload = 1;
        break;
    case 0xE000:
        r.irq_enable = 0;
        // Disabling also acknowledges: a raised IRQ output drops here, and enabling again does not
        // bring it back.
        r.irq_out = 0;
        break;
    default: r.irq_enable = 1; break;
    }
}

// Namco 109 (board 76): 8 KB PRG at $8000 and $A000, 2 KB CHR banks.
static void namco109_update_banks(void) {
    const CartRegs &r = cart.regs;
    board_map_prg(0x8000, 8, r.reg[6] & 0x0F);
    board_map_prg(0xA000, 8, r.reg[7] & 0x0F);
    board_map_prg(0xC000, 16, -1);
    // Registers 2 to 5 serve $0000, $0800, $1000 and $1800, each in 2 KB units; registers 0 and 1
    // are not used.
    for (int i = 0; i < 4; i++) board_map_chr((uint16_t)(i * 0x800), 2, r.reg[2 + i]);
}

// The Namco 108 register pair at $8000-$9FFF: no PRG mode, no CHR swap.
static void namco108_write(uint16_t address, uint8_t value) {
    if (address < 0x8000 || address >= 0xA000) return;
    CartRegs &r = cart.regs;
    // The select is cut to three bits before it indexes reg. The data mask depends on the target:
    // $FF stores $3F in CHR registers 0-5 but $0F in PRG registers 6 and 7.
    if (!(address & 1))
        r.bank_select = value & 7;
    else
        r.reg[r.bank_select] = value & (r.bank_select < 6 ? 0x3F : 0x0F);
    // Taken from the written byte at even and odd addresses alike, since bit 6 survives in neither
    // stored register.
    if (cart.mapper == 154) cart.mirroring = (value & 0x40) ? MIRROR_ONE_HIGH : MIRROR_ONE_LOW;
    if (cart.mapper == 76)
        namco109_update_banks();
    else
        mmc3_update_banks();
}

// ---- RAMBO-1 ------------------------------------------------------------------------

static void rambo_update_banks(void) {
    const CartRegs &r = cart.regs;
    const uint8_t *reg = r.rambo.reg;
    const uint8_t select = r.bank_select;
    const bool swap = select & 0x40;
    board_map_prg(swap ? 0xC000 : 0x8000, 8, reg[6]);
    // This window is switchable, by register 15, where MMC3 fixes the second-last bank.
    board_map_prg(swap ? 0x8000 : 0xC000, 8, reg[15]);
    board_map_prg(0xA000, 8, reg[7]);
    board_map_prg(0xE000, 8, -1);

    uint8_t values[8];
    // With select $A0, registers 0, 8, 1 and 9 fill pages 4-7 and registers 2-5 fill pages 0-3.
    // With $20 the halves trade places.
    const int fine = (select & 0x80) ? 4 : 0; // the half with the finer choice
    if (select & 0x20) {
        values[fine + 0] = reg[0];
        values[fine + 1] = reg[8];
        values[fine + 2] = reg[1];
        values[fine + 3] = reg[9];
    } else {
        values[fine + 0] = reg[0] & 0xFE;
        values[fine + 1] = reg[0] | 1;
        values[fine + 2] = reg[1] & 0xFE;
        values[fine + 3] = reg[1] | 1;
    }
    for (int i = 0; i < 4; i++) values[(fine ^ 4) + i] = reg[2 + i];
    for (int page = 0; page < 8; page++) {
        board_map_chr((uint16_t)(page * 0x400), 1, values[page]);
        // Board 158 takes its nametable choice from this bit in mmc3_ciram_a10, so it must be
        // refreshed with every CHR change.
        cart.regs.rambo.bank_bit7[page] = values[page] >> 7;
    }
    if (cart.mapper == 64)
        cart.mirroring = (r.mirror_reg & 1) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL;
}

// One counter event; `delay` is how many CPU cycles later IRQ out rises.
static void rambo_clock_counter(uint8_t delay) {
    CartRegs &r = cart.regs;
    // A forced reload sets bit 0 of a nonzero latch, while the reload after reaching 0 takes the
    // latch as it is. With a latch of 4 the first run is 5, 4, 3, 2, 1, 0, and the next one starts
    // from 4.
    if (r.irq_reload)
        r.irq_counter = r.irq_latch ? (uint8_t)(r.irq_latch | 1) : 0;
    else if (r.irq_counter)
        r.irq_counter--;
    else
        r.irq_counter = r.irq_latch;
    r.irq_reload = 0;
    // The output does not rise here; mmc3_cpu_clock runs the delay down. An event during a delay,
    // or with the output already high, starts nothing new.
    if (r.irq_counter == 0 && r.irq_enable && r.rambo.delay == 0 && !r.irq_out)
        r.rambo.delay = delay;
}

static void rambo_write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    CartRegs &r = cart.regs;
    switch (address & 0xE001) {
    case 0x8000:
        r.bank_select = value;
        rambo_update_banks();
        break;
    case 0x8001:
        // All 16 registers can be written, but the bank code reads only 0 to 9 and 15.
        r.rambo.reg[r.bank_select & 0x0F] = value;
        rambo_update_banks();
        break;
    case 0xA000:
        r.mirror_reg = value;
        rambo_update_banks();
        break;
    case 0xC000: r.irq_latch = value; break;
    case 0xC001:
        r.irq_reload = 1;
        r.rambo.cycle_mode = value & 1;
        // Restarting the prescaler puts the first cycle-mode event on the fourth CPU clock after
        // this write.
        r.rambo.prescaler = 0;
        break;
    case 0xE000:
        r.irq_enable = 0;
        r.irq_out = 0;
        // A delay still running must be cancelled too, or the IRQ would rise after being disabled.
        r.rambo.delay = 0;
        break;
    default: r.irq_enable = 1; break;
    }
}

// ---- Taito TC0190 / TC0690 ------------------------------------------------------------

static void taito_update_banks(void) {
    const CartRegs &r = cart.regs;
    board_map_prg(0x8000, 8, r.reg[0] & 0x3F);
    board_map_prg(0xA000, 8, r.reg[1] & 0x3F);
    board_map_prg(0xC000, 8, -2);
    board_map_prg(0xE000, 8, -1);
    board_map_chr(0x0000, 2, r.reg[2]);
    board_map_chr(0x0800, 2, r.reg[3]);
    for (int i = 0; i < 4; i++) board_map_chr((uint16_t)(0x1000 + i * 0x400), 1, r.reg[4 + i]);
    cart.mirroring = (r.mirror_reg & 0x40) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL;
}

static void taito_write(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    CartRegs &r = cart.regs;
    // Board 33 does not decode A14, so $C001 folds onto $8001 and $E000 onto $A000. The IRQ cases
    // and the $E000 mirroring case are therefore reached on board 48 only.
    const uint16_t decoded = address & (cart.mapper == 33 ? 0xA003 : 0xE003);
    switch (decoded) {
    case 0x8000:
        r.reg[0] = value;
        if (cart.mapper == 33) r.mirror_reg = value; // TC0190 mirrors by $8000 bit 6
        break;
    case 0x8001:
    case 0x8002:
    case 0x8003: r.reg[decoded & 3] = value; break;
    case 0xA000:
    case 0xA001:
    case 0xA002:
    case 0xA003: r.reg[4 + (decoded & 3)] = value; break;
    // The latch holds the complement: writing $FE stores 1. The IRQ cases return early because
    // they change no bank.
    case 0xC000: r.irq_latch = (uint8_t)~value; return;
    case 0xC001:
        r.irq_counter = 0;
        r.irq_reload = 1;
        return;
    case 0xC002: r.irq_enable = 1; return;
    case 0xC003:
        r.irq_enable = 0;
        r.irq_out = 0;
        // Drops a delayed IRQ that has not risen yet; otherwise mmc3_cpu_clock would still raise
        // it.
        r.latch = 0;
        return;
    case 0xE000: r.mirror_reg = value; break;
    default: return;
    }
    taito_update_banks();
}

// ---- the family's hooks ---------------------------------------------------------------

void mmc3_power_on(void) {
    CartRegs &r = cart.regs;
    switch (cart.mapper) {
    case 4:
    case 118:
    case 119:
        // Register 6 stays 0, so $8000 and $A000 start on banks 0 and 1.
        r.reg[7] = 1;
        r.a12_fall_cycle = 0;
        cart.wram_readable = cart.wram_writable = 1;
        mmc3_update_banks();
        cart.mirroring = MIRROR_VERTICAL;
        break;
    case 76:
        r.reg[7] = 1;
        namco109_update_banks();
        break;
    case 88:
    case 95:
    case 154:
    case 206:
        r.reg[7] = 1;
        mmc3_update_banks();
        if (cart.mapper == 154) cart.mirroring = MIRROR_ONE_LOW;
        break;
    // These boards hard-wire their last bank at $E000; mapping it from the
    // cleared registers lets the reset vector be found.
    case 64:
    case 158: rambo_update_banks(); break;
    default: taito_update_banks(); break; // 33, 48
    }
}

void mmc3_write(uint16_t address, uint8_t value) {
    switch (cart.mapper) {
    case 4:
    case 118:
    case 119:
        // The range check matters: mmc3_write_mmc3 would take a write to $6000 for its default
        // case and enable the IRQ.
        if (address >= 0x8000) mmc3_write_mmc3(address, value);
        break;
    case 64:
    case 158: rambo_write(address, value); break;
    case 33:
    case 48: taito_write(address, value); break;
    default: namco108_write(address, value); break; // 76, 88, 95, 154, 206
    }
}

void mmc3_bus_watch(uint16_t address) {
    // The filter must see every address, even in RAMBO-1's cycle mode where the result is dropped,
    // so that a12 and the fall time stay current.
    if (!mmc3_a12_rise(address)) return;
    if (cart.mapper == 64 || cart.mapper == 158) {
        if (!cart.regs.rambo.cycle_mode) rambo_clock_counter(2);
    } else {
        mmc3_clock_counter(address);
    }
}

void mmc3_cpu_clock(void) {
    CartRegs &r = cart.regs;
    if (cart.mapper == 48) {
        if (r.latch && --r.latch == 0) r.irq_out = 1;
        return;
    }
    // The delay is counted before the prescaler can arm a new one, so a delay of 1 set below
    // raises the IRQ on the next clock, not on this one.
    if (r.rambo.delay && --r.rambo.delay == 0) r.irq_out = 1;
    if (r.rambo.cycle_mode) {
        r.rambo.prescaler = (r.rambo.prescaler + 1) & 3;
        if (r.rambo.prescaler == 0) rambo_clock_counter(1);
    }
}

// Gives the offset, 0 or $400, of the 1 KB nametable page that answers a bus address.
uint32_t mmc3_ciram_a10(uint16_t vbus) {
    const CartRegs &r = cart.regs;
    const int nametable = (vbus >> 10) & 3;
    uint8_t bit;
    switch (cart.mapper) {
    case 118: {
        // Bit 7 of the register covering the matching CHR page decides. With the halves swapped,
        // registers 2-5 serve one nametable each; otherwise register 0 serves the first two and
        // register 1 the last two.
        const uint8_t reg = (r.bank_select & 0x80) ? r.reg[nametable + 2] : r.reg[nametable >> 1];
        bit = reg & 0x80;
        break;
    }
    case 95: bit = r.reg[nametable >> 1] & 0x20; break;
    case 158: bit = r.rambo.bank_bit7[nametable]; break;
    default: return board_ciram_page_from_mirroring(vbus);
    }
    return bit ? 0x400 : 0;
}
