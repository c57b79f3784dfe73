// The MMC3 family on bank-tagged images: bank registers, nametable wiring and
// the scanline counters clocked by A12 edges through the PPU bus watch.
#include <gtest/gtest.h>

#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

const std::vector<int> kLinearChr = {0, 1, 2, 3, 4, 5, 6, 7};

// Every case starts from a new board and replays its writes in order. With $8000 = 0x47, bit 6
// picks PRG mode 1 and the low bits pick R7, so R6's bank 5 moves to $C000 and the second-to-last
// bank, 30, takes $8000. Board 206 drops the mode bits: 0xC6 selects R6 just as 6 does, and the
// data 0xC3 is cut to 6 bits, giving page 3. On board 88 the upper pattern table gains 64 pages,
// so R2 = 3 reads page 67.
TEST(Mmc3, BankRegisters) {
    // Writes go in pairs, the register number to $8000 and then its bank to $8001, so the order
    // matters. R0 and R1 map 2 KB and drop bit 0 of the bank: 0x21 gives pages 32 and 33.
    const std::vector<Write> chr_regs = {{0x8000, 0}, {0x8001, 0x10}, {0x8000, 1}, {0x8001, 0x21},
                                         {0x8000, 2}, {0x8001, 40},   {0x8000, 3}, {0x8001, 41},
                                         {0x8000, 4}, {0x8001, 42},   {0x8000, 5}, {0x8001, 43}};
    std::vector<Write> swapped = chr_regs;
    // Bit 7 of $8000 swaps the two CHR halves. Writing it after all the data shows that the
    // mapping is rebuilt from the stored registers, with no new $8001 write needed.
    swapped.push_back({0x8000, 0x80});
    // clang-format off
    run_bank_cases({
        {"power-on", 4, 0, {}, {0, 1, 30, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, MIRROR_VERTICAL},
        {"R6 and R7", 4, 0, {{0x8000, 6}, {0x8001, 5}, {0x8000, 7}, {0x8001, 9}},
         {5, 9, 30, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, -1},
        {"PRG mode 1", 4, 0, {{0x8000, 6}, {0x8001, 5}, {0x8000, 0x47}, {0x8001, 9}},
         {30, 9, 5, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, -1},
        {"CHR", 4, 0, chr_regs, {0, 1, 30, 31}, {16, 17, 32, 33, 40, 41, 42, 43}, -1},
        {"CHR halves swapped", 4, 0, swapped, {0, 1, 30, 31}, {40, 41, 42, 43, 16, 17, 32, 33}, -1},
        {"horizontal", 4, 0, {{0xA000, 1}}, {0, 1, 30, 31}, {0, 1, 0, 1, 0, 0, 0, 0},
         MIRROR_HORIZONTAL},
        {"TxSROM ignores $A000", 118, 0, {{0xA000, 1}}, {0, 1, 30, 31}, {0, 1, 0, 1, 0, 0, 0, 0},
         MIRROR_VERTICAL},
        {"Namco 108: no modes, 6-bit CHR", 206, 0,
         {{0x8000, 0xC6}, {0x8001, 0x25}, {0x8000, 2}, {0x8001, 0xC3}},
         {5, 1, 30, 31}, {0, 1, 0, 1, 3, 0, 0, 0}, -1},
        {"DxROM submapper 1 is linear", 206, 1, {{0x8000, 6}, {0x8001, 5}}, {0, 1, 2, 3},
         {0, 1, 0, 1, 0, 0, 0, 0}, -1},
        {"Namco 118: CHR A16 = PPU A12", 88, 0,
         {{0x8000, 0}, {0x8001, 0x3F}, {0x8000, 2}, {0x8001, 3}},
         {0, 1, 30, 31}, {62, 63, 0, 1, 67, 64, 64, 64}, -1},
        {"Namco 118 one-screen", 154, 0, {{0x8000, 0x40}}, {0, 1, 30, 31},
         {0, 1, 0, 1, 64, 64, 64, 64}, MIRROR_ONE_HIGH},
        {"Namco 109", 76, 0, {{0x8000, 2}, {0x8001, 5}, {0x8000, 6}, {0x8001, 3}, {0x8000, 7}, {0x8001, 4}},
         {3, 4, 30, 31}, {10, 11, 0, 1, 0, 1, 0, 1}, -1},
        {"Namco 109 ignores $A000 and up", 76, 0, {{0xA000, 2}, {0xA001, 5}}, {0, 1, 30, 31},
         {0, 1, 0, 1, 0, 1, 0, 1}, -1},
    });
    // clang-format on
}

TEST(Mmc3, WorkRamProtect) {
    load(ines_image(4, 256, 256));
    uint8_t byte;
    // No $A001 write has been made yet, so this also pins down that work RAM is readable and
    // writable at power-on.
    mapper_cpu_write(0x6000, 0x11);
    ASSERT_TRUE(mapper_cpu_read(0x6000, &byte));
    EXPECT_EQ(byte, 0x11);
    cpu_write(0xA001, 0xC0); // readable, write-protected
    mapper_cpu_write(0x6000, 0x22);
    ASSERT_TRUE(mapper_cpu_read(0x6000, &byte));
    EXPECT_EQ(byte, 0x11);
    // With bit 7 clear the RAM is off the bus: the read reports false, so byte must not be used
    // afterwards.
    cpu_write(0xA001, 0x00);
    EXPECT_FALSE(mapper_cpu_read(0x6000, &byte));
}

// chr_pages() shows a CHR RAM page as 1000 plus its number, so 0x45 (bit 6 set, page 5) appears as
// 1005. ROM and RAM are chosen per bank value, and chr_writable has to follow that choice for each
// 1 KB slot.
TEST(Mmc3, TqromChrRamPages) {
    load(ines_image(119, 256, 64));
    cpu_write(0x8000, 2);
    cpu_write(0x8001, 0x45);
    cpu_write(0x8000, 3);
    cpu_write(0x8001, 0x48); // bit 6 set: RAM page 8 & 7 = 0
    cpu_write(0x8000, 4);
    // Bit 6 is clear, so this is ROM page 63, the last one of the 64 KB image.
    cpu_write(0x8001, 0x3F);
    EXPECT_EQ(chr_pages(), (std::vector<int>{0, 1, 0, 1, 1005, 1000, 63, 0}));
    EXPECT_EQ(cart.chr_writable[4], 1);
    EXPECT_EQ(cart.chr_writable[5], 1);
    EXPECT_EQ(cart.chr_writable[6], 0);
    EXPECT_EQ(cart.chr_writable[0], 0);
}

// On board 118 bit 7 of the CHR bank mapped at the matching pattern page drives CIRAM A10. R0
// spans 2 KB, so its 0x80 sets both $2000 and $2400, while R1, still 0, leaves $2800 low.
TEST(Mmc3, NametablesFromChrRegisters) {
    load(ines_image(118, 256, 256));
    cpu_write(0x8000, 0);
    cpu_write(0x8001, 0x80);
    EXPECT_EQ(mapper_ciram_a10(0x2000), 0x400u);
    EXPECT_EQ(mapper_ciram_a10(0x2400), 0x400u);
    EXPECT_EQ(mapper_ciram_a10(0x2800), 0u);
    // With the CHR halves swapped, R2-R5 cover 1 KB each and control one nametable apiece. Even
    // registers get 0x80 and odd ones 0, so the expected result alternates.
    for (uint8_t r = 2; r < 6; r++) {
        cpu_write(0x8000, 0x80 | r);
        cpu_write(0x8001, (r & 1) ? 0 : 0x80);
    }
    EXPECT_EQ(mapper_ciram_a10(0x2000), 0x400u);
    EXPECT_EQ(mapper_ciram_a10(0x2400), 0u);
    EXPECT_EQ(mapper_ciram_a10(0x2BFF), 0x400u);
    EXPECT_EQ(mapper_ciram_a10(0x2C00), 0u);

    load(ines_image(95, 256, 256)); // CIRAM A10 from bit 5 of R0 and R1
    cpu_write(0x8000, 1);
    cpu_write(0x8001, 0x20);
    // R1 covers the upper two nametables, so its bit 5 must leave $2000 under R0, which is still
    // 0.
    EXPECT_EQ(mapper_ciram_a10(0x2000), 0u);
    EXPECT_EQ(mapper_ciram_a10(0x2800), 0x400u);
}

// ---- the A12 counter ----

void mmc3_irq_setup(uint16_t mapper, uint8_t latch) {
    load(ines_image(mapper, 256, 256));
    cpu_write(0xC000, latch);
    // Requests a reload, so the first counted rise loads the latch whatever the counter held
    // before.
    cpu_write(0xC001, 0);
    cpu_write(0xE001, 0);
}

// With latch 3 the counter goes 3, 2, 1, 0 and the line rises on the fourth pulse, not the third.
TEST(Mmc3Irq, CountsFilteredA12Rises) {
    mmc3_irq_setup(4, 3);
    a12_pulse(); // reload: the latch without a decrement
    EXPECT_EQ(cart.regs.irq_counter, 3);
    a12_pulse();
    a12_pulse();
    EXPECT_FALSE(mapper_irq_line());
    a12_pulse();
    EXPECT_EQ(cart.regs.irq_counter, 0);
    EXPECT_TRUE(mapper_irq_line());
    cpu_write(0xE000, 0); // acknowledge and disable
    EXPECT_FALSE(mapper_irq_line());
    a12_pulse(); // reloads 3
    a12_pulse();
    a12_pulse();
    a12_pulse();
    // The counter has reached 0 again here. The line stays low because $E000 disabled the IRQ,
    // although counting went on.
    EXPECT_FALSE(mapper_irq_line());
}

// The argument of a12_pulse sets how long A12 stays low before the rise. After 8 cycles the rise
// loads 10, after 2 it is filtered out, and after 3 it counts, giving 9.
TEST(Mmc3Irq, RiseWithinThreeCyclesOfAFallIsNotCounted) {
    mmc3_irq_setup(4, 10);
    a12_pulse(8);
    EXPECT_EQ(cart.regs.irq_counter, 10);
    a12_pulse(2);
    EXPECT_EQ(cart.regs.irq_counter, 10);
    a12_pulse(3);
    EXPECT_EQ(cart.regs.irq_counter, 9);
    // A12 staying high is one rise.
    mapper_ppu_bus_watch(0x1000);
    mapper_ppu_bus_watch(0x1FFF);
    EXPECT_EQ(cart.regs.irq_counter, 9);
}

// Every rise reloads 0, and a counter at 0 raises the IRQ.
TEST(Mmc3Irq, LatchZeroRaisesOnEveryRise) {
    mmc3_irq_setup(4, 0);
    for (int i = 0; i < 3; i++) {
        a12_pulse();
        EXPECT_TRUE(mapper_irq_line());
        cpu_write(0xE000, 0);
        // Enabling again must not bring back the acknowledged IRQ, even though the counter is
        // still 0.
        cpu_write(0xE001, 0);
        EXPECT_FALSE(mapper_irq_line());
    }
}

TEST(Tc0690, RaisesIrqTwentyTwoCyclesAfterTheRise) {
    load(ines_image(48, 256, 256));
    cpu_write(0xC000, 0xFF); // latch = NOT value = 0
    cpu_write(0xC001, 0);
    // $C002 enables the IRQ on this board and $C003 acknowledges it, in place of $E001 and $E000.
    cpu_write(0xC002, 0);
    a12_pulse();
    EXPECT_FALSE(mapper_irq_line());
    // Checking after 21 clocks and again after one more fixes the delay at exactly 22.
    for (int i = 0; i < 21; i++) mapper_cpu_clock();
    EXPECT_FALSE(mapper_irq_line());
    mapper_cpu_clock();
    EXPECT_TRUE(mapper_irq_line());
    cpu_write(0xC003, 0);
    EXPECT_FALSE(mapper_irq_line());
}

// Bank 3 in $8002 counts 2 KB units, so it maps pages 6 and 7, while $A001 takes a 1 KB page. On
// board 33 the value 0x45 in $8000 holds both PRG bank 5 and, in bit 6, horizontal mirroring.
TEST(Tc0190, Banks) {
    // clang-format off
    run_bank_cases({
        {"power-on", 33, 0, {}, {0, 0, 30, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, MIRROR_VERTICAL},
        {"TC0190", 33, 0, {{0x8000, 0x45}, {0x8001, 0x47}, {0x8002, 3}, {0x8003, 4}, {0xA001, 9}},
         {5, 7, 30, 31}, {6, 7, 8, 9, 0, 9, 0, 0}, MIRROR_HORIZONTAL},
        {"TC0690 mirrors by $E000", 48, 0, {{0x8000, 0x45}, {0xE000, 0x40}}, {5, 0, 30, 31},
         {0, 1, 0, 1, 0, 0, 0, 0}, MIRROR_HORIZONTAL},
        {"TC0190 decodes $C000 as $8000", 33, 0, {{0xC000, 2}}, {2, 0, 30, 31},
         {0, 1, 0, 1, 0, 0, 0, 0}, MIRROR_VERTICAL},
    });
    // clang-format on
}

// ---- RAMBO-1 ----

TEST(Rambo1, Banks) {
    // clang-format off
    run_bank_cases({
        {"power-on", 64, 0, {}, {0, 0, 0, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, MIRROR_VERTICAL},
        {"R6, R7, R15", 64, 0,
         {{0x8000, 6}, {0x8001, 3}, {0x8000, 7}, {0x8001, 4}, {0x8000, 15}, {0x8001, 5}},
         {3, 4, 5, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, -1},
        {"PRG swap", 64, 0, {{0x8000, 6}, {0x8001, 3}, {0x8000, 0x4F}, {0x8001, 5}},
         {5, 0, 3, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, -1},
        {"1 KB CHR mode", 64, 0,
         {{0x8000, 0x20}, {0x8001, 10}, {0x8000, 0x28}, {0x8001, 20}, {0x8000, 0x21}, {0x8001, 11},
          {0x8000, 0x29}, {0x8001, 21}, {0x8000, 0xA2}, {0x8001, 30}},
         {0, 0, 0, 31}, {30, 0, 0, 0, 10, 20, 11, 21}, -1},
        {"horizontal", 64, 0, {{0xA000, 1}}, {0, 0, 0, 31}, {0, 1, 0, 1, 0, 0, 0, 0},
         MIRROR_HORIZONTAL},
    });
    // clang-format on
}

// The reload ORs the latch with 1, so 0x10 becomes 0x11. The next rise is a plain decrement to
// 0x10.
TEST(Rambo1, ReloadLoadsLatchOrOne) {
    load(ines_image(64, 256, 256));
    cpu_write(0xC000, 0x10);
    cpu_write(0xC001, 0);
    a12_pulse();
    EXPECT_EQ(cart.regs.irq_counter, 0x11);
    a12_pulse();
    EXPECT_EQ(cart.regs.irq_counter, 0x10);
}

// Bit 0 of $C001 is clear, which selects A12 clocking. Latch 1 is already odd, so the reload gives
// 1 and the second rise reaches 0.
TEST(Rambo1, A12ModeIrqTwoCyclesLate) {
    load(ines_image(64, 256, 256));
    cpu_write(0xC000, 1);
    cpu_write(0xC001, 0);
    cpu_write(0xE001, 0);
    a12_pulse(); // counter 1
    a12_pulse(); // counter 0: IRQ two cycles later
    EXPECT_FALSE(mapper_irq_line());
    mapper_cpu_clock();
    EXPECT_FALSE(mapper_irq_line());
    mapper_cpu_clock();
    EXPECT_TRUE(mapper_irq_line());
    cpu_write(0xE000, 0);
    EXPECT_FALSE(mapper_irq_line());
}

TEST(Rambo1, CycleModeCountsEveryFourthCycle) {
    load(ines_image(64, 256, 256));
    cpu_write(0xC000, 2);
    cpu_write(0xC001, 1); // cycle mode
    cpu_write(0xE001, 0);
    a12_pulse(); // ignored in cycle mode
    // The reload request is still pending, which proves that the A12 rise did not clock the
    // counter.
    EXPECT_EQ(cart.regs.irq_reload, 1);
    // Events at cycles 4 (reload: 3), 8, 12, 16 (0); IRQ one cycle later.
    for (int i = 0; i < 16; i++) mapper_cpu_clock();
    EXPECT_EQ(cart.regs.irq_counter, 0);
    EXPECT_FALSE(mapper_irq_line());
    // The delay after reaching 0 is one clock in this mode, against two in A12 mode.
    mapper_cpu_clock();
    EXPECT_TRUE(mapper_irq_line());
}

TEST(Rambo1, Board158NametablesFromChrBit7) {
    load(ines_image(158, 256, 256));
    cpu_write(0x8000, 0);
    cpu_write(0x8001, 0x80); // pages 0, 1 = $80, $81
    EXPECT_EQ(mapper_ciram_a10(0x2000), 0x400u);
    EXPECT_EQ(mapper_ciram_a10(0x2400), 0x400u);
    EXPECT_EQ(mapper_ciram_a10(0x2800), 0u);
    cpu_write(0x8000, 1);
    // The 2 KB bank drops bit 0, so pages $80 and $81 are mapped again. Both have bit 7 set, which
    // drives $2C00 high.
    cpu_write(0x8001, 0x81);
    EXPECT_EQ(mapper_ciram_a10(0x2C00), 0x400u);
}

} // namespace
