// Which 4 KB PRG banks a board can map at each 4 KB page of $8000-$FFFF. The
// translator compiles a bank for the pages it can occupy and follows control
// flow from one page into the next only where the bank there is known.
#pragma once

#include <stdint.h>

#include <vector>

struct PrgLayout {
    uint32_t bank_count;      // 4 KB banks of the power-of-two PRG buffer
    uint32_t unit_pages;      // pages switched together (1, 2, 4 or 8)
    int32_t fixed_bank[8];    // the bank a page always holds, or -1
    int32_t power_on_bank[8]; // the bank each page holds after power-on, or -1
};

// The layout of board `mapper` with `bank_count` banks, from the page map the
// board set at power-on (entries as the cartridge record holds them).
PrgLayout prg_layout_for_board(uint16_t mapper, uint32_t bank_count, const uint32_t power_on_map[8]);

// Every bank that may be mapped at page (0-7).
std::vector<uint32_t> prg_layout_banks_at(const PrgLayout &layout, int page);

// The bank at page `to` while `bank` is mapped at page `from`, when the board
// leaves no choice; -1 when it may be any of prg_layout_banks_at.
int32_t prg_layout_neighbour(const PrgLayout &layout, uint32_t bank, int from, int to);
