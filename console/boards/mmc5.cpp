// MMC5 (board 5): PRG in four modes with RAM or ROM per 8 KB window, CHR in
// four sizes with a second register set for 8 x 16 sprites' backgrounds, 1 KB
// of ExRAM as extra nametable, extended attributes or plain RAM, nametable
// mapping with a fill mode, the vertical split, and a scanline detector that
// knows where the picture processor is only from its fetches: three fetches
// of one nametable address in a row end a line (the two dummy fetches at the
// line's end and the first of the next), and three CPU cycles without a read
// end the frame. The multiplier, the CPU-cycle timer and the sound channels
// (mmc5_sound.cpp) sit beside them.
#include <stdio.h>
#include <stdlib.h>

#include "console/boards/board.h"
#include "console/machine.h"
#include "console/ppu.h"

namespace {

// A nametable fetch starts with $2, so this value can never match one; the first fetch after a
// reset counts as repeat 1.
enum : uint16_t { NO_ADDRESS = 0xFFFF };
// Fetches are counted from 0, four to a tile: 0-127 are background, 128-159 are the eight sprites,
// and from 160 on come the next line's first two tiles.
enum { LAST_LINE = 239, SPRITE_FETCHES_FROM = 128, NEXT_LINE_FETCHES_FROM = 160 };

inline Mmc5Regs &regs() { return cart.regs.mmc5; }

inline bool rendering_on(const Mmc5Regs &m) {
    return m.ppu_mask & 0x18;
}

// Scroll values of 240 and up, which $5201 accepts, also go to 0 on the next step.
inline uint8_t next_split_line(uint8_t y) {
    return y >= LAST_LINE ? 0 : (uint8_t)(y + 1);
}

bool trace_on(void) {
    static int on = -1;
    if (on < 0) on = getenv("CYC_MMC5_TRACE") != nullptr;
    return on != 0;
}

// The IRQ output follows its three sources; the board keeps it in the
// register file's IRQ out, which the IRQ sample reads every cycle.
void irq_update(void) {
    // The output is recomputed, not latched, so code that changes one of these flags must be
    // followed by a call here before the IRQ is sampled.
    const Mmc5Regs &m = regs();
    cart.regs.irq_out = (m.irq_enable && m.irq_pending) || m.timer_irq ||
                        (m.pcm_irq && (m.pcm_ctrl & 0x80));
}

void frame_end(Mmc5Regs &m) {
    // A split scroll written in mid-frame takes effect from here, for the next frame.
    m.split_y = m.split_scroll;
    m.last_nt_address = NO_ADDRESS;
    m.irq_pending = 0;
    m.in_frame = 0;
    m.line = 0;
}

// Rendering switched on, or the NMI vector read: the detector starts over.
void detector_reset(Mmc5Regs &m) {
    frame_end(m);
    // Any run of equal addresses seen so far is forgotten, so three new ones are needed before a
    // frame can start.
    m.repeats = 0;
}

// One tracked fetch: the line and frame detector, then, for a tile fetch,
// what the split and the extended attributes make of it.
void fetch_track(uint16_t address) {
    Mmc5Regs &m = regs();
    // One fetch may reach this function more than once, and counting it twice would fake a repeat.
    // mmc5_fetch_commit and mmc5_cpu_clock clear the flag.
    if (m.fetch_seen) return;
    m.fetch_seen = 1;
    // Holds the repeats before this fetch. The line therefore advances on the fetch after the
    // third equal one, not on the third itself.
    const uint8_t repeats = m.repeats < 3 ? m.repeats : 3;
    if (repeats < 3) {
        if (m.in_frame) m.fetch_count++;
    } else if (m.in_frame) {
        if (m.line >= LAST_LINE) {
            frame_end(m);
        } else {
            m.line++;
            // A compare value of 0 never matches. With 20, the flag rises as the line count turns
            // 20.
            if (m.irq_compare && m.irq_compare == m.line) m.irq_pending = 1;
            m.split_y = next_split_line(m.split_y);
        }
        // The third equal fetch was number 0 of the new line, which makes this one number 1.
        m.fetch_count = 1;
        m.repeats = 0;
    } else {
        m.split_y = m.split_scroll;
        m.in_frame = 1;
        m.line = 0;
        m.irq_pending = 0;
        m.fetch_count = 1;
        m.repeats = 0;
    }

    const bool nametable = (address >> 12) == 2;
    if (!nametable)
        m.repeats = 0;
    else if (address == m.last_nt_address)
        m.repeats = (uint8_t)(m.repeats + 1);
    else
        m.repeats = 1;
    m.last_nt_address = address;
    // Set after the counting above, so the third equal fetch gets background treatment as the
    // first of its line even though m.line has not moved yet.
    if (m.repeats >= 3) m.fetch_count = 0;

    // True for background fetches only. The repeats test lets in the very first tile of a frame,
    // fetched before in_frame is set.
    m.fetch_mode = rendering_on(m) && (m.in_frame || m.repeats >= 3) &&
                   (m.fetch_count < SPRITE_FETCHES_FROM || m.fetch_count >= NEXT_LINE_FETCHES_FROM);

    const uint16_t offset = address & 0x3FF;
    // Tile-number fetches only. What is stored here also serves the attribute and pattern fetches
    // of the same tile that follow.
    if (nametable && offset < 0x3C0 && m.fetch_mode) {
        const unsigned count = m.fetch_count;
        // Each line's first two tiles are fetched at the end of the line before: count 160 is
        // column 0, 164 is column 1, and count 0 of the new line is column 2.
        const unsigned column =
            (count >= NEXT_LINE_FETCHES_FROM ? (count - NEXT_LINE_FETCHES_FROM) / 4 : count / 4 + 2) &
            31;
        m.tile_exram = cart.exram[offset];
        const unsigned threshold = m.split_ctrl & 0x1F;
        const bool right_side = m.split_ctrl & 0x40;
        // With a threshold of 0 the left-hand split covers no column and the right-hand one covers
        // them all.
        m.in_split = (m.split_ctrl & 0x80) && m.exram_mode <= 1 &&
                     (right_side ? column >= threshold : column < threshold);
        // The fetches for the next line (and the first of a line, made before
        // the detector counts the line) scroll the split a line on.
        const uint8_t y = (count >= NEXT_LINE_FETCHES_FROM || m.repeats >= 3)
                              ? next_split_line(m.split_y)
                              : m.split_y;
        // ExRAM is read as a nametable of 32 tiles a row: y 17 and column 5 give row 2, so offset
        // 69.
        m.split_nt_address = (uint16_t)(((y >> 3) * 32u + column) & 0x3FF);
        m.split_tile = cart.exram[m.split_nt_address];
    }
    if (trace_on())
        fprintf(stderr, "M5 %04x fetch=%u line=%u frame=%u repeats=%u split=%u y=%u nt=%u\n",
                address, m.fetch_count, m.line, m.in_frame, m.repeats, m.in_split, m.split_y,
                m.split_nt_address);
    irq_update();
}

// The split's attribute bits for its current tile, in all four quadrants.
uint8_t split_attribute(const Mmc5Regs &m) {
    // One attribute byte covers 4 x 4 tiles. For offset $042 (row 2, column 2) it is the byte at
    // $3C0 with a shift of 6, its top pair. Multiplying by $55 copies the pair to every quadrant:
    // 2 becomes $AA.
    const unsigned s = m.split_nt_address & 0x3FF;
    const uint8_t byte = cart.exram[0x3C0 + (s >> 7) * 8 + ((s >> 2) & 7)];
    const unsigned shift = (((s >> 5) & 2) | ((s >> 1) & 1)) * 2;
    return (uint8_t)(((byte >> shift) & 3) * 0x55);
}

inline unsigned nametable_selector(const Mmc5Regs &m, uint16_t address) {
    // Two bits per nametable, lowest pair for $2000. A mapping of $44 gives 0 for $2000 and $2800
    // and 1 for $2400 and $2C00.
    return (m.nt_mapping >> (2 * ((address >> 10) & 3))) & 3;
}

// ---- PRG -------------------------------------------------------------------------

bool ram_writable(const Mmc5Regs &m) {
    // Both keys must match at once. Power-on stores 1 and 2, the wrong way round, so RAM starts
    // write-protected.
    return m.ram_protect1 == 2 && m.ram_protect2 == 1;
}

void map_prg_window(unsigned slot, uint8_t value, bool rom_only) {
    const uint16_t address = (uint16_t)(0x8000 + slot * 0x2000);
    // Bit 7 chooses ROM; with it clear the value names a RAM page, except in windows that can hold
    // only ROM.
    if (rom_only || (value & 0x80)) {
        board_map_prg(address, 8, value & 0x7F);
        return;
    }
    // The map has 4 KB entries, so an 8 KB window fills two: slot 2 sets entries 4 and 5 for $C000
    // and $D000. A page with no chip behind it is marked unmapped in both.
    const int32_t offset = mmc5_ram_page(value);
    for (unsigned half = 0; half < 2; half++)
        cart.prg_map[slot * 2 + half] =
            offset < 0 ? (uint32_t)PRG_MAP_UNMAPPED
                       : PRG_MAP_RAM | (((uint32_t)offset + half * 0x1000u) & 0x1FFFF);
}

void update_prg(void) {
    const Mmc5Regs &m = regs();
    const uint8_t *p = m.prg; // $5113-$5117
    switch (m.prg_mode & 3) {
    case 0:
        // One 32 KB bank: the low two bits of $5117 give way to the slot, so $FF maps banks $7C to
        // $7F.
        for (unsigned slot = 0; slot < 4; slot++)
            map_prg_window(slot, (uint8_t)((p[4] & 0x7C) | slot), true);
        break;
    case 1:
        for (unsigned slot = 0; slot < 2; slot++) {
            // The $FE mask keeps bit 7, so the pair can still be RAM. The upper pair drops that
            // bit because it is ROM regardless.
            map_prg_window(slot, (uint8_t)((p[2] & 0xFE) | slot), false);
            map_prg_window(slot + 2, (uint8_t)((p[4] & 0x7E) | slot), true);
        }
        break;
    case 2:
        for (unsigned slot = 0; slot < 2; slot++)
            map_prg_window(slot, (uint8_t)((p[2] & 0xFE) | slot), false);
        map_prg_window(2, p[3], false);
        map_prg_window(3, p[4], true);
        break;
    default:
        for (unsigned slot = 0; slot < 4; slot++) map_prg_window(slot, p[1 + slot], slot == 3);
        break;
    }
}

void ppu_register_snoop(uint16_t address, uint8_t value) {
    Mmc5Regs &m = regs();
    if ((address & 7) == 0) {
        m.ppu_ctrl = value;
    } else if ((address & 7) == 1) {
        // The old mask is tested before it is overwritten, since only a change from off to on may
        // restart the detector; rewriting the same mask in mid-frame must not.
        const bool was_on = rendering_on(m);
        m.ppu_mask = value;
        const bool now_on = rendering_on(m);
        if (!was_on && now_on) detector_reset(m);
        if (was_on && !now_on) {
            // Without this, CHR and nametable reads made after rendering stops would keep using
            // the split or the extended attributes.
            m.fetch_mode = 0;
            m.in_split = 0;
        }
    }
}

void register_write(uint16_t address, uint8_t value) {
    Mmc5Regs &m = regs();
    if (address >= 0x5113 && address <= 0x5117) {
        m.prg[address - 0x5113] = value;
        update_prg();
        return;
    }
    if (address >= 0x5120 && address <= 0x512B) {
        const unsigned i = address - 0x5120;
        // Stored in 1 KB units with the mode and upper bits in force at the write: in mode 0 a
        // value of 5 becomes page 40. Changing $5101 or $5130 later does not rewrite stored
        // registers.
        m.chr[i] = (uint16_t)((((unsigned)m.chr_upper << 8 | value) << (3 - (m.chr_mode & 3))) & 0x3FF);
        m.last_set_b = i >= 8;
        return;
    }
    switch (address) {
    case 0x5100:
        m.prg_mode = value & 3;
        update_prg();
        break;
    case 0x5101: m.chr_mode = value & 3; break;
    case 0x5102: m.ram_protect1 = value & 3; break;
    case 0x5103: m.ram_protect2 = value & 3; break;
    case 0x5104: m.exram_mode = value & 3; break;
    case 0x5105: m.nt_mapping = value; break;
    case 0x5106: m.fill_tile = value; break;
    case 0x5107: m.fill_attr = value & 3; break;
    case 0x5130: m.chr_upper = value & 3; break;
    case 0x5200: m.split_ctrl = value; break;
    case 0x5201:
        m.split_scroll = value;
        // Outside a frame the new scroll is used at once; inside one, split_y keeps its own count
        // until the frame ends.
        if (!m.in_frame) m.split_y = value;
        break;
    case 0x5202: m.split_bank = value; break;
    case 0x5203: m.irq_compare = value; break;
    case 0x5204: m.irq_enable = value >> 7; break;
    case 0x5205: m.mul_a = value; break;
    case 0x5206: m.mul_b = value; break;
    case 0x5207: m.r5207 = value; break;
    case 0x5208: m.r5208 = value; break;
    case 0x5209:
        m.timer_counter = (uint16_t)((m.timer_counter & 0xFF00) | value);
        // Only the low byte starts or stops the timer, so the high byte is written first. A full
        // count of 0 stops it.
        m.timer_running = m.timer_counter != 0;
        // Lets mmc5_cpu_clock skip the cycle of the write itself, so the new count is not
        // shortened by one.
        m.timer_write_cycle = hw.cycles;
        break;
    case 0x520A:
        m.timer_counter = (uint16_t)((m.timer_counter & 0x00FF) | value << 8);
        m.timer_write_cycle = hw.cycles;
        break;
    default: break;
    }
}

} // namespace

// Turns a RAM bank value into a byte offset in cart_ram, or -1 when it selects a chip that is not
// there. The $6000 window and RAM mapped from $8000 up both go through it.
int32_t mmc5_ram_page(uint8_t value) {
    const uint32_t size = cart.wram_size;
    if (!cart.wram_present || size == 0) return -1;
    const uint32_t page = (value & 3) * 8192u;
    const uint32_t volatile_size = cart.header.prg_ram_size, battery_size = cart.header.prg_nvram_size;
    // The volatile chip comes first in cart_ram. With 8 KB of each, value 4 gives offset 0 and
    // value 0 gives 8192.
    if (volatile_size && battery_size) // battery RAM on chip select 0, volatile on 1
        return (int32_t)((value & 4) ? page % volatile_size : volatile_size + page % battery_size);
    switch (size) {
    // Bit 2 is the chip select. Sizes of 8 KB and 32 KB are one chip, so setting it finds nothing;
    // 16 KB is two 8 KB chips, where the low two bits do not matter.
    case 8192: return (value & 4) ? -1 : 0;
    case 16384: return (value & 4) ? 8192 : 0;
    case 32768: return (value & 4) ? -1 : (int32_t)page;
    default: return (int32_t)(((value & 15) * 8192u) % size);
    }
}

// Null means nothing answers: the address is outside the window or its chip is absent. Callers
// must test for it.
uint8_t *mmc5_wram_cell(uint16_t address) {
    if (address < 0x6000 || address >= 0x8000) return nullptr;
    const int32_t offset = mmc5_ram_page(regs().prg[0]);
    if (offset < 0) return nullptr;
    return &cart.cart_ram[((uint32_t)offset + (address & 0x1FFF)) & 0x1FFFF];
}

void mmc5_power_on(void) {
    Mmc5Regs &m = regs();
    m.prg_mode = 3;
    m.prg[1] = 0x80;
    m.prg[2] = 0x81;
    m.prg[3] = 0x82;
    // Mode 3 with $FF puts the highest bank number at $E000, where the reset vector is read.
    m.prg[4] = 0xFF;
    m.ram_protect1 = 1;
    m.ram_protect2 = 2;
    m.exram_mode = 3;
    m.r5207 = 0xC0;
    m.pcm_value = 0xFF;
    m.last_nt_address = NO_ADDRESS;
    update_prg();
    board_map_chr(0x0000, 8, 0);
}

static void board_write(uint16_t address, uint8_t value) {
    Mmc5Regs &m = regs();
    if (address < 0x5000) {
        // The board only listens to PPU register writes. The range runs to $3FFF, because the
        // registers repeat every eight bytes.
        if ((address & 0xE000) == 0x2000) ppu_register_snoop(address, value);
        return;
    }
    if (address <= 0x5015) {
        mmc5_sound_write(address, value);
    } else if (address < 0x5C00) {
        register_write(address, value);
    } else if (address < 0x6000) {
        // ExRAM as nametable or attribute memory takes only zeros outside the frame.
        if (m.exram_mode <= 2)
            cart.exram[address & 0x3FF] = (m.exram_mode <= 1 && !m.in_frame) ? 0 : value;
    } else if (!ram_writable(m)) {
        // Guards the $6000 window and the RAM mapped from $8000 up alike.
        return;
    } else if (address < 0x8000) {
        if (uint8_t *cell = mmc5_wram_cell(address)) *cell = value;
    } else {
        // Writes land only where the 4 KB entry is RAM and not unmapped; a write over ROM is
        // dropped.
        const uint32_t entry = cart.prg_map[(address >> 12) & 7];
        if ((entry & (PRG_MAP_RAM | PRG_MAP_UNMAPPED)) == PRG_MAP_RAM)
            cart.cart_ram[((entry & 0x1FFFF) | (address & 0xFFF)) & 0x1FFFF] = value;
    }
}

void mmc5_write(uint16_t address, uint8_t value) {
    board_write(address, value);
    // A write can expose a waiting interrupt: setting $5204 bit 7 while irq_pending is set raises
    // the output at once.
    irq_update();
}

// Returns false when the board does not drive the bus, leaving the byte untouched. Some status
// reads also clear the flag they report, so a read is not free of side effects.
static bool board_read(uint16_t address, uint8_t *byte) {
    Mmc5Regs &m = regs();
    if (address >= 0x6000) {
        const uint8_t *cell = mmc5_wram_cell(address);
        // Also the way out for $8000 and up, where mmc5_wram_cell gives null.
        if (!cell) return false;
        *byte = *cell;
        return true;
    }
    if (address >= 0x5C00) {
        if (m.exram_mode < 2) return false;
        *byte = cart.exram[address & 0x3FF];
        return true;
    }
    // Unsigned 8 x 8 bits, worked out on each read: 200 times 3 is $0258, so $5205 returns $58 and
    // $5206 returns $02.
    const unsigned product = (unsigned)m.mul_a * m.mul_b;
    switch (address) {
    case 0x5010:
        *byte = (m.pcm_irq && (m.pcm_ctrl & 0x80)) ? 0x81 : 0x01;
        m.pcm_irq = 0;
        return true;
    case 0x5015:
        *byte = (uint8_t)((m.pulse[0].length ? 1 : 0) | (m.pulse[1].length ? 2 : 0));
        return true;
    case 0x5204:
        *byte = (uint8_t)(m.irq_pending << 7 | m.in_frame << 6);
        // Cleared after the byte is built, so this read still reports it. The in-frame bit stays.
        m.irq_pending = 0;
        return true;
    case 0x5205: *byte = (uint8_t)product; return true;
    case 0x5206: *byte = (uint8_t)(product >> 8); return true;
    case 0x5208:
        *byte = (uint8_t)((m.r5208 & ~m.r5207 & 0xC0) | (hw.data_bus & 0x3F));
        return true;
    case 0x5209:
        *byte = (uint8_t)(m.timer_irq << 7);
        m.timer_irq = 0;
        return true;
    default: return false;
    }
}

bool mmc5_cpu_read(uint16_t address, uint8_t *byte) {
    const bool driven = board_read(address, byte);
    irq_update();
    return driven;
}

void mmc5_prg_read_observe(uint16_t address, uint8_t byte) {
    Mmc5Regs &m = regs();
    if (address == 0xFFFA || address == 0xFFFB) detector_reset(m);
    // A zero byte is not played: it leaves the level as it was and flags the PCM interrupt, which
    // reaches the output only with bit 7 of pcm_ctrl set.
    if ((m.pcm_ctrl & 1) && address < 0xC000) { // PCM read mode: $8000-$BFFF reads play
        if (byte)
            m.pcm_value = byte;
        else
            m.pcm_irq = 1;
    }
    irq_update();
}

void mmc5_cpu_clock(void) {
    Mmc5Regs &m = regs();
    // Looks at reads since the previous clock. The count stops at 3, so an idle stretch ends the
    // frame once and the next read arms it again.
    if (m.read_seen) {
        m.idle_cycles = 0;
    } else if (m.idle_cycles < 3 && ++m.idle_cycles == 3) {
        frame_end(m);
        m.in_split = 0;
        m.fetch_mode = 0;
    }
    m.read_seen = 0;
    // Outside rendering no fetch commit clears the flag; reads made then
    // (through $2007) are one fetch each as well.
    m.fetch_seen = 0;
    if (m.timer_running && hw.cycles != m.timer_write_cycle) {
        // A count of 5 falls to 1 over four clocks and the fifth raises the flag and stops the
        // timer; it does not reload.
        if (m.timer_counter <= 1) {
            m.timer_counter = 0;
            m.timer_running = 0;
            m.timer_irq = 1;
        } else {
            m.timer_counter--;
        }
    }
    mmc5_sound_clock();
    irq_update();
}

void mmc5_read_strobe(uint8_t rd) {
    if (rd) regs().read_seen = 1;
}

void mmc5_fetch_commit(void) {
    regs().fetch_seen = 0;
}

// Gives the byte offset in CHR for a PPU address. It relies on the state fetch_track left for the
// current fetch and changes nothing itself.
uint32_t mmc5_chr_address(uint16_t address) {
    const Mmc5Regs &m = regs();
    uint32_t page;
    if (m.fetch_mode && m.in_split) {
        // The split bank is 4 KB, four pages, and bit 12 of the address is ignored, so both
        // pattern tables show the same tiles.
        page = ((address >> 10) & 3) + m.split_bank * 4u;
    } else if (m.fetch_mode && m.exram_mode == 1) {
        // Each tile names its own 4 KB bank: an ExRAM byte of $45 with upper bits 0 gives bank 5,
        // pages 20 to 23. Its top two bits are the palette, used in mmc5_nt_read.
        page = ((m.tile_exram & 0x3Fu) << 2) + ((address >> 10) & 3) + ((m.chr_upper & 3u) << 8);
    } else {
        // Set B is the 8 x 16 sprites' background set: during the frame the
        // background fetches take it, elsewhere the set written last counts.
        bool set_b = false;
        if (m.ppu_ctrl & 0x20) set_b = (m.in_frame && rendering_on(m)) ? m.fetch_mode : m.last_set_b;
        const unsigned c = 8u >> (m.chr_mode & 3); // 1 KB pages per bank
        const unsigned p = (address >> 10) & 7;
        // A bank is controlled by the last register of its group. In mode 1 (c = 4), page 1 gives
        // index 3 and page 5 index 7; set B has four registers, so both use its last one. The
        // page's low bits then replace those of the register.
        const unsigned index = (c - 1) | p;
        const uint16_t reg = set_b ? m.chr[8 + (index & 3)] : m.chr[index];
        page = (reg & ~(c - 1)) | (p & (c - 1));
    }
    // The mask wraps correctly only for a power-of-two page count.
    if (cart.chr_pages) page &= cart.chr_pages - 1;
    return page * 1024u + (address & 0x3FF);
}

uint8_t mmc5_chr_read(uint16_t address) {
    // Must come before the address is worked out, since this very fetch can change fetch_mode.
    fetch_track(address);
    uint32_t offset = mmc5_chr_address(address);
    if (cart.chr_is_ram && cart.chr_size) offset %= cart.chr_size;
    return cart.chr ? cart.chr[offset] : 0;
}

bool mmc5_nt_read(uint16_t address, int read_strobe, uint8_t *byte) {
    // Without a strobe no fetch is counted and the byte is left unset, though the call still
    // claims the address.
    if (!read_strobe) return true;
    fetch_track(address);
    const Mmc5Regs &m = regs();
    const uint16_t offset = address & 0x3FF;
    const bool attribute = offset >= 0x3C0;
    // The split is tested first and so wins over extended attributes and the nametable mapping.
    // Its tile was captured when fetch_track saw this fetch.
    if (m.fetch_mode && m.in_split) {
        *byte = attribute ? split_attribute(m) : m.split_tile;
        return true;
    }
    // Only the attribute is replaced; the tile number still comes through the mapping below. An
    // ExRAM byte of $C1 gives palette 3, returned as $FF.
    if (m.fetch_mode && m.exram_mode == 1 && attribute) {
        *byte = (uint8_t)((m.tile_exram >> 6) * 0x55);
        return true;
    }
    switch (nametable_selector(m, address)) {
    case 0:
    case 1: *byte = ppu_ciram()[nametable_selector(m, address) * 0x400u + offset]; break;
    // In modes 2 and 3 ExRAM is not a nametable, so it reads as zeros here, and mmc5_nt_write
    // drops writes to it.
    case 2: *byte = m.exram_mode <= 1 ? cart.exram[offset] : 0; break;
    default: *byte = attribute ? (uint8_t)(m.fill_attr * 0x55) : m.fill_tile; break;
    }
    return true;
}

bool mmc5_nt_write(uint16_t address, uint8_t value) {
    const Mmc5Regs &m = regs();
    const uint16_t offset = address & 0x3FF;
    // Writes follow the mapping alone; the split and extended attributes affect reads only.
    const unsigned selector = nametable_selector(m, address);
    if (selector <= 1)
        ppu_ciram()[selector * 0x400u + offset] = value;
    else if (selector == 2 && m.exram_mode <= 1)
        cart.exram[offset] = value;
    return true; // the fill selector drops it
}
