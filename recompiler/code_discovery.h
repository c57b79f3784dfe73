// Finds the ROM's code: a recursive descent over (bank, page) pairs from the
// interrupt vectors and the seeds. Where control flow leads into a page whose
// bank the board does not fix, every bank that can be mapped there is tried,
// and kept only where it reads as plausible code (documented opcodes, no BRK
// or JAM, a bounded size). Jump tables behind indexed loads (the address
// tables of "JMP (vector)" and of "push the address, RTS") are tried the
// same way.
//
// Nothing here decides what compiled code does, only which addresses get
// compiled: compiled code is exact wherever it starts, and the module checks
// at run time that the bank it was compiled for is the one mapped.
#pragma once

#include <stdint.h>

#include <map>
#include <vector>

#include "recompiler/game_description.h"
#include "recompiler/prg_layout.h"

struct PrgImage {
    const uint8_t *bytes; // bank_count * 4096 bytes
    uint32_t bank_count;
    PrgLayout layout;
};

// One page of compiled code: bank `bank` as mapped at $8000 + page * $1000.
struct CodePage {
    uint32_t bank = 0;
    int page = 0;
    // 1 at each offset where a compiled instruction starts.
    std::vector<uint8_t> starts;
    // The bank that instructions reaching over the page's end read their last
    // bytes from, or -1 when the board leaves it open (such instructions are
    // then not compiled).
    int32_t next_bank = -1;
};

struct CodeMapStats {
    uint32_t instructions = 0;
    uint32_t speculative_tried = 0;
    uint32_t speculative_kept = 0;
};

struct CodeMap {
    std::map<uint32_t, CodePage> pages; // key: bank * 8 + page
    CodeMapStats stats;
};

struct DiscoveryLimits {
    uint32_t speculative_budget; // instructions one speculative entry may add
    uint32_t total_budget;       // instructions of the whole map
};

constexpr DiscoveryLimits DEFAULT_DISCOVERY_LIMITS = {4096, 400000};

CodeMap discover_code(const PrgImage &prg, const std::vector<CodeSeed> &seeds,
                      const DiscoveryLimits &limits = DEFAULT_DISCOVERY_LIMITS);

// The byte at `offset` (0-$FFF, or up to $1002 reaching into the next page)
// of the page; false when it lies in the next page and that bank is open.
bool code_page_byte(const PrgImage &prg, const CodePage &page, uint32_t offset, uint8_t *out);
