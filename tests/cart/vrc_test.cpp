// The Konami VRC boards on bank-tagged images, and the VRC IRQ counter they
// share.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "console/boards/board.h"
#include "console/boards/vrc.h"
#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

// ---- the VRC IRQ counter --------------------------------------------------------

// Runs n CPU cycles of the counter, each one cycle after the last.
void irq_cycles(uint32_t n) {
    for (uint32_t i = 0; i < n; i++) {
        hw.cycles++;
        vrc_irq_clock();
    }
}

void irq_start(uint8_t latch, uint8_t control) {
    memset(&cart.regs, 0, sizeof cart.regs);
    hw.cycles = 5000;
    cart.regs.irq_latch = latch;
    vrc_irq_control(control);
}

TEST(VrcIrq, CountsAndRaises) {
    struct Case {
        const char *name;
        uint8_t latch, control;
        uint32_t cycles; // after the control write (the first is the unmarked one)
        uint8_t counter, out;
    };
    // Scanline mode counts once per 113 2/3 cycles: after 114, 114 and 113
    // counted cycles, so three counts take 341.
    const Case cases[] = {
        {"scanline: nothing before the 114th counted cycle", 0xFD, 0x02, 1 + 113, 0xFD, 0},
        {"scanline: the first count", 0xFD, 0x02, 1 + 114, 0xFE, 0},
        {"scanline: the second count", 0xFD, 0x02, 1 + 228, 0xFF, 0},
        {"scanline: not yet the third", 0xFD, 0x02, 1 + 340, 0xFF, 0},
        {"scanline: the third count passes 0xFF", 0xFD, 0x02, 1 + 341, 0xFD, 1},
        {"scanline: 30 counts in 3410 cycles", 0x00, 0x02, 1 + 3410, 30, 0},
        {"cycle mode: the cycle after the write is not counted", 0x10, 0x06, 1, 0x10, 0},
        {"cycle mode: then every cycle", 0x10, 0x06, 1 + 5, 0x15, 0},
        {"cycle mode: latch 0xFF raises at the first counted cycle", 0xFF, 0x06, 2, 0xFF, 1},
        {"disabled: no count", 0x10, 0x05, 500, 0x00, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        irq_start(c.latch, c.control);
        irq_cycles(c.cycles);
        EXPECT_EQ(cart.regs.irq_counter, c.counter);
        EXPECT_EQ(cart.regs.irq_out, c.out);
    }
}

TEST(VrcIrq, LatchFfInCycleModeRaisesOnEveryCycle) {
    irq_start(0xFF, 0x07); // enabled, cycle mode, enabled again after an acknowledge
    irq_cycles(1);
    for (int i = 0; i < 20; i++) {
        vrc_irq_acknowledge();
        EXPECT_EQ(cart.regs.irq_out, 0);
        irq_cycles(1);
        EXPECT_EQ(cart.regs.irq_out, 1) << "cycle " << i;
    }
}

TEST(VrcIrq, AcknowledgeAndControl) {
    irq_start(0xFF, 0x06); // enable without bit 0: an acknowledge stops the counter
    irq_cycles(2);
    ASSERT_EQ(cart.regs.irq_out, 1);
    vrc_irq_acknowledge();
    EXPECT_EQ(cart.regs.irq_out, 0);
    EXPECT_EQ(cart.regs.irq_enable, 0);
    irq_cycles(10);
    EXPECT_EQ(cart.regs.irq_out, 0);

    irq_start(0xFF, 0x06);
    irq_cycles(2);
    cart.regs.irq_counter = 0x40;
    vrc_irq_control(0x04); // a control write clears IRQ out and, without bit 1, keeps the counter
    EXPECT_EQ(cart.regs.irq_out, 0);
    EXPECT_EQ(cart.regs.irq_counter, 0x40);
    EXPECT_EQ(cart.regs.irq_prescaler, 341);
}

// ---- the boards --------------------------------------------------------------------

std::vector<uint8_t> vrc_image(uint16_t mapper, int submapper, uint32_t prg_kb = 256,
                               uint32_t chr_kb = 256) {
    std::vector<uint8_t> image = ines_image(mapper, prg_kb, chr_kb);
    if (submapper >= 0) make_nes2(image, (uint8_t)submapper);
    return image;
}

// Which CHR register (and nibble) a write reaches on each VRC2/VRC4 wiring:
// boards 21, 23 and 25 take the first pair of address lines with submappers 1
// and 3, the second with 2, and both at once with 0.
TEST(Vrc24, AddressLinesPickTheRegister) {
    struct Case {
        uint16_t mapper;
        uint8_t submapper;
        uint16_t address;
        uint16_t chr0, chr1; // vrc_chr[0] and [1] after writing 0x1F
    };
    const Case cases[] = {
        {21, 1, 0xB002, 0x1F0, 0},   {21, 1, 0xB040, 0x00F, 0},   {21, 1, 0xB004, 0, 0x00F},
        {21, 2, 0xB040, 0x1F0, 0},   {21, 2, 0xB002, 0x00F, 0},   {21, 2, 0xB080, 0, 0x00F},
        {21, 0, 0xB042, 0x1F0, 0},   {21, 0, 0xB004, 0, 0x00F},   {21, 0, 0xB080, 0, 0x00F},
        {23, 1, 0xB001, 0x1F0, 0},   {23, 1, 0xB004, 0x00F, 0},   {23, 2, 0xB004, 0x1F0, 0},
        {23, 2, 0xB001, 0x00F, 0},   {23, 2, 0xB008, 0, 0x00F},   {23, 0, 0xB001, 0x1F0, 0},
        {23, 0, 0xB004, 0x1F0, 0},   {23, 3, 0xB001, 0x0F0, 0},   {23, 3, 0xB004, 0x00F, 0},
        {25, 1, 0xB002, 0x1F0, 0},   {25, 1, 0xB001, 0, 0x00F},   {25, 2, 0xB008, 0x1F0, 0},
        {25, 2, 0xB004, 0, 0x00F},   {25, 0, 0xB00A, 0x1F0, 0},   {25, 0, 0xB005, 0, 0x00F},
        {25, 3, 0xB002, 0x0F0, 0},   {25, 3, 0xB008, 0x00F, 0},   {22, 0, 0xB002, 0x0F0, 0},
        {22, 0, 0xB001, 0, 0x00F},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mapper) + "." + std::to_string(c.submapper) + " $" +
                     std::to_string(c.address));
        load(vrc_image(c.mapper, c.submapper));
        cpu_write(c.address, 0x1F);
        EXPECT_EQ(cart.regs.vrc_chr[0], c.chr0);
        EXPECT_EQ(cart.regs.vrc_chr[1], c.chr1);
    }
}

TEST(Vrc24, BanksMirroringAndTheVrc2Vrc4Choice) {
    struct Case {
        const char *name;
        uint16_t mapper;
        int submapper;
        std::vector<Write> writes;
        std::vector<int> prg, chr;
        int mirroring;
        uint8_t clocked;
    };
    const std::vector<Write> chr = {{0xB000, 0x4}, {0xB001, 0x2}, {0xB002, 0x5}, {0xB003, 0x2},
                                    {0xE002, 0x3}, {0xE003, 0x1}};
    // clang-format off
    const Case cases[] = {
        {"VRC4 power-on", 21, 0, {}, {0, 1, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, MIRROR_VERTICAL, 1},
        {"VRC4 PRG and swap", 21, 0, {{0x8000, 5}, {0xA000, 6}, {0x9004, 2}}, {30, 6, 5, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, MIRROR_VERTICAL, 1},
        {"VRC4 one-screen upper", 23, 1, {{0x9000, 3}}, {0, 1, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 0},
         MIRROR_ONE_HIGH, 1},
        {"VRC4 CHR nibbles", 23, 1, chr, {0, 1, 30, 31}, {0x24, 0x25, 0, 0, 0, 0, 0, 0x13},
         MIRROR_VERTICAL, 1},
        {"VRC2b: no swap, mirroring bit 0 only", 23, 3, {{0x8000, 5}, {0x9002, 3}},
         {5, 1, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, MIRROR_HORIZONTAL, 0},
        {"VRC2c CHR", 25, 3, {{0xB000, 4}, {0xB002, 2}}, {0, 1, 30, 31},
         {0x24, 0, 0, 0, 0, 0, 0, 0}, MIRROR_VERTICAL, 0},
        {"VRC2a shifts CHR right by one", 22, -1, {{0xB000, 5}, {0xB002, 2}, {0xC001, 7}},
         {0, 1, 30, 31}, {0x12, 0, 0, 3, 0, 0, 0, 0}, MIRROR_VERTICAL, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(vrc_image(c.mapper, c.submapper));
        cpu_writes(c.writes);
        EXPECT_EQ(prg_banks8(), c.prg);
        EXPECT_EQ(chr_pages(), c.chr);
        EXPECT_EQ(cart.mirroring, c.mirroring);
        EXPECT_EQ(cart.cycle_hook_on, c.clocked);
        EXPECT_EQ(vrc_is_vrc2(), c.clocked == 0);
    }
}

TEST(Vrc24, IrqRegistersOnVrc4Only) {
    load(vrc_image(23, 1));
    cpu_writes({{0xF000, 0x0E}, {0xF001, 0x0F}, {0xF002, 0x06}});
    EXPECT_EQ(cart.regs.irq_latch, 0xFE);
    EXPECT_EQ(cart.regs.irq_counter, 0xFE);
    EXPECT_EQ(cart.regs.irq_mode, 6);
    cpu_cycles(3);
    EXPECT_TRUE(mapper_irq_line()); // not counted, FE to FF, then the reload
    cpu_write(0xF003, 0);
    EXPECT_FALSE(mapper_irq_line());

    load(vrc_image(23, 3)); // VRC2b: $F000 is nothing
    cpu_writes({{0xF000, 0x0E}, {0xF002, 0x06}});
    EXPECT_EQ(cart.regs.irq_latch, 0);
    EXPECT_EQ(cart.regs.irq_enable, 0);
}

TEST(Vrc24, WorkRamAndTheVrc2Latch) {
    uint8_t byte = 0;
    // VRC2a without work RAM: a one-bit latch at $6000-$6FFF over the open bus.
    load(vrc_image(22, -1));
    ASSERT_EQ(cart.wram_present, 0);
    hw.data_bus = 0x5A;
    cpu_write(0x6123, 0xFF);
    ASSERT_TRUE(mapper_cpu_read(0x6F00, &byte));
    EXPECT_EQ(byte, 0x5B);
    cpu_write(0x6000, 0x02);
    ASSERT_TRUE(mapper_cpu_read(0x6000, &byte));
    EXPECT_EQ(byte, 0x5A);
    cpu_write(0x7000, 0x01); // $7000-$7FFF is open bus and stores nothing
    EXPECT_FALSE(mapper_cpu_read(0x7000, &byte));
    ASSERT_TRUE(mapper_cpu_read(0x6000, &byte));
    EXPECT_EQ(byte, 0x5A);

    // VRC4 work RAM follows $9002 bit 0; 2 KB of it answers at $6000-$6FFF only.
    std::vector<uint8_t> image = vrc_image(21, 1);
    image[10] = 0x05; // 2 KB
    load(image);
    EXPECT_FALSE(mapper_cpu_read(0x6000, &byte));
    cpu_write(0x9004, 1);
    cpu_write(0x6001, 0x77);
    cpu_write(0x7001, 0x99);
    ASSERT_TRUE(mapper_cpu_read(0x6801, &byte));
    EXPECT_EQ(byte, 0x77);
    EXPECT_FALSE(mapper_cpu_read(0x7001, &byte));
    cpu_write(0x9004, 0);
    EXPECT_FALSE(mapper_cpu_read(0x6001, &byte));
}

TEST(Vrc1, BanksAndChrHighBits) {
    load(vrc_image(75, -1, 128, 128));
    EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 2, 15}));
    EXPECT_EQ(chr_pages(), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(cart.mirroring, MIRROR_VERTICAL);
    cpu_writes({{0x8000, 0x15}, {0xA000, 6}, {0xC000, 7}, {0xE000, 3}, {0xF000, 4}});
    EXPECT_EQ(prg_banks8(), (std::vector<int>{5, 6, 7, 15}));
    EXPECT_EQ(chr_pages(), (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 19}));
    cpu_write(0x9000, 0x07); // CHR bit 4 of both halves, horizontal
    EXPECT_EQ(chr_pages(), (std::vector<int>{76, 77, 78, 79, 80, 81, 82, 83}));
    EXPECT_EQ(cart.mirroring, MIRROR_HORIZONTAL);
}

TEST(Vrc3, BankAndSixteenOrEightBitCounter) {
    load(vrc_image(73, -1, 128, 0));
    EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 14, 15}));
    cpu_write(0xF000, 0x0B);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{6, 7, 14, 15}));

    struct Case {
        const char *name;
        uint16_t latch;
        uint8_t control;
        uint16_t latch_after; // written after the control, before the run
        uint32_t cycles;      // after the write; the first is not counted
        uint16_t counter;
        uint8_t out;
    };
    const Case cases[] = {
        {"16-bit: the cycle after $C000 is not counted", 0xFFFE, 0x02, 0xFFFE, 1, 0xFFFE, 0},
        {"16-bit: counts up", 0xFFFE, 0x02, 0xFFFE, 2, 0xFFFF, 0},
        {"16-bit: all ones raises and reloads", 0xFFFE, 0x02, 0xFFFE, 3, 0xFFFE, 1},
        {"8-bit: the low byte does not carry", 0x12FE, 0x06, 0x12FE, 2, 0x12FF, 0},
        {"8-bit: reload keeps the high byte", 0x12FE, 0x06, 0x34FD, 3, 0x12FD, 1},
        {"disabled", 0x1000, 0x04, 0x1000, 100, 0x0000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(vrc_image(73, -1, 128, 0));
        auto latch = [](uint16_t v) {
            for (int n = 0; n < 4; n++) cpu_write((uint16_t)(0x8000 + n * 0x1000), (v >> (4 * n)) & 15);
        };
        latch(c.latch);
        cpu_write(0xC000, c.control);
        latch(c.latch_after);
        hw.cycles = cart.regs.last_write_cycle;
        cpu_cycles(c.cycles);
        EXPECT_EQ(cart.regs.irq_counter16, c.counter);
        EXPECT_EQ(cart.regs.irq_out, c.out);
    }
    cpu_write(0xD000, 0);
    EXPECT_FALSE(mapper_irq_line());
}

// VRC6 pattern banks in the four CHR modes, with ctrl bit 5 splitting pairs.
TEST(Vrc6, PrgAndChrModes) {
    struct Case {
        uint8_t ctrl;
        std::vector<int> chr;
    };
    const Case cases[] = {
        {0x00, {0x20, 0x31, 0x42, 0x53, 0x64, 0x75, 0x86, 0x97}},
        {0x01, {0x20, 0x20, 0x31, 0x31, 0x42, 0x42, 0x53, 0x53}},
        {0x21, {0x20, 0x21, 0x30, 0x31, 0x42, 0x43, 0x52, 0x53}},
        {0x02, {0x20, 0x31, 0x42, 0x53, 0x64, 0x64, 0x75, 0x75}},
        {0x23, {0x20, 0x31, 0x42, 0x53, 0x64, 0x65, 0x74, 0x75}},
    };
    for (uint16_t mapper : {24, 26}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(mapper) + " ctrl " + std::to_string(c.ctrl));
            load(vrc_image(mapper, -1));
            EXPECT_EQ(cart.regs.ctrl, 0x20);
            // The same registers on both boards: 26 swaps A0 and A1 on the bus.
            const uint16_t a1 = mapper == 26 ? 2 : 1, a2 = mapper == 26 ? 1 : 2;
            const uint16_t offsets[4] = {0, a1, a2, 3};
            for (int i = 0; i < 4; i++) {
                cpu_write((uint16_t)(0xD000 + offsets[i]), (uint8_t)(0x20 + 0x11 * i));
                cpu_write((uint16_t)(0xE000 + offsets[i]), (uint8_t)(0x64 + 0x11 * i));
            }
            cpu_writes({{0x8000, 3}, {0xC000, 9}, {0xB003, c.ctrl}});
            EXPECT_EQ(prg_banks8(), (std::vector<int>{6, 7, 9, 31}));
            EXPECT_EQ(chr_pages(), c.chr);
            EXPECT_EQ(cart.wram_readable, 0);
        }
    }
    load(vrc_image(24, -1));
    cpu_write(0xB003, 0x80);
    EXPECT_EQ(cart.wram_readable, 1);
    EXPECT_EQ(cart.wram_writable, 1);
}

// The nametable bank of each nametable by ctrl; with bit 5 and CHR mode 0 or
// 3 the bank is an even register value with bit 0 from the t & 3 rule.
TEST(Vrc6, NametableBanks) {
    struct Case {
        uint8_t ctrl;
        uint16_t bank[4];
    };
    const Case cases[] = {
        {0x00, {0x36, 0x36, 0x47, 0x47}}, {0x01, {0x14, 0x25, 0x36, 0x47}},
        {0x02, {0x36, 0x47, 0x36, 0x47}}, {0x03, {0x36, 0x47, 0x36, 0x47}},
        {0x04, {0x36, 0x47, 0x36, 0x47}}, {0x05, {0x14, 0x25, 0x36, 0x47}},
        {0x06, {0x36, 0x36, 0x47, 0x47}}, {0x07, {0x36, 0x36, 0x47, 0x47}},
        {0x20, {0x36, 0x37, 0x46, 0x47}}, {0x24, {0x36, 0x46, 0x37, 0x47}},
        {0x28, {0x36, 0x36, 0x46, 0x46}}, {0x2C, {0x37, 0x47, 0x37, 0x47}},
        {0x23, {0x36, 0x46, 0x37, 0x47}}, {0x27, {0x36, 0x37, 0x46, 0x47}},
        {0x2B, {0x37, 0x47, 0x37, 0x47}}, {0x21, {0x14, 0x25, 0x36, 0x47}},
        {0x22, {0x36, 0x47, 0x36, 0x47}},
    };
    load(vrc_image(24, -1));
    cpu_writes({{0xE000, 0x14}, {0xE001, 0x25}, {0xE002, 0x36}, {0xE003, 0x47}});
    for (const Case &c : cases) {
        SCOPED_TRACE("ctrl " + std::to_string(c.ctrl));
        cpu_write(0xB003, c.ctrl);
        for (unsigned n = 0; n < 4; n++) {
            EXPECT_EQ(vrc6_nametable_bank(n), c.bank[n]) << "nametable " << n;
            EXPECT_EQ(mapper_ciram_a10((uint16_t)(0x2000 + n * 0x400)), (c.bank[n] & 1) * 0x400u);
        }
    }
}

TEST(Vrc6, NametablesFromChrMemory) {
    uint8_t byte = 0;
    load(vrc_image(24, -1));
    cpu_writes({{0xE002, 0x36}, {0xE003, 0x47}, {0xB003, 0x00}});
    EXPECT_FALSE(mapper_nt_read(0x2002, 1, &byte, 0x2002)); // CIRAM
    cpu_write(0xB003, 0x10);
    ASSERT_TRUE(mapper_nt_read(0x2802, 1, &byte, 0x2802));
    EXPECT_EQ(byte, 0x47); // the tag of 1 KB bank 0x47
    EXPECT_TRUE(mapper_nt_write(0x2802, 0x99)); // CHR ROM takes nothing
    ASSERT_TRUE(mapper_nt_read(0x2802, 1, &byte, 0x2802));
    EXPECT_EQ(byte, 0x47);

    load(vrc_image(26, -1, 256, 0)); // CHR RAM takes the write ($E001 is register 6 on 26)
    cpu_writes({{0xE001, 0x03}, {0xB003, 0x10}});
    EXPECT_TRUE(mapper_nt_write(0x2010, 0x99));
    EXPECT_EQ(cart.chr[3 * 1024 + 0x10], 0x99);
    ASSERT_TRUE(mapper_nt_read(0x2010, 1, &byte, 0x2010));
    EXPECT_EQ(byte, 0x99);
}

// ---- VRC6 sound ---------------------------------------------------------------------

TEST(Vrc6Sound, Levels) {
    load(vrc_image(24, -1));
    EXPECT_EQ(mapper_audio_sample(), 0.0);
    cpu_writes({{0x9000, 0x8F}, {0x9002, 0x80}}); // pulse 1, volume 15, always high
    EXPECT_NEAR(mapper_audio_sample(), -0.1488, 0.1488 * 0.02);
    cpu_writes({{0xA000, 0x85}, {0xA002, 0x80}});
    EXPECT_NEAR(mapper_audio_sample(), -(15 + 5) * 0.00992, 1e-9);
    cpu_write(0x9002, 0x00); // disabled: silent
    EXPECT_NEAR(mapper_audio_sample(), -5 * 0.00992, 1e-9);

    // Duty 3 of 16 steps: high while the step (15 down to 0) is at most 3.
    load(vrc_image(24, -1));
    cpu_writes({{0x9000, 0x3A}, {0x9001, 0x00}, {0x9002, 0x80}});
    int high = 0;
    for (int i = 0; i < 16; i++) {
        cpu_cycles(1);
        if (mapper_audio_sample() != 0.0) high++;
    }
    EXPECT_EQ(high, 4);
}

TEST(Vrc6Sound, SawtoothAccumulator) {
    load(vrc_image(26, -1));
    // Rate 0x20, a step per cycle ($B001 and $B002 trade places on board 26).
    cpu_writes({{0xB000, 0x20}, {0xB002, 0x00}, {0xB001, 0x80}});
    std::vector<int> seen;
    for (int i = 0; i < 15; i++) {
        cpu_cycles(1);
        seen.push_back(cart.regs.vrc6.accumulator);
    }
    EXPECT_EQ(seen, (std::vector<int>{0x00, 0x20, 0x20, 0x40, 0x40, 0x60, 0x60, 0x80, 0x80, 0xA0,
                                      0xA0, 0xC0, 0xC0, 0x00, 0x00}));
    EXPECT_NEAR(mapper_audio_sample(), 0.0, 1e-12);
    cpu_cycles(12);
    EXPECT_NEAR(mapper_audio_sample(), -(0xC0 >> 3) * 0.00992, 1e-9);
    cpu_write(0xB001, 0x00); // clearing the enable resets the sequence
    EXPECT_EQ(cart.regs.vrc6.accumulator, 0);
    EXPECT_EQ(cart.regs.vrc6.step[2], 0);
}

TEST(Vrc6Sound, PeriodShiftsAndHalt) {
    struct Case {
        uint8_t control;
        uint32_t cycles_per_step; // period 0x234 shifted, plus one
    };
    const Case cases[] = {{0x00, 0x235}, {0x02, 0x24}, {0x04, 0x03}, {0x06, 0x03}};
    for (const Case &c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.control));
        load(vrc_image(24, -1));
        cpu_writes({{0x9003, c.control}, {0x9001, 0x34}, {0x9002, 0x82}});
        cpu_cycles(1); // the first reload
        const uint8_t step = cart.regs.vrc6.step[0];
        cpu_cycles(c.cycles_per_step - 1);
        EXPECT_EQ(cart.regs.vrc6.step[0], step);
        cpu_cycles(1);
        EXPECT_EQ(cart.regs.vrc6.step[0], (step - 1) & 15);
    }
    load(vrc_image(24, -1));
    cpu_writes({{0x9003, 0x01}, {0x9001, 0x00}, {0x9002, 0x80}});
    cpu_cycles(100);
    EXPECT_EQ(cart.regs.vrc6.step[0], 15); // halted
}

TEST(Vrc6Sound, DumpAndHash) {
    load(vrc_image(24, -1));
    cpu_writes({{0xA000, 0x12}, {0xA001, 0x34}, {0xA002, 0x85}, {0x9003, 0x02}});
    const std::string text = cart_dump_text();
    EXPECT_NE(text.find("cart.vrc6.control 2\ncart.vrc6.accumulator 0\n"
                        "cart.vrc6.ch0 00 00 00 timer=0 step=15\n"
                        "cart.vrc6.ch1 12 34 85 timer=0 step=15\n"),
              std::string::npos);
    EXPECT_LT(text.find("cart.vrc6.ch2"), text.find("cart.vrc_chr[0]"));
    const uint64_t before = cart_hash(1);
    cpu_cycles(1); // only the channel's timer moves
    EXPECT_NE(cart_hash(1), before);
}

// A state file's sound block at its largest values: steps and timers used
// masked, the level within the three channels' range.
TEST(Vrc6Sound, LoadedFieldsStayInRange) {
    load(vrc_image(24, -1));
    memset(&cart.regs.vrc6, 0xFF, sizeof cart.regs.vrc6);
    cart.regs.vrc6.control = 0; // running, each channel about to step
    for (uint16_t &timer : cart.regs.vrc6.timer) timer = 0;
    for (int i = 0; i < 5000; i++) {
        cpu_cycles(1);
        const double sample = mapper_audio_sample();
        ASSERT_LE(sample, 0.0);
        ASSERT_GE(sample, -(15 + 15 + 31) * 0.00992 - 1e-9);
    }
    EXPECT_LT(cart.regs.vrc6.step[2], 14);
    for (unsigned n = 0; n < 4; n++) {
        uint8_t byte = 0;
        cart.regs.ctrl = 0xFF; // nametables from CHR, every bank at its largest
        mapper_nt_read((uint16_t)(0x2000 + n * 0x400), 1, &byte, 0);
    }
}

} // namespace
