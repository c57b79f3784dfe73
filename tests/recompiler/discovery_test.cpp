// Code discovery on a hand-assembled UxROM image: what the descent from the
// vectors reaches, what it tries in the switchable banks and keeps, the jump
// tables behind indexed loads, and the seeds of the seed file.
#include <gtest/gtest.h>

#include <string.h>

#include "recompiler/code_discovery.h"

namespace {

// 64 KB of UxROM: 4 KB banks 0-11 switch at $8000-$BFFF, 12-15 are fixed at
// $C000-$FFFF.
struct Image {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(16 * 0x1000, 0x02); // JAM everywhere

    void put(uint32_t bank, uint16_t address, std::initializer_list<uint8_t> code) {
        memcpy(&bytes[bank * 0x1000 + (address & 0xFFF)], code.begin(), code.size());
    }
    // The fixed 16 KB at $C000.
    void fixed(uint16_t address, std::initializer_list<uint8_t> code) {
        put(12 + ((address - 0xC000) >> 12), address, code);
    }

    PrgImage prg() const {
        uint32_t map[8];
        for (int page = 0; page < 8; page++) map[page] = (uint32_t)(page < 4 ? page : 8 + page) << 12;
        return {bytes.data(), 16, prg_layout_for_board(2, 16, map)};
    }
};

bool compiled(const CodeMap &code, uint32_t bank, uint16_t address) {
    auto page = code.pages.find(bank * 8 + ((address >> 12) & 7));
    return page != code.pages.end() && page->second.starts[address & 0xFFF];
}

Image sample_image(void) {
    Image image;
    image.fixed(0xFFFA, {0x00, 0xC1, 0x00, 0xC0, 0x00, 0xC2});
    // RESET: SEI; LDX #$FF; TXS; JSR $8000; JSR $C400; JMP $C00A (a loop)
    image.fixed(0xC000, {0x78, 0xA2, 0xFF, 0x9A, 0x20, 0x00, 0x80, 0x20, 0x00, 0xC4, 0x4C, 0x0A, 0xC0});
    // NMI: LDX $10; LDA $C020,X; STA $00; LDA $C021,X; STA $01; JMP ($0000)
    image.fixed(0xC100, {0xA6, 0x10, 0xBD, 0x20, 0xC0, 0x85, 0x00, 0xBD, 0x21, 0xC0, 0x85, 0x01,
                         0x6C, 0x00, 0x00});
    image.fixed(0xC020, {0x00, 0xC3, 0x10, 0xC3}); // the word table: $C300, $C310
    image.fixed(0xC300, {0x40});                   // RTI
    image.fixed(0xC310, {0xEA, 0x40});             // NOP; RTI
    // IRQ: LDX $11; LDA $C060,X; PHA; LDA $C050,X; PHA; RTS (split table, address - 1)
    image.fixed(0xC200, {0xA6, 0x11, 0xBD, 0x60, 0xC0, 0x48, 0xBD, 0x50, 0xC0, 0x48, 0x60});
    image.fixed(0xC050, {0x1F}); // low bytes
    image.fixed(0xC060, {0xC3}); // high bytes: $C31F + 1 = $C320
    image.fixed(0xC320, {0x40});
    // $C400: a routine running over the 4 KB page edge into $D000, then RTS.
    image.fixed(0xC400, {0x4C, 0xFE, 0xCF});
    image.fixed(0xCFFE, {0xAD, 0x34}); // LDA $1234 across $D000
    image.fixed(0xD000, {0x12, 0x60});
    // Bank 0 holds the routine at $8000; banks 4 and 8 hold data there, and
    // bank 12 (which may also be mapped at $8000) holds the reset code.
    image.put(0, 0x8000, {0xA9, 0x01, 0x85, 0x20, 0x60}); // LDA #1; STA $20; RTS
    image.put(4, 0x8000, {0xA9, 0x01, 0x00});             // ...BRK: not code
    image.put(8, 0x8000, {0x0B, 0x60});                   // an undocumented opcode
    return image;
}

TEST(Discovery, FollowsTheVectorsAndTheFixedBank) {
    const Image image = sample_image();
    const PrgImage prg = image.prg();
    const CodeMap code = discover_code(prg, {});
    for (uint16_t pc : {0xC000, 0xC001, 0xC003, 0xC004, 0xC007, 0xC00A, 0xC100, 0xC10C, 0xC200, 0xC20A, 0xC400})
        EXPECT_TRUE(compiled(code, 12, pc)) << std::hex << pc;
    // Operand bytes and the bytes after an unconditional jump are not code.
    EXPECT_FALSE(compiled(code, 12, 0xC002));
    EXPECT_FALSE(compiled(code, 12, 0xC00D));
    // The load across $D000 is compiled: the bank beyond is fixed.
    EXPECT_TRUE(compiled(code, 12, 0xCFFE));
    EXPECT_EQ(code.pages.at(12 * 8 + 4).next_bank, 13);
    EXPECT_TRUE(compiled(code, 13, 0xD001));
}

TEST(Discovery, KeepsOnlyPlausibleCodeInSwitchableBanks) {
    const Image image = sample_image();
    const CodeMap code = discover_code(image.prg(), {});
    EXPECT_TRUE(compiled(code, 0, 0x8000));
    EXPECT_TRUE(compiled(code, 0, 0x8004));
    EXPECT_FALSE(compiled(code, 4, 0x8000)); // runs into BRK
    EXPECT_FALSE(compiled(code, 8, 0x8000)); // an undocumented opcode
    EXPECT_TRUE(compiled(code, 12, 0x8000)); // the reset code reads as code at $8000 too
    EXPECT_GE(code.stats.speculative_tried, 4u);
    EXPECT_GE(code.stats.speculative_kept, 2u);
}

TEST(Discovery, FindsWordTablesAndSplitReturnTables) {
    const Image image = sample_image();
    const CodeMap code = discover_code(image.prg(), {});
    EXPECT_TRUE(compiled(code, 12, 0xC300));
    EXPECT_TRUE(compiled(code, 12, 0xC310));
    EXPECT_TRUE(compiled(code, 12, 0xC311));
    EXPECT_TRUE(compiled(code, 12, 0xC320)); // an RTS goes to the address + 1
}

TEST(Discovery, SeedsWithABankAreTrustedAndSeedsWithoutOneAreTried) {
    Image image = sample_image();
    image.put(1, 0x9000, {0x0B, 0x01, 0x60}); // ANC #1; RTS: undocumented but seeded
    image.put(5, 0x9100, {0xE8, 0x60});       // INX; RTS
    const CodeMap code = discover_code(image.prg(), {{0x9000, 1}, {0x9100, -1}});
    EXPECT_TRUE(compiled(code, 1, 0x9000));
    EXPECT_TRUE(compiled(code, 1, 0x9002));
    EXPECT_TRUE(compiled(code, 5, 0x9100));
    EXPECT_FALSE(compiled(code, 1, 0x9100)); // JAM there
    EXPECT_FALSE(compiled(code, 9, 0x9100));
}

TEST(Discovery, ABudgetBoundsWhatGuessesMayAdd) {
    Image image = sample_image();
    // A long run of NOPs in bank 4 behind the JSR target, ended by an RTS in
    // bank 5 beside it: plausible, but more than a small guess may hold.
    for (uint32_t i = 0; i < 0x1000; i++) image.bytes[4 * 0x1000 + i] = 0xEA;
    image.put(5, 0x9000, {0x60});
    EXPECT_TRUE(compiled(discover_code(image.prg(), {}, {8192, 100000}), 4, 0x8000));
    const CodeMap code = discover_code(image.prg(), {}, {64, 100000});
    EXPECT_FALSE(compiled(code, 4, 0x8000));
    EXPECT_TRUE(compiled(code, 0, 0x8000));
}

} // namespace
