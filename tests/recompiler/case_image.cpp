/*
 * Builds the ROM image of the instruction cases and describes it to the recompiler. case_slot is
 * the one rule for where a case lives; the image, the code map and the tests go through it, so
 * they agree on each address. case_prg wraps the bytes with a bank layout, and case_code_map takes
 * that, lets the discovery follow the programs and then marks the case slots itself.
 */
#include "tests/recompiler/case_image.h"

#include <string.h>

#include "recompiler/opcode_table.h"

namespace {

// Operand bytes per variant and mode: zero-page and pointer operands at the
// page's start, end and middle; absolute operands in RAM, over a page edge,
// in the compiled page itself and in another ROM page.
void operand_bytes(uint8_t opcode, int variant, uint16_t address, uint8_t out[2]) {
    const OpInfo &op = op_info(opcode);
    static const uint8_t zero_page[CASE_VARIANTS] = {0x10, 0xFF, 0x80, 0xF8};
    static const uint16_t absolute[CASE_VARIANTS] = {0x0210, 0x02FF, 0xF123, 0x90F8};
    static const uint8_t branch[CASE_VARIANTS] = {0x04, 0x7F, 0x80, 0x00};
    // Jumps: into the compiled page (a slot start or not), RAM and another page.
    const uint16_t jump[CASE_VARIANTS] = {(uint16_t)(address & 0xFF00), 0x0300, 0x8000, 0xF123};
    uint16_t word;
    switch (op.mode) {
    case MODE_REL: out[0] = branch[variant]; return;
    case MODE_ABS:
    case MODE_ABSX:
    case MODE_ABSY:
    case MODE_IND:
        // An indirect JMP has its own kind and so takes the absolute operands: variant 1 puts its
        // pointer at $02FF, where the 6502 fetches the high byte from $0200 and not $0300.
        word = (op.kind == KIND_JMP || op.kind == KIND_JSR) ? jump[variant] : absolute[variant];
        out[0] = (uint8_t)word;
        out[1] = (uint8_t)(word >> 8);
        return;
    // One-byte opcodes get this byte too; it lies behind them in their own slot.
    default: out[0] = zero_page[variant]; return;
    }
}

std::vector<uint8_t> build_image(void) {
    std::vector<uint8_t> image(CASE_BANKS * 0x1000, 0xEA);
    for (int opcode = 0; opcode < 256; opcode++) {
        for (int variant = 0; variant < CASE_VARIANTS; variant++) {
            const CaseSlot slot = case_slot((uint8_t)opcode, variant);
            uint8_t *at = &image[slot.bank * 0x1000 + (slot.address & 0xFFF)];
            at[0] = (uint8_t)opcode;
            operand_bytes((uint8_t)opcode, variant, slot.address, at + 1);
        }
    }
    // Vectors of every slot bank: into the programs.
    for (uint32_t bank = 0; bank < CASE_SLOT_BANKS; bank++) {
        uint8_t *v = &image[bank * 0x1000 + 0xFFA];
        // Low byte first, in the order NMI, reset, IRQ/BRK: the first two lead to PROGRAM_LOOP,
        // the last to PROGRAM_RETURN at $E040.
        const uint8_t vectors[6] = {0x00, 0xE0, 0x00, 0xE0, 0x40, 0xE0};
        memcpy(v, vectors, sizeof vectors);
    }
    uint8_t *p = &image[PROGRAM_BANK * 0x1000];
    auto put = [&](uint16_t address, std::initializer_list<uint8_t> bytes) {
        memcpy(p + (address & 0xFFF), bytes.begin(), bytes.size());
    };
    put(PROGRAM_LOOP, {0xEE, 0x10, 0x00, 0x4C, 0x00, 0xE0});
    put(PROGRAM_STORES, {0x8D, 0x00, 0x02, 0x8D, 0x20, 0x40, 0xEA, 0x4C, 0x00, 0xE0});
    put(PROGRAM_INDEXED, {0x9D, 0xF0, 0x3F, 0xE8, 0x4C, 0x20, 0xE0});
    put(PROGRAM_TO_RAM, {0x4C, 0x00, 0x03});
    put(PROGRAM_RETURN, {0x60});
    // The branch at $E051 counts from the next instruction, $E053, and 0xFD is -3, which leads
    // back to the DEX at $E050.
    put(PROGRAM_COUNT, {0xCA, 0xD0, 0xFD, 0x02});
    // Only the opcode fits, at the last byte of the bank. Its operand is the first byte of bank 0,
    // the opcode of slot 0, which is $00.
    put(PROGRAM_CROSSING, {0xA9});
    return image;
}

} // namespace

CaseSlot case_slot(uint8_t opcode, int variant) {
    // Opcode $4C, variant 1, is index 76 * 4 + 1 = 305: bank 1, slot 50, address $F320. The last
    // slot used in a bank starts at $FFE0, which keeps the vectors at $FFFA clear.
    const int index = opcode * CASE_VARIANTS + variant;
    return {(uint32_t)(index / CASE_SLOTS_PER_BANK),
            (uint16_t)(0xF000 + (index % CASE_SLOTS_PER_BANK) * 16)};
}

const std::vector<uint8_t> &case_image(void) {
    // Built on the first call and kept until the program ends, so the raw pointer that case_prg
    // hands out stays valid.
    static const std::vector<uint8_t> image = build_image();
    return image;
}

PrgImage case_prg(void) {
    PrgImage prg{case_image().data(), CASE_BANKS, {}};
    prg.layout.bank_count = CASE_BANKS;
    prg.layout.unit_pages = 1;
    for (int page = 0; page < 8; page++) {
        prg.layout.fixed_bank[page] = -1;
        prg.layout.power_on_bank[page] = -1;
    }
    // The programs' page is fixed beside bank 0, so the crossing load knows
    // the byte it reaches.
    prg.layout.fixed_bank[6] = prg.layout.power_on_bank[6] = PROGRAM_BANK;
    prg.layout.fixed_bank[7] = prg.layout.power_on_bank[7] = 0;
    return prg;
}

CodeMap case_code_map(const PrgImage &prg) {
    std::vector<CodeSeed> seeds;
    for (uint16_t entry : {PROGRAM_LOOP, PROGRAM_STORES, PROGRAM_INDEXED, PROGRAM_TO_RAM,
                           PROGRAM_RETURN, PROGRAM_COUNT, PROGRAM_CROSSING})
        seeds.push_back({entry, (int32_t)PROGRAM_BANK});
    CodeMap code = discover_code(prg, seeds);
    for (int opcode = 0; opcode < 256; opcode++) {
        for (int variant = 0; variant < CASE_VARIANTS; variant++) {
            const CaseSlot slot = case_slot((uint8_t)opcode, variant);
            CodePage &page = code.pages[slot.bank * 8 + 7];
            // Looking up a missing page creates an empty one, which is set up here. A page the
            // discovery has already filled keeps its fields and its starts.
            if (page.starts.empty()) {
                page.bank = slot.bank;
                page.page = 7;
                page.starts.assign(0x1000, 0);
                page.next_bank = -1;
            }
            // Counted only if not yet marked, so a start the discovery found is not counted twice.
            if (!page.starts[slot.address & 0xFFF]) code.stats.instructions++;
            page.starts[slot.address & 0xFFF] = 1;
        }
    }
    return code;
}
