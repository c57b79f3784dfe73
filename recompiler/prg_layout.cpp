#include "recompiler/prg_layout.h"

namespace {

enum : uint32_t { ENTRY_RAM = 1u << 31, ENTRY_UNMAPPED = 1u << 30 };

// How a board family switches its PRG: the size of one switch in pages, and
// which pages never change (they keep their power-on bank).
struct BoardSwitching {
    uint32_t unit_pages;
    uint8_t fixed_pages; // bit n: page n is fixed
};

BoardSwitching board_switching(uint16_t mapper) {
    switch (mapper) {
    // No PRG switching at all.
    case 0: case 3: case 13: case 87: case 99: case 185:
        return {8, 0xFF};
    // 32 KB at a time.
    case 7: case 11: case 34: case 38: case 66: case 140: case 241:
        return {8, 0x00};
    // 16 KB at $8000, the last 16 KB fixed at $C000.
    case 2: case 10: case 16: case 70: case 71: case 78: case 89: case 93: case 94: case 152:
    case 159:
        return {4, 0xF0};
    // 16 KB at $C000, the first 16 KB fixed (UN1ROM-style reversed board).
    case 180:
        return {4, 0x0F};
    // 16 KB units in every mode.
    case 1: case 155:
        return {4, 0x00};
    // 8 KB units with the last 8 KB fixed.
    case 4: case 9: case 19: case 21: case 22: case 23: case 25: case 48: case 64: case 65:
    case 67: case 69: case 73: case 75: case 76: case 85: case 88: case 95: case 118: case 119:
    case 154: case 158: case 206: case 210:
        return {2, 0xC0};
    // 8 KB units; VRC6 mixes a 16 KB and an 8 KB window with the last 8 KB fixed.
    case 24: case 26:
        return {2, 0xC0};
    // Boards not described here: any bank in any page.
    default: return {1, 0x00};
    }
}

} // namespace

PrgLayout prg_layout_for_board(uint16_t mapper, uint32_t bank_count, const uint32_t power_on_map[8]) {
    PrgLayout layout{};
    layout.bank_count = bank_count ? bank_count : 1;
    const BoardSwitching switching = board_switching(mapper);
    layout.unit_pages = switching.unit_pages;
    for (int page = 0; page < 8; page++) {
        const uint32_t entry = power_on_map[page];
        const bool rom = !(entry & (ENTRY_RAM | ENTRY_UNMAPPED));
        layout.power_on_bank[page] = rom ? (int32_t)((entry >> 12) % layout.bank_count) : -1;
        layout.fixed_bank[page] =
            (switching.fixed_pages >> page) & 1 ? layout.power_on_bank[page] : -1;
    }
    return layout;
}

std::vector<uint32_t> prg_layout_banks_at(const PrgLayout &layout, int page) {
    if (layout.fixed_bank[page] >= 0) return {(uint32_t)layout.fixed_bank[page]};
    // Banks are switched in aligned units and wrap at the PRG size.
    std::vector<uint32_t> banks;
    std::vector<bool> seen(layout.bank_count, false);
    const uint32_t offset = (uint32_t)page % layout.unit_pages;
    for (uint32_t unit = 0; unit * layout.unit_pages < layout.bank_count || unit == 0; unit++) {
        const uint32_t bank = (unit * layout.unit_pages + offset) & (layout.bank_count - 1);
        if (!seen[bank]) {
            seen[bank] = true;
            banks.push_back(bank);
        }
    }
    return banks;
}

int32_t prg_layout_neighbour(const PrgLayout &layout, uint32_t bank, int from, int to) {
    if (layout.fixed_bank[to] >= 0) return layout.fixed_bank[to];
    const uint32_t unit = layout.unit_pages;
    if ((uint32_t)from / unit != (uint32_t)to / unit) return -1;
    // Inside one switched unit the banks follow each other.
    const uint32_t base = bank & ~(unit - 1);
    return (int32_t)((base + (uint32_t)to % unit) & (layout.bank_count - 1));
}
