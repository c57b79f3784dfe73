// The image of the instruction cases: every opcode with four operand
// variants, one per 16-byte slot of 4 KB banks compiled at $F000-$FFFF
// (the last slot of each bank is left to the vectors), and one bank of small
// programs compiled at $E000-$EFFF for the run tests. The generator of the
// case module and the tests build the same image.
#pragma once

#include <stdint.h>

#include <vector>

#include "recompiler/code_discovery.h"

constexpr int CASE_VARIANTS = 4;
constexpr int CASE_SLOTS_PER_BANK = 255;
constexpr int CASE_SLOTS = 256 * CASE_VARIANTS;
constexpr uint32_t CASE_SLOT_BANKS = (CASE_SLOTS + CASE_SLOTS_PER_BANK - 1) / CASE_SLOTS_PER_BANK;
constexpr uint32_t PROGRAM_BANK = CASE_SLOT_BANKS;
constexpr uint32_t CASE_BANKS = 8; // a power of two, as PRG buffers are

struct CaseSlot {
    uint32_t bank;
    uint16_t address; // $F000-$FFEF
};

CaseSlot case_slot(uint8_t opcode, int variant);

// Bytes of all banks, CASE_BANKS * 4096.
const std::vector<uint8_t> &case_image(void);

// The programs of the run tests, in PROGRAM_BANK at $E000 (bank 0 is the
// one at $F000 beside it).
enum : uint16_t {
    PROGRAM_LOOP = 0xE000,    // INC $10; JMP PROGRAM_LOOP
    PROGRAM_STORES = 0xE010,  // STA $0200; STA $4020; NOP; JMP PROGRAM_LOOP
    PROGRAM_INDEXED = 0xE020, // STA $3FF0,X; INX; JMP PROGRAM_INDEXED
    PROGRAM_TO_RAM = 0xE030,  // JMP $0300
    PROGRAM_RETURN = 0xE040,  // RTS
    PROGRAM_COUNT = 0xE050,   // DEX; BNE PROGRAM_COUNT; JAM
    PROGRAM_CROSSING = 0xEFFF // LDA #$00, its operand the first byte of bank 0 at $F000
};

// The compiled code of the case module: every case slot, and the programs
// as the discovery finds them from their entries.
CodeMap case_code_map(const PrgImage &prg);
PrgImage case_prg(void);
