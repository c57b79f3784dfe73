// The Konami VRC boards: VRC1 (75), the VRC2/VRC4 group (21, 22, 23, 25) with
// its address-line variants, VRC3 (73) with its 16-bit cycle counter, VRC6
// (24, 26) with its nametable banking, and the IRQ counter that VRC4, VRC6
// and VRC7 share. The VRC6 sound channels are in vrc6_sound.cpp.
#include "console/boards/vrc.h"

#include "console/boards/board.h"
#include "console/machine.h"

// ---- the VRC IRQ counter ------------------------------------------------------

enum { VRC_PRESCALER_PERIOD = 341, VRC_PRESCALER_STEP = 3 };

// The latch must be written before this call, because an enabling write copies it into the counter
// at once. A write with bit 1 clear stops the counter and leaves its value alone.
void vrc_irq_control(uint8_t value) {
    CartRegs &r = cart.regs;
    r.irq_out = 0;
    r.irq_mode = value & 7;
    r.irq_enable = (value >> 1) & 1;
    // Every control write restarts the prescaler, so the first scanline count comes a full period
    // later: 113 clocks bring 341 down to 2, and the 114th crosses zero.
    r.irq_prescaler = VRC_PRESCALER_PERIOD;
    if (value & 2) {
        r.irq_counter = r.irq_latch;
        r.last_write_cycle = hw.cycles; // the next cycle is not counted
    }
}

// Bit 0 comes from irq_mode, which keeps the last control value. Counter and prescaler are not
// reloaded, so counting resumes where it stood. VRC3 uses this entry too, since its control write
// stores the same bits.
void vrc_irq_acknowledge(void) {
    CartRegs &r = cart.regs;
    r.irq_out = 0;
    r.irq_enable = r.irq_mode & 1;
}

void vrc_irq_clock(void) {
    CartRegs &r = cart.regs;
    if (!r.irq_enable || hw.cycles == r.last_write_cycle + 1) return;
    if (!(r.irq_mode & 4)) {
        r.irq_prescaler = (int16_t)(r.irq_prescaler - VRC_PRESCALER_STEP);
        // The period is added to the remainder instead of replacing it, which keeps the fraction.
        // From 341 the counts come after 114, 114 and 113 clocks, exactly 341 cycles for three
        // scanlines.
        if (r.irq_prescaler > 0) return;
        r.irq_prescaler = (int16_t)(r.irq_prescaler + VRC_PRESCALER_PERIOD);
    }
    // The reload takes a count of its own, so the IRQ period is 256 minus the latch: a latch of
    // 0xFE gives 0xFE, 0xFF, then the IRQ on the second count. irq_out stays set until a control
    // or acknowledge write.
    if (r.irq_counter == 0xFF) {
        r.irq_counter = r.irq_latch;
        r.irq_out = 1;
    } else {
        r.irq_counter++;
    }
}

// ---- VRC2 / VRC4 ------------------------------------------------------------------

bool vrc_is_vrc2(void) {
    // Board 22 is a VRC2 whatever its submapper; 23 and 25 are only with submapper 3, and 21 is
    // always treated as a VRC4.
    if (cart.mapper == 22) return true;
    return (cart.mapper == 23 || cart.mapper == 25) && cart.header.submapper == 3;
}

// The register index 0-3 that a write's address lines select. Each board
// wires two address lines to the chip's A0/A1 in one of two ways; the
// submapper names the way, and an unknown one takes both at once.
static unsigned vrc24_index(uint16_t address) {
    unsigned first, second;
    switch (cart.mapper) {
    case 21:
        // Board 21 takes A1/A2 or A6/A7, so $B002 and $B040 both give index 1.
        first = (address >> 1) & 3;
        second = (address >> 6) & 3;
        break;
    case 23:
        first = address & 3;
        second = (address >> 2) & 3;
        break;
    // Board 22 has a single wiring with A0 and A1 swapped, so it returns before the submapper is
    // looked at: $B001 gives 2 and $B002 gives 1.
    case 22: return (address & 1) << 1 | ((address >> 1) & 1);
    default: // 25
        first = (address & 1) << 1 | ((address >> 1) & 1);
        second = ((address >> 2) & 1) << 1 | ((address >> 3) & 1);
        break;
    }
    switch (cart.header.submapper) {
    case 1:
    case 3: return first;
    case 2: return second;
    // Combining both pairs works while a game drives one pair and leaves the other at zero: on
    // board 23, $B008 gives 0 | 2 = 2.
    default: return first | second;
    }
}

// Rebuilds the whole map from the registers, so a write handler only has to store its value and
// call this.
static void vrc24_update_banks(void) {
    const CartRegs &r = cart.regs;
    const bool vrc2 = vrc_is_vrc2();
    // The swap bit exchanges the $8000 and $C000 windows: reg[0] moves to $C000 and the fixed bank
    // -2 to $8000. $A000 and $E000 are not affected.
    const bool swap = !vrc2 && (r.ctrl & 2);
    board_map_prg(swap ? 0xC000 : 0x8000, 8, r.reg[0]);
    board_map_prg(swap ? 0x8000 : 0xC000, 8, -2);
    board_map_prg(0xA000, 8, r.reg[1]);
    board_map_prg(0xE000, 8, -1);
    const int shift = cart.mapper == 22 ? 1 : 0; // VRC2a leaves CHR A10 unconnected
    for (int page = 0; page < 8; page++)
        board_map_chr((uint16_t)(page * 0x400), 1, r.vrc_chr[page] >> shift);
    // A VRC2 decodes one mirroring bit, so values 2 and 3 act as 0 and 1 there.
    cart.mirroring = board_mirroring_1023(vrc2 ? (r.mirror_reg & 1) : (r.mirror_reg & 3));
    const uint8_t wram = vrc2 ? 1 : (r.ctrl & 1);
    cart.wram_readable = cart.wram_writable = wram;
}

static void vrc24_write(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    const bool vrc2 = vrc_is_vrc2();
    if (address < 0x8000) {
        // A VRC2 without work RAM has a one-bit latch at $6000-$6FFF.
        if (vrc2 && !cart.wram_present && address >= 0x6000 && address < 0x7000)
            r.latch = value & 1;
        // Work RAM bytes are stored by vrc24_wram_write; no bank depends on this range, so the map
        // is left as it is.
        return;
    }
    const unsigned i = vrc24_index(address);
    const unsigned group = address >> 12;
    switch (group) {
    case 0x8: r.reg[0] = value & 0x1F; break;
    case 0xA: r.reg[1] = value & 0x1F; break;
    case 0x9:
        // A VRC2 takes mirroring at all four indexes. A VRC4 splits the group: index 0 is
        // mirroring, index 2 holds the RAM enable (bit 0) and PRG swap (bit 1).
        if (vrc2 || i == 0)
            r.mirror_reg = value;
        else if (i == 2)
            r.ctrl = value & 3;
        else
            return;
        break;
    case 0xF:
        // The VRC2 has no IRQ counter, so its writes here are ignored.
        if (vrc2) return;
        switch (i) {
        case 0: r.irq_latch = (uint8_t)((r.irq_latch & 0xF0) | (value & 0x0F)); break;
        case 1: r.irq_latch = (uint8_t)((r.irq_latch & 0x0F) | (value & 0x0F) << 4); break;
        case 2: vrc_irq_control(value); break;
        default: vrc_irq_acknowledge(); break;
        }
        return;
    default: { // $B000-$E000: two CHR registers per group, a nibble at a time
        // Index bit 1 picks the register and bit 0 the half: $D000 with index 3 is (13 - 11) * 2 +
        // 1 = 5, high part.
        uint16_t &chr = r.vrc_chr[(group - 0xB) * 2 + (i >> 1)];
        // The VRC4 high part has five bits, making a 9-bit page number: low 0x4 and high 0x1F give
        // 0x1F4. The low write masks with 0x1F0 so that bit 8 survives.
        if (i & 1)
            chr = (uint16_t)((chr & 0x0F) | (value & (vrc2 ? 0x0F : 0x1F)) << 4);
        else
            chr = (uint16_t)((chr & 0x1F0) | (value & 0x0F));
        break;
    }
    }
    vrc24_update_banks();
}

bool vrc24_cpu_read(uint16_t address, uint8_t *byte) {
    if (address < 0x6000 || address >= 0x8000) return false;
    // The latch drives only data bit 0; the other seven bits keep what was last on the bus. With
    // 0x60 on the bus and the latch at 1, the read gives 0x61.
    if (vrc_is_vrc2() && !cart.wram_present) {
        if (address >= 0x7000) return false;
        *byte = (uint8_t)((hw.data_bus & 0xFE) | cart.regs.latch);
        return true;
    }
    // 2 KB of work RAM answers at $6000-$6FFF only.
    if (cart.wram_size == 2048 && address >= 0x7000) return false;
    return board_wram_read(address, byte);
}

void vrc24_wram_write(uint16_t address, uint8_t value) {
    // Matches the read side: without this test, a write at $7000 would reach the RAM although
    // reads there go unanswered.
    if (cart.wram_size == 2048 && address >= 0x7000) return;
    board_wram_write(address, value);
}

// ---- VRC1 ----------------------------------------------------------------------------

static void vrc1_update_chr(void) {
    const CartRegs &r = cart.regs;
    // The fifth bit of each 4 KB bank number lives in ctrl, bit 1 for the lower half and bit 2 for
    // the upper. With ctrl = 2 and chr0 = 3 the bank is 0x13.
    board_map_chr(0x0000, 4, ((r.ctrl & 2) << 3) | r.chr0);
    board_map_chr(0x1000, 4, ((r.ctrl & 4) << 2) | r.chr1);
}

static void vrc1_write(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    switch (address & 0xF000) {
    case 0x8000:
        r.reg[0] = value & 15;
        board_map_prg(0x8000, 8, r.reg[0]);
        break;
    case 0x9000:
        // The full value is kept because bits 1 and 2 are CHR bank bits, which the call after the
        // switch applies.
        r.ctrl = value;
        cart.mirroring = (value & 1) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL;
        break;
    case 0xA000:
        r.reg[1] = value & 15;
        board_map_prg(0xA000, 8, r.reg[1]);
        break;
    case 0xC000:
        r.reg[2] = value & 15;
        board_map_prg(0xC000, 8, r.reg[2]);
        break;
    case 0xE000: r.chr0 = value & 15; break;
    case 0xF000: r.chr1 = value & 15; break;
    default: return;
    }
    vrc1_update_chr();
}

// ---- VRC3 -----------------------------------------------------------------------------

static void vrc3_write(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    switch (address & 0xF000) {
    case 0x8000:
    case 0x9000:
    case 0xA000:
    case 0xB000: {
        // Address bits 12-13 choose the nibble, lowest first: $8000 shifts by 0 and $B000 by 12,
        // so writing 5 to $A000 replaces bits 8-11 of the latch.
        const unsigned shift = ((address >> 12) & 3) * 4;
        r.irq_latch16 = (uint16_t)((r.irq_latch16 & ~(0xF << shift)) | (value & 15) << shift);
        break;
    }
    case 0xC000:
        // Follows vrc_irq_control but loads the 16-bit counter, and has no prescaler to restart.
        r.irq_out = 0;
        r.irq_mode = value & 7;
        r.irq_enable = (value >> 1) & 1;
        if (value & 2) {
            r.irq_counter16 = r.irq_latch16;
            r.last_write_cycle = hw.cycles;
        }
        break;
    case 0xD000: vrc_irq_acknowledge(); break;
    case 0xF000:
        r.prg = value & 7;
        board_map_prg(0x8000, 16, r.prg);
        break;
    default: break;
    }
}

// Every cycle while enabled: the low byte alone (8-bit mode) or all 16 bits
// count up and reload from the latch at all ones.
static void vrc3_clock(void) {
    CartRegs &r = cart.regs;
    if (!r.irq_enable || hw.cycles == r.last_write_cycle + 1) return;
    if (r.irq_mode & 4) {
        // Only the low byte reloads and the high byte is kept: counter 0x12FF with latch 0x3440
        // becomes 0x1240. The increment below cannot carry into the high byte, since 0xFF is
        // caught here.
        if ((r.irq_counter16 & 0xFF) == 0xFF) {
            r.irq_counter16 = (uint16_t)((r.irq_counter16 & 0xFF00) | (r.irq_latch16 & 0xFF));
            r.irq_out = 1;
        } else {
            r.irq_counter16++;
        }
    } else if (r.irq_counter16 == 0xFFFF) {
        r.irq_counter16 = r.irq_latch16;
        r.irq_out = 1;
    } else {
        r.irq_counter16++;
    }
}

// ---- VRC6 -------------------------------------------------------------------------------

// A 2 KB pattern pair from one register: the value twice, or with ctrl bit 5
// the even and odd 1 KB pages.
static void vrc6_map_pair(int page, uint16_t value) {
    // For value 5 the split gives pages 4 and 5; without it, page 5 appears twice.
    const bool split = cart.regs.ctrl & 0x20;
    board_map_chr((uint16_t)(page * 0x400), 1, split ? (value & 0xFE) : value);
    board_map_chr((uint16_t)((page + 1) * 0x400), 1, split ? (value | 1) : value);
}

static void vrc6_update_banks(void) {
    const CartRegs &r = cart.regs;
    board_map_prg(0x8000, 16, r.prg);
    // On this board chr0 holds the 8 KB PRG bank for $C000, not a CHR bank.
    board_map_prg(0xC000, 8, r.chr0);
    board_map_prg(0xE000, 8, -1);
    switch (r.ctrl & 3) {
    case 0:
        for (int page = 0; page < 8; page++)
            board_map_chr((uint16_t)(page * 0x400), 1, r.vrc_chr[page]);
        break;
    case 1:
        // Registers 0-3 cover all the patterns in this mode, leaving 4-7 free for
        // vrc6_nametable_bank.
        for (int pair = 0; pair < 4; pair++) vrc6_map_pair(pair * 2, r.vrc_chr[pair]);
        break;
    default:
        for (int page = 0; page < 4; page++)
            board_map_chr((uint16_t)(page * 0x400), 1, r.vrc_chr[page]);
        // Modes 2 and 3 keep 1 KB pages in the lower half and use registers 4 and 5 for the two
        // upper pairs.
        vrc6_map_pair(4, r.vrc_chr[4]);
        vrc6_map_pair(6, r.vrc_chr[5]);
        break;
    }
    cart.wram_readable = cart.wram_writable = (r.ctrl >> 7) & 1;
}

// Gives the 1 KB bank for nametable n. The same number serves both sources: vrc6_ciram_a10 uses
// only its bit 0, while vrc6_nametable_chr_offset uses all of it as a CHR page.
uint16_t vrc6_nametable_bank(unsigned n) {
    const CartRegs &r = cart.regs;
    n &= 3;
    const uint8_t ctrl = r.ctrl;
    const unsigned mode = ctrl & 3;
    if ((ctrl & 0x20) && (mode == 0 || mode == 3)) {
        // Bits 2-3 of ctrl choose the layout, and mode 3 inverts the lower one. Bit 0 of the page
        // is then forced: 0 follows the column, 1 the row, 2 is always the even page and 3 always
        // the odd. With ctrl = 0x20, nametables 0-3 get even, odd, even, odd, which is vertical
        // mirroring in CIRAM.
        const unsigned t = (ctrl >> 2) ^ (mode == 3 ? 1u : 0u);
        const uint16_t value = r.vrc_chr[6 + ((t & 1) ? (n & 1) : (n >> 1))] & 0xFE;
        unsigned bit;
        switch (t & 3) {
        case 0: bit = n & 1; break;
        case 1: bit = n >> 1; break;
        case 2: bit = 0; break;
        default: bit = 1; break;
        }
        return (uint16_t)(value | bit);
    }
    // Here the register value is used whole: one register per nametable, or registers 6 and 7
    // chosen by column (n & 1) or by row (n >> 1).
    switch (ctrl & 7) {
    case 1:
    case 5: return r.vrc_chr[n + 4];
    case 2:
    case 3:
    case 4: return r.vrc_chr[6 + (n & 1)];
    default: return r.vrc_chr[6 + (n >> 1)];
    }
}

uint32_t vrc6_ciram_a10(uint16_t vbus) {
    return (vrc6_nametable_bank((vbus >> 10) & 3) & 1) ? 0x400 : 0;
}

// With ctrl bit 4 the nametables come from CHR memory.
static uint32_t vrc6_nametable_chr_offset(uint16_t address) {
    // Avoids a division by zero in the modulo when the page count is 0.
    const uint32_t pages = cart.chr_pages ? cart.chr_pages : 1;
    return (vrc6_nametable_bank((address >> 10) & 3) % pages) * 1024u + (address & 0x3FF);
}

bool vrc6_nt_read(uint16_t address, int read_strobe, uint8_t *byte) {
    // False means the board does not supply this nametable byte, either because ctrl bit 4 is
    // clear or because there is no CHR memory.
    if (!(cart.regs.ctrl & 0x10) || !cart.chr) return false;
    // The address is claimed even without the strobe, but the byte is filled in only with it.
    if (read_strobe) {
        uint32_t offset = vrc6_nametable_chr_offset(address);
        if (cart.chr_is_ram && cart.chr_size) offset %= cart.chr_size;
        *byte = cart.chr[offset];
    }
    return true;
}

bool vrc6_nt_write(uint16_t address, uint8_t value) {
    if (!(cart.regs.ctrl & 0x10) || !cart.chr) return false;
    if (cart.chr_is_ram && cart.chr_size)
        cart.chr[vrc6_nametable_chr_offset(address) % cart.chr_size] = value;
    return true; // CHR ROM drops the write
}

static void vrc6_write(uint16_t address, uint8_t value) {
    CartRegs &r = cart.regs;
    // VRC6b swaps the chip's A0 and A1.
    if (cart.mapper == 26) address = (uint16_t)((address & ~3u) | (address & 1) << 1 | (address >> 1 & 1));
    // Taken after the swap, so the sound and bank registers share one decoding: on board 26, $9001
    // arrives here as $9002.
    const unsigned i = address & 3;
    switch (address & 0xF000) {
    case 0x8000: r.prg = value & 15; break;
    case 0xC000: r.chr0 = value & 31; break;
    case 0x9000:
    case 0xA000:
        vrc6_sound_write(address, value);
        return;
    case 0xB000:
        // $B000-$B002 belong to the sawtooth; only $B003 is the banking control.
        if (i != 3) {
            vrc6_sound_write(address, value);
            return;
        }
        r.ctrl = value;
        break;
    case 0xD000: r.vrc_chr[i] = value; break;
    case 0xE000: r.vrc_chr[4 + i] = value; break;
    case 0xF000:
        switch (i) {
        case 0: r.irq_latch = value; break;
        case 1: vrc_irq_control(value); break;
        case 2: vrc_irq_acknowledge(); break;
        default: break;
        }
        return;
    default: return;
    }
    vrc6_update_banks();
}

// ---- the family's hooks ---------------------------------------------------------------

void vrc_power_on(void) {
    CartRegs &r = cart.regs;
    r.irq_prescaler = VRC_PRESCALER_PERIOD;
    switch (cart.mapper) {
    case 75:
        // vrc1_write maps just the window it is given, so all the windows need a bank here.
        board_map_prg(0x8000, 8, 0);
        board_map_prg(0xA000, 8, 1);
        board_map_prg(0xC000, 8, 2);
        board_map_prg(0xE000, 8, -1);
        vrc1_update_chr();
        cart.mirroring = MIRROR_VERTICAL;
        break;
    case 73:
        board_map_prg(0x8000, 16, 0);
        board_map_prg(0xC000, 16, -1);
        // vrc3_write has no CHR register, so this 8 KB mapping stays for good.
        board_map_chr(0x0000, 8, 0);
        break;
    case 24:
    case 26:
        vrc6_sound_power_on();
        // Starts in mode 0 with bit 5 set, the vertical mirroring layout of vrc6_nametable_bank.
        r.ctrl = 0x20;
        vrc6_update_banks();
        break;
    default: // 21, 22, 23, 25
        // Puts bank 1 at $A000 until the game writes that register.
        r.reg[1] = 1;
        vrc24_update_banks();
        break;
    }
}

void vrc_write(uint16_t address, uint8_t value) {
    switch (cart.mapper) {
    case 75:
        if (address >= 0x8000) vrc1_write(address, value);
        break;
    case 73:
        if (address >= 0x8000) vrc3_write(address, value);
        break;
    case 24:
    case 26:
        if (address >= 0x8000) vrc6_write(address, value);
        break;
    // Only this group also gets addresses below $8000, because of the VRC2 latch at $6000.
    default: vrc24_write(address, value); break;
    }
}

void vrc_cpu_clock(void) {
    switch (cart.mapper) {
    case 73: vrc3_clock(); break;
    case 24:
    case 26:
        vrc_irq_clock();
        vrc6_sound_clock();
        break;
    default: vrc_irq_clock(); break; // the VRC4s
    }
}
