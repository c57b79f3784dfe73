// The picture processor's memory side, modelled at the chip's pins: one
// 14-bit address/data bus whose low byte carries both the low address and the
// data, the octal address latch, the read and write strobes, the background
// fetch schedule and the $2007 data port's chain of latches.
#include "console/cart.h"
#include "console/mapper.h"
#include "console/ppu_state.h"

// Boards whose own wiring picks the CIRAM page instead of the mirroring code:
// 19, 24, 26, 95, 118, 158 and 207, as bits of a 256-bit set.
static const uint64_t own_nt_page_boards[4] = {
    1ull << 19 | 1ull << 24 | 1ull << 26,
    1ull << (95 - 64) | 1ull << (118 - 64),
    1ull << (158 - 128),
    1ull << (207 - 192),
};
// The upper bits of the number pick the word and the low six pick the bit: board 118 tests word 1,
// bit 54. The bound keeps larger numbers from indexing past the four words.
static inline bool board_picks_nt_page(uint16_t mapper) {
    return mapper < 256 && (own_nt_page_boards[mapper >> 6] >> (mapper & 63) & 1);
}

// The CIRAM page (0, 0x400, or up to 0xC00 with four-screen) of a
// nametable address.
__attribute__((always_inline)) static inline uint32_t ciram_page(uint16_t vbus) {
    // Masking the board's answer to bits 10 and 11 keeps the index inside the 4096 bytes of CIRAM.
    if (board_picks_nt_page(cart.mapper)) return mapper_ciram_a10(vbus) & 0x0C00;
    return mirroring_ciram_page(cart.mirroring, cart.header.four_screen, vbus);
}

// The low address byte comes from the octal latch because the low half of the bus may already hold
// data. With the bus at 0x2355, the latch at 0x41 and page 0x400, the index is 0x741.
__attribute__((always_inline)) static inline uint32_t ciram_index(uint16_t vbus) {
    return (vbus & 0x0300) | ppu.octal_latch | ciram_page(vbus);
}

uint32_t ppu_ciram_index(void) { return ciram_index(ppu.vbus); }

uint32_t ppu_nametable_index(uint16_t address) {
    return (address & 0x03FFu) | ciram_page(address);
}

static inline uint8_t *ciram_window_cell(uint16_t address) {
    return &ppu.ciram[(cart.chr_map[address >> 10] | (address & 0x3FF)) & 0xFFF];
}

static inline uint32_t chr_offset(uint16_t address) {
    uint32_t offset = cart.mapper == 5 ? mmc5_chr_address(address)
                                       : cart.chr_map[address >> 10] | (address & 0x3FF);
    // Offsets into CHR RAM wrap to its size; testing the size first avoids a division by zero.
    if (cart.chr_is_ram && cart.chr_size) offset %= cart.chr_size;
    return offset;
}

// A write into pattern space: a CIRAM window or a writable CHR page.
static void pattern_write(uint16_t address, uint8_t value) {
    const uint32_t page = address >> 10;
    if (cart.chr_ciram_mask >> page & 1) {
        *ciram_window_cell(address) = value;
    } else if (cart.chr_writable[page] && cart.chr) {
        cart.chr[chr_offset(address)] = value;
    }
}

// One memory cycle at the address on the bus and the octal latch; the byte
// is left in the bus's low half. Nametable and palette space first, then
// pattern space.
__attribute__((always_inline)) static inline uint8_t nametable_cycle(void) {
    const uint16_t vbus = ppu.vbus;
    const uint16_t address = (uint16_t)((vbus & 0x3F00) | ppu.octal_latch);
    // Starting from the bus's low half means a board that claims the read without storing a byte
    // returns what the bus already carried.
    uint8_t byte = (uint8_t)vbus;
    const uint8_t result =
        mapper_nt_read(address, ppu.rd, &byte, vbus) ? byte : ppu.ciram[ciram_index(vbus)];
    ppu.vbus = (uint16_t)((vbus & 0xFF00) | result);
    return result;
}

__attribute__((always_inline)) static inline uint8_t pattern_space_cycle(void) {
    const uint16_t vbus = ppu.vbus;
    const uint8_t low = (uint8_t)vbus;
    const uint16_t address = (uint16_t)((vbus & 0x1F00) | ppu.octal_latch);
    uint8_t result;
    if (cart.chr_ciram_mask >> (address >> 10) & 1) {
        uint8_t *cell = ciram_window_cell(address);
        // The read must precede the write: with both strobes up, the old byte goes to the bus
        // while the cell takes the byte the bus carried. Without a read strobe the low half passes
        // through unchanged.
        result = ppu.rd ? *cell : low;
        if (ppu.wr) *cell = low;
    } else {
        result = ppu.rd ? mapper_chr_read(address, vbus) : low;
        if (ppu.wr) pattern_write(address, low);
    }
    ppu.vbus = (uint16_t)((vbus & 0xFF00) | result);
    return result;
}

static inline uint8_t bus_cycle(void) {
    return (ppu.vbus & 0x2000) ? nametable_cycle() : pattern_space_cycle();
}

uint8_t ppu_bus_access(void) { return bus_cycle(); }

static inline uint8_t pattern_cycle(void) {
    ppu.vbus = (uint16_t)((ppu.par_chr & 0xFF00) | ppu.octal_latch);
    return bus_cycle();
}

uint8_t ppu_pattern_read(void) { return pattern_cycle(); }

void ppu_fetch_phase(int phase) { ppu_fetch_phase_bus<false>((unsigned)phase); }

void ppu_fetch_step(void) {
    const uint16_t dot = ppu.dot;
    if (dot != 0 && dot < 337) {
        ppu_fetch_dot<false>((dot - 1u) & 7);
        return;
    }
    // During a read the latch follows the bus before the switch moves it; the test after the
    // switch latches an address just placed. The reads at 338 and 340 take their low address from
    // this latch, so the two tests cannot be merged.
    if (ppu.rd) ppu.octal_latch = (uint8_t)ppu.vbus;
    switch (dot) {
    case 0:
        ppu_pattern_address_plane(0);
        if (ppu.scanline != ppu_prerender_line()) ppu.vbus = ppu.par_chr;
        break;
    case 338:
        ppu.vbus = (uint16_t)(0x2000 | (ppu.v & 0x0FFF));
        ppu.fetch_data = bus_cycle();
        ppu.commit |= 1;
        break;
    case 340: ppu.fetch_data = bus_cycle(); break;
    default: ppu.vbus = (uint16_t)(0x2000 | (ppu.v & 0x0FFF)); break; // 337, 339
    }
    if (ppu.ale && !ppu.rd) ppu.octal_latch = (uint8_t)ppu.vbus;
}

// The low address byte still comes from the octal latch, so the caller must have latched it
// beforehand; the argument's low byte does not select the cell.
uint8_t ppu_nametable_read(uint16_t vbus) {
    ppu.vbus = vbus;
    return nametable_cycle();
}

void ppu_vertical_increment(void) {
    if (ppu.copy_v) {
        ppu.v = ppu.w2006_value & ppu.w2006_old_v & 0x7FFF;
        return;
    }
    uint16_t v = ppu.v;
    if ((v & 0x7000) != 0x7000) {
        v = (uint16_t)(v + 0x1000);
    } else {
        // Fine Y was 7, so it returns to 0 and coarse Y moves on. Row 29 wraps and flips the
        // vertical nametable bit, so 0x73A0 becomes 0x0800; row 31 wraps without the flip.
        v &= 0x0FFF;
        unsigned coarse_y = (v >> 5) & 31;
        if (coarse_y == 29) {
            coarse_y = 0;
            v ^= 0x0800;
        } else if (coarse_y == 31) {
            coarse_y = 0;
        } else {
            coarse_y++;
        }
        v = (uint16_t)((v & ~0x03E0) | coarse_y << 5);
    }
    ppu.v = v;
}

void ppu_port_first_half(bool blanking, bool odd) {
    if (ppu_port_idle) {
        ppu_port_first_half_idle(blanking, odd);
        return;
    }
    // Requests ripple through rl and wl, even stages here and odd stages, inverted, in the second
    // half. A lone read raises rd_ale in its second first half and pd_rb in its fourth. A lone
    // write raises wr_ale in its second, stores in the third second half and steps v in the
    // fourth.
    ppu.blnk_latch = blanking;
    ppu.pal_enable = blanking && (ppu.vbus & 0x3F00) == 0x3F00;
    ppu.rl[0] = ppu.rd_sr;
    ppu.rl[2] = !ppu.rl[1];
    ppu.rl[4] = !ppu.rl[3];
    ppu.pd_rb = ppu.rl[1] && !ppu.rl[3];
    ppu.rd_ale = ppu.rl[3] && !ppu.rl[1];
    ppu.rd = ppu.pd_rb || (!blanking && odd);
    mapper_read_strobe(ppu.rd);
    ppu.wl[0] = ppu.wr_sr;
    ppu.wl[2] = !ppu.wl[1];
    ppu.wl[4] = !ppu.wl[3];
    ppu.wr_ale = ppu.wl[3] && !ppu.wl[1];
    ppu.tstep_latch = ppu.db_par;
    ppu.ale = ppu.rd_ale || ppu.wr_ale || (!blanking && !odd);
    // A read already strobed by rendering keeps its own address: v reaches the bus only when rd is
    // low.
    if ((ppu.rd_ale || ppu.wr_ale) && !ppu.rd) {
        ppu.vbus = ppu.v;
        ppu.octal_latch = (uint8_t)ppu.v;
    }
}

void ppu_port_second_half(void) {
    if (ppu_port_idle) {
        ppu_port_second_half_idle();
        return;
    }
    // During rendering a port access triggers the vertical increment instead of adding 1 or 32.
    if (ppu.tstep_latch || ppu.pd_rb) {
        if (ppu.blnk_latch) {
            ppu.v = (uint16_t)((ppu.v + (ppu.inc32 ? 32 : 1)) & 0x7FFF);
        } else {
            ppu_vertical_increment();
        }
    }
    ppu.ale = ppu.rd_ale || ppu.wr_ale;
    if (ppu.pd_rb) {
        // v has already moved on, but the cycle uses the bus and latch, which still hold the
        // address from before the step.
        ppu.read_buffer = bus_cycle();
        if (ppu.ale) ppu.octal_latch = (uint8_t)ppu.vbus;
    }
    ppu.rl[1] = !ppu.rl[0];
    ppu.rl[3] = !ppu.rl[2];
    if (ppu.rl[2]) ppu.rd_sr = 0;
    ppu.wl[1] = !ppu.wl[0];
    ppu.wl[3] = !ppu.wl[2];
    if (ppu.wl[2]) ppu.wr_sr = 0;
    ppu.db_par = !ppu.wl[0] && ppu.wl[2];
    ppu.wr = ppu.db_par && !ppu.pal_enable;
    if (ppu.db_par) {
        const uint16_t vbus = ppu.vbus;
        if ((vbus & 0x3FFF) >= 0x3F00) {
            // Entries 0x10, 0x14, 0x18 and 0x1C share storage with 0x00, 0x04, 0x08 and 0x0C:
            // 0x3F14 lands in entry 4, while 0x3F15 lands in entry 0x15.
            ppu.palette[vbus & ((vbus & 3) ? 0x1F : 0x0F)] = ppu.write_data & 0x3F;
        } else if (vbus & 0x2000) {
            const uint16_t address = (uint16_t)((vbus & 0x3F00) | ppu.octal_latch);
            if (!mapper_nt_write(address, ppu.write_data)) {
                ppu.ciram[ppu_ciram_index()] = ppu.write_data;
            }
        } else if (ppu.wr) {
            pattern_write((uint16_t)((vbus & 0x1F00) | ppu.octal_latch), ppu.write_data);
        }
    }
    // At rest the even stages are low and the inverted odd stages high. The short forms may take
    // over only once no request, strobe or delayed step is left in the chain.
    ppu_port_idle = !(ppu.rl[0] | ppu.rl[2] | ppu.rl[4] | ppu.wl[0] | ppu.wl[2] | ppu.wl[4] |
                      ppu.db_par | ppu.wr_sr | ppu.rd_sr | ppu.wr_ale | ppu.rd_ale | ppu.pd_rb |
                      ppu.tstep_latch) &&
                    ppu.rl[1] && ppu.rl[3] && ppu.wl[1] && ppu.wl[3];
}
