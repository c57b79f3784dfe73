// The gate-array boards on bank-tagged images: Jaleco SS88006 (18), Irem
// G-101 (32) and H3001 (65), Sunsoft-3 (67) and Sunsoft-4 (68), and the
// Taito X1-005 (80, 207) and X1-017 (82, 552): banks, mirroring, nametables,
// IRQ counters and the X1 internal RAM.
#include <gtest/gtest.h>

#include <string.h>

#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

// Expected CHR layouts in 1 KB pages, as chr_pages() reports them: each window on the page of its
// own number, or all eight windows on page 0.
const std::vector<int> kLinear = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<int> kZero = {0, 0, 0, 0, 0, 0, 0, 0};

// Loads a board with 256 KB of PRG and 256 KB of CHR, so 8 KB PRG banks run from 0 to 31 and 1 KB
// CHR pages from 0 to 255. A board with submapper 0 and a number up to 255 keeps the plain iNES
// header; otherwise the header becomes NES 2.0. The assertion returns from this helper only, so a
// calling test goes on after a failure here.
void load_board(uint16_t mapper, uint8_t submapper) {
    std::vector<uint8_t> image = ines_image(mapper, 256, 256);
    if (submapper || mapper > 255) make_nes2(image, submapper);
    // Board 552 is $228: ines_image() stores just the $28, and the 2 goes in here. The line must
    // follow make_nes2(), which overwrites byte 8.
    image[8] |= (uint8_t)(mapper >> 8); // board numbers above 255 exist in NES 2.0 only
    load(image);
    ASSERT_EQ(cart.mapper, mapper);
}

// Each row gives a name, board, submapper, register writes, then the expected 8 KB PRG banks from
// $8000 up, the 1 KB CHR pages and the mirroring, where -1 leaves mirroring unchecked. Every row
// starts from a fresh load, so rows don't depend on each other. Three that need working out: board
// 18 joins 5 and 1 into $15, bank 21; board 82 drops the two low bits, so $14 gives 5; board 552
// reverses six bits, so $34 (110100) becomes 001011, bank 11. On boards 67 and 68 the PRG register
// counts 16 KB, so 3 shows as banks 6 and 7.
TEST(GateArrays, Banks) {
    // clang-format off
    run_bank_cases({
        // Jaleco SS88006: every register a nibble at a time, bit 0 the high nibble.
        {"18 power-on", 18, 0, {}, {0, 0, 0, 31}, kZero, MIRROR_HORIZONTAL},
        {"18 PRG", 18, 0, {{0x8000, 5}, {0x8001, 1}, {0x8002, 6}, {0x9000, 0x17}},
         {21, 6, 7, 31}, kZero, -1},
        {"18 CHR", 18, 0, {{0xA000, 0xB}, {0xA001, 0xA}, {0xB002, 3}, {0xD002, 2}, {0xD003, 1}},
         {0, 0, 0, 31}, {0xAB, 0, 0, 3, 0, 0, 0, 0x12}, -1},
        {"18 vertical", 18, 0, {{0xF002, 1}}, {0, 0, 0, 31}, kZero, MIRROR_VERTICAL},
        {"18 one-screen lower", 18, 0, {{0xF002, 2}}, {0, 0, 0, 31}, kZero, MIRROR_ONE_LOW},
        {"18 one-screen upper", 18, 0, {{0xF002, 7}}, {0, 0, 0, 31}, kZero, MIRROR_ONE_HIGH},
        // Irem G-101.
        {"32 power-on", 32, 0, {}, {0, 0, 30, 31}, kLinear, MIRROR_VERTICAL},
        {"32 PRG", 32, 0, {{0x8000, 0x25}, {0xAFFF, 6}}, {5, 6, 30, 31}, kLinear, -1},
        {"32 PRG swap", 32, 0, {{0x8000, 5}, {0x9000, 2}}, {30, 0, 5, 31}, kLinear, MIRROR_VERTICAL},
        {"32 horizontal", 32, 0, {{0x9000, 1}}, {0, 0, 30, 31}, kLinear, MIRROR_HORIZONTAL},
        {"32 CHR", 32, 0, {{0xB003, 0x42}, {0xB00F, 0x99}}, {0, 0, 30, 31},
         {0, 1, 2, 0x42, 4, 5, 6, 0x99}, -1},
        {"32 submapper 1: no swap, one-screen upper", 32, 1, {{0x8000, 5}, {0x9000, 3}},
         {5, 0, 30, 31}, kLinear, MIRROR_ONE_HIGH},
        // Irem H3001.
        {"65 power-on", 65, 0, {}, {0, 1, 30, 31}, kLinear, MIRROR_VERTICAL},
        {"65 PRG and swap", 65, 0, {{0x8000, 4}, {0xA000, 9}, {0x9000, 0x80}}, {30, 9, 4, 31},
         kLinear, -1},
        {"65 CHR", 65, 0, {{0xB007, 0x77}, {0xB000, 0x10}}, {0, 1, 30, 31},
         {0x10, 1, 2, 3, 4, 5, 6, 0x77}, -1},
        {"65 horizontal", 65, 0, {{0x9001, 0x80}}, {0, 1, 30, 31}, kLinear, MIRROR_HORIZONTAL},
        {"65 one-screen $40", 65, 0, {{0x9001, 0x40}}, {0, 1, 30, 31}, kLinear, MIRROR_ONE_LOW},
        {"65 one-screen $C0", 65, 0, {{0x9001, 0xC0}}, {0, 1, 30, 31}, kLinear, MIRROR_ONE_LOW},
        // Sunsoft-3.
        {"67 power-on", 67, 0, {}, {0, 1, 30, 31}, kLinear, -1},
        {"67 PRG and CHR", 67, 0, {{0xF800, 3}, {0x8800, 5}, {0xB800, 0x7F}},
         {6, 7, 30, 31}, {10, 11, 2, 3, 4, 5, 254, 255}, -1},
        {"67 mirroring", 67, 0, {{0xE800, 1}}, {0, 1, 30, 31}, kLinear, MIRROR_HORIZONTAL},
        {"67 one-screen upper", 67, 0, {{0xE800, 3}}, {0, 1, 30, 31}, kLinear, MIRROR_ONE_HIGH},
        // Sunsoft-4.
        {"68 power-on", 68, 0, {}, {0, 1, 30, 31}, kLinear, MIRROR_VERTICAL},
        {"68 PRG and CHR", 68, 0, {{0xF000, 0x12}, {0x8000, 3}, {0xB000, 0x20}},
         {4, 5, 30, 31}, {6, 7, 2, 3, 4, 5, 64, 65}, -1},
        {"68 horizontal", 68, 0, {{0xE000, 1}}, {0, 1, 30, 31}, kLinear, MIRROR_HORIZONTAL},
        // Taito X1-005: the 2 KB registers count 1 KB pages with bit 0 unused.
        {"80 power-on", 80, 0, {}, {0, 0, 0, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, MIRROR_HORIZONTAL},
        {"80 CHR", 80, 0,
         {{0x7EF0, 0x10}, {0x7EF1, 0x21}, {0x7EF2, 40}, {0x7EF3, 41}, {0x7EF4, 42}, {0x7EF5, 43}},
         {0, 0, 0, 31}, {0x10, 0x11, 0x20, 0x21, 40, 41, 42, 43}, -1},
        {"80 PRG, both addresses of each", 80, 0,
         {{0x7EFA, 5}, {0x7EFB, 6}, {0x7EFC, 7}, {0x7EFF, 0x48}}, {6, 7, 8, 31},
         {0, 1, 0, 1, 0, 0, 0, 0}, -1},
        {"80 vertical", 80, 0, {{0x7EF6, 1}}, {0, 0, 0, 31}, {0, 1, 0, 1, 0, 0, 0, 0},
         MIRROR_VERTICAL},
        {"80 $7EF7 is nothing", 80, 0, {{0x7EF7, 1}}, {0, 0, 0, 31}, {0, 1, 0, 1, 0, 0, 0, 0},
         MIRROR_HORIZONTAL},
        {"207 ignores the mirroring bit", 207, 0, {{0x7EF6, 1}}, {0, 0, 0, 31},
         {0, 1, 0, 1, 0, 0, 0, 0}, -1},
        // Taito X1-017.
        {"82 PRG from bits 2-5", 82, 0, {{0x7EFA, 0x14}, {0x7EFB, 0x18}, {0x7EFC, 0x1F}},
         {5, 6, 7, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, -1},
        {"82 CHR halves swapped", 82, 0,
         {{0x7EF0, 0x10}, {0x7EF1, 0x21}, {0x7EF2, 40}, {0x7EF5, 43}, {0x7EF6, 3}},
         {0, 0, 0, 31}, {40, 0, 0, 43, 0x10, 0x11, 0x20, 0x21}, MIRROR_VERTICAL},
        {"552 PRG bits reversed", 552, 0, {{0x7EFA, 0x20}, {0x7EFB, 0x10}, {0x7EFC, 0x34}},
         {1, 2, 11, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, -1},
    });
    // clang-format on
}

// One clock is enough to show the counter's width: the start values sit at or next to a borrow.
// Control bit 0 enables counting, and bits 3, 2 and 1 cut the counter to 4, 8 or 12 bits. The IRQ
// comes when the counted part goes below zero, and the bits above that part must not take the
// borrow.
TEST(GateArrays, Ss88006IrqWidths) {
    struct Case {
        uint8_t control;
        uint16_t start, after;
        bool irq;
    };
    const Case cases[] = {
        {0x09, 0x1230, 0x123F, true}, // 4 bits: the low nibble wraps, the rest stays
        {0x09, 0x1235, 0x1234, false}, {0x05, 0x1200, 0x12FF, true},  // 8 bits
        {0x03, 0x1000, 0x1FFF, true},                                 // 12 bits
        {0x01, 0x0000, 0xFFFF, true},                                 // 16 bits
        {0x01, 0x0100, 0x00FF, false}, {0x00, 0x1230, 0x1230, false}, // not counting
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << (int)c.control << " " << c.start);
        load_board(18, 0);
        // The address works out to $E000 + n, lowest nibble first. The value is shifted but not
        // masked: for $1230 the writes are $30, $23, $12 and $01, so the board has to ignore the
        // upper four bits of each.
        for (int n = 0; n < 4; n++)
            cpu_write((uint16_t)(0xE000 + (n >> 1) * 2 + (n & 1)), (uint8_t)(c.start >> (4 * n)));
        cpu_write(0xF000, 0); // load the counter from the nibbles
        // Control comes after the load so that the single clock below starts from the full start
        // value. cpu_write() itself does not clock the board.
        cpu_write(0xF001, c.control);
        cpu_cycles(1);
        EXPECT_EQ(cart.regs.ss88006.counter, c.after);
        EXPECT_EQ(cart.regs.irq_out, c.irq);
    }
    cpu_write(0xF001, 0x01); // a control write acknowledges
    EXPECT_EQ(cart.regs.irq_out, 0);
}

// $9002 bit 0 turns the RAM on and bit 1 lets writes through. This test builds its own image
// because load_board() has no way to set the battery flag.
TEST(GateArrays, Ss88006WorkRam) {
    load(ines_image(18, 256, 256, 0x02)); // battery: 8 KB
    ASSERT_TRUE(cart.wram_present);
    EXPECT_EQ(write_then_read(0x6000, 0x11), -1); // disabled at power-on
    cpu_write(0x9002, 1);                         // enabled, read-only
    // Reading 0 shows that neither $11, written while the RAM was off, nor $22, written while it
    // was read-only, was stored.
    EXPECT_EQ(write_then_read(0x6000, 0x22), 0);
    cpu_write(0x9002, 3);
    EXPECT_EQ(write_then_read(0x6000, 0x33), 0x33);
}

// This counter raises its IRQ on the step from 1 to 0 and then rests at 0. An enabled counter that
// already holds 0 does nothing, unlike the Sunsoft-3 one, which fires when it passes below 0.
TEST(GateArrays, H3001CounterStopsAtZero) {
    load_board(65, 0);
    cpu_write(0x9003, 0x80); // enabled with the counter at 0: nothing
    cpu_cycles(100);
    EXPECT_EQ(cart.regs.irq_counter16, 0);
    EXPECT_EQ(cart.regs.irq_out, 0);
    // $9005 is the high byte of the latch and $9006 the low byte, giving 3. The counter takes the
    // value only on the write to $9004.
    cpu_write(0x9005, 0x00);
    cpu_write(0x9006, 0x03);
    cpu_write(0x9004, 0); // counter = latch
    cpu_cycles(2);
    EXPECT_EQ(cart.regs.irq_counter16, 1);
    EXPECT_EQ(cart.regs.irq_out, 0);
    cpu_cycles(1);
    EXPECT_EQ(cart.regs.irq_out, 1);
    cpu_cycles(1000);
    EXPECT_EQ(cart.regs.irq_counter16, 0); // no wrap
    // Writing the enable register also acknowledges the IRQ.
    cpu_write(0x9003, 0x80);
    EXPECT_EQ(cart.regs.irq_out, 0);
    cpu_write(0x9004, 0);
    cpu_write(0x9003, 0x00); // disabled: the counter holds
    cpu_cycles(10);
    EXPECT_EQ(cart.regs.irq_counter16, 3);
}

// $C800 takes the high byte and the low byte in turn, and a write to $D800 makes the next one a
// high byte again. The counter is written directly, with no latch between.
TEST(GateArrays, Sunsoft3CounterLoadOrder) {
    load_board(67, 0);
    cpu_write(0xC800, 0x12);
    cpu_write(0xC800, 0x34);
    EXPECT_EQ(cart.regs.irq_counter16, 0x1234);
    cpu_write(0xC800, 0x56); // a high byte, then the order resets
    cpu_write(0xD800, 0x00);
    cpu_write(0xC800, 0x78);
    // $56 and then $78 both landed in the high byte; the low byte is still the $34 from the first
    // pair.
    EXPECT_EQ(cart.regs.irq_counter16, 0x7834);
    // The $78 left the low byte next in turn, so without this reset the following two writes would
    // load the bytes in the wrong order.
    cpu_write(0xD800, 0x00);
    cpu_write(0xC800, 0x00);
    cpu_write(0xC800, 0x01);
    cpu_write(0xD800, 0x10); // enable
    // From 1 to 0 there is no IRQ yet; it takes one more clock, which wraps the counter to $FFFF.
    cpu_cycles(1);
    EXPECT_EQ(cart.regs.irq_counter16, 0);
    EXPECT_EQ(cart.regs.irq_out, 0);
    cpu_cycles(1); // it was 0: IRQ, and the counter is disabled
    EXPECT_EQ(cart.regs.irq_out, 1);
    EXPECT_EQ(cart.regs.irq_enable, 0);
    EXPECT_EQ(cart.regs.irq_counter16, 0xFFFF);
    cpu_cycles(10);
    EXPECT_EQ(cart.regs.irq_counter16, 0xFFFF);
    cpu_write(0x8000, 0);
    EXPECT_EQ(cart.regs.irq_out, 0);
}

// The CHR page each nametable reads (-1 for CIRAM).
std::vector<int> rom_nametables() {
    std::vector<int> pages;
    for (int n = 0; n < 4; n++) {
        // The tag repeats through the whole page, so one even and one odd address are enough to
        // recover the page number.
        const uint16_t address = (uint16_t)(0x2000 + n * 0x400);
        uint8_t low = 0, high = 0;
        if (!mapper_nt_read(address + 2, 1, &low, address + 2)) {
            pages.push_back(-1);
            continue;
        }
        mapper_nt_read(address + 3, 1, &high, address + 3);
        // The high nibble of the odd byte is the image's seed, not part of the page number.
        pages.push_back(low | (high & 0x0F) << 8);
    }
    return pages;
}

// $E000 bit 4 switches the nametables from CIRAM to CHR ROM, and bits 0-1 arrange the two banks:
// side by side, stacked, all first or all second. While CIRAM is in use the mapper reports reads
// and writes as not handled.
TEST(GateArrays, Sunsoft4NametablesFromChrRom) {
    load_board(68, 0);
    cpu_write(0xC000, 0x05); // stored as $85 and $86: the upper 128 KB
    cpu_write(0xD000, 0x06);
    EXPECT_EQ(rom_nametables(), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_FALSE(mapper_nt_write(0x2000, 1));
    struct Case {
        uint8_t ctrl;
        std::vector<int> pages;
    };
    const Case cases[] = {{0x10, {0x85, 0x86, 0x85, 0x86}},
                          {0x11, {0x85, 0x85, 0x86, 0x86}},
                          {0x12, {0x85, 0x85, 0x85, 0x85}},
                          {0x13, {0x86, 0x86, 0x86, 0x86}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ctrl);
        cpu_write(0xE000, c.ctrl);
        EXPECT_EQ(rom_nametables(), c.pages);
        EXPECT_TRUE(mapper_nt_write(0x2400, 1)); // dropped
    }
    // The bank wraps by the CHR size.
    load(ines_image(68, 256, 128));
    // The stored $85 is page 133; with 128 pages of CHR it comes out as 133 - 128 = 5.
    cpu_write(0xC000, 0x05);
    cpu_write(0xE000, 0x12);
    EXPECT_EQ(rom_nametables()[0], 5);
}

// $F000 bit 4 enables the RAM. The same register holds the PRG bank in its low bits, so a bank
// switch also sets the RAM's state.
TEST(GateArrays, Sunsoft4WorkRamEnable) {
    load_board(68, 0);
    ASSERT_TRUE(cart.wram_present);
    EXPECT_EQ(write_then_read(0x6000, 0x44), -1);
    cpu_write(0xF000, 0x10);
    EXPECT_EQ(write_then_read(0x6000, 0x44), 0x44);
}

// Bit 7 of each 2 KB CHR register picks the CIRAM half for two nametables: $7EF0 for $2000 and
// $2400, $7EF1 for $2800 and $2C00. A result of $400 is the upper 1 KB.
TEST(GateArrays, Taito207NametablesFromChrBit7) {
    load_board(207, 0);
    cpu_write(0x7EF0, 0x90);
    cpu_write(0x7EF1, 0x04);
    EXPECT_EQ(mapper_ciram_a10(0x2000), 0x400u);
    EXPECT_EQ(mapper_ciram_a10(0x2400), 0x400u);
    EXPECT_EQ(mapper_ciram_a10(0x2800), 0u);
    EXPECT_EQ(mapper_ciram_a10(0x2C00), 0u);
    cpu_write(0x7EF1, 0x84);
    EXPECT_EQ(mapper_ciram_a10(0x2C00), 0x400u);
    // Bit 7 still counts in the CHR page number as well: $90 is page 144 of this image.
    EXPECT_EQ(chr_pages()[0], 0x90);
}

TEST(GateArrays, TaitoX1005RamOnlyWithA3) {
    load_board(80, 0);
    ASSERT_EQ(cart.wram_size, 128u);
    uint8_t byte = 0;
    cpu_write(0x7F00, 0x11);
    EXPECT_FALSE(mapper_cpu_read(0x7F00, &byte));
    EXPECT_EQ(cart.cart_ram[0], 0);
    // The wrong key goes first, while the RAM byte is still 0, so a write let through by $A2 would
    // show up.
    for (uint8_t key : {0xA2, 0xA3}) {
        cpu_write(0x7EF8, key);
        cpu_write(0x7F05, 0x22);
        EXPECT_EQ(mapper_cpu_read(0x7F85, &byte), key == 0xA3); // $7F80-$7FFF mirror it
        EXPECT_EQ(cart.cart_ram[5], key == 0xA3 ? 0x22 : 0);
    }
    EXPECT_EQ(byte, 0x22);
    cpu_write(0x7EF9, 0x00); // $7EF9 is the same register
    EXPECT_FALSE(mapper_cpu_read(0x7F05, &byte));
    // The RAM is unlocked again first, so the two reads below fail because of their addresses and
    // not because of the lock.
    cpu_write(0x7EF9, 0xA3);
    EXPECT_FALSE(mapper_cpu_read(0x6000, &byte)); // no RAM below $7F00
    EXPECT_FALSE(mapper_cpu_read(0x7EF0, &byte)); // the registers are write-only
}

// The 5 KB are three parts with a key each: 2 KB at $6000 ($7EF7 = $CA), 2 KB at $6800 ($7EF8 =
// $69) and 1 KB at $7000 ($7EF9 = $84). The offset in cart_ram is the address minus $6000,
// whichever parts are open, so $73FF is the last byte, $13FF.
TEST(GateArrays, TaitoX1017RamPartsAndKeys) {
    load_board(82, 0);
    ASSERT_EQ(cart.wram_size, 5120u);
    uint8_t byte = 0;
    cpu_write(0x6800, 0x33);
    EXPECT_FALSE(mapper_cpu_read(0x6800, &byte)); // dead until $7EF8 = $69
    cpu_write(0x7EF8, 0x69);
    cpu_write(0x6800, 0x33);
    ASSERT_TRUE(mapper_cpu_read(0x6800, &byte));
    EXPECT_EQ(byte, 0x33);
    EXPECT_EQ(cart.cart_ram[0x800], 0x33);
    EXPECT_FALSE(mapper_cpu_read(0x6000, &byte)); // $6000-$67FF wants $CA in $7EF7
    EXPECT_FALSE(mapper_cpu_read(0x7000, &byte)); // $7000-$73FF wants $84 in $7EF9
    cpu_write(0x7EF7, 0xCA);
    cpu_write(0x7EF9, 0x84);
    cpu_write(0x73FF, 0x44);
    EXPECT_TRUE(mapper_cpu_read(0x6000, &byte));
    ASSERT_TRUE(mapper_cpu_read(0x73FF, &byte));
    EXPECT_EQ(byte, 0x44);
    EXPECT_EQ(cart.cart_ram[0x13FF], 0x44);
    // All three keys are set at this point, so only the RAM's size can keep this address from
    // answering.
    EXPECT_FALSE(mapper_cpu_read(0x7400, &byte)); // past the 5 KB
    cpu_write(0x7EF8, 0x68);
    EXPECT_FALSE(mapper_cpu_read(0x6800, &byte));
}

} // namespace
