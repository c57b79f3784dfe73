// MMC1 (1, 155), MMC2 (9) and MMC4 (10) on bank-tagged images.
#include <gtest/gtest.h>

#include "console/cart.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

// One MMC1 register loaded serially, five writes with bit 0 each.
void mmc1_reg(uint16_t address, uint8_t value) {
    for (int i = 0; i < 5; i++) cpu_write(address, (value >> i) & 1);
}

struct Mmc1Case {
    const char *name;
    uint8_t ctrl, chr0, chr1, prg;
    std::vector<int> prg_banks, chr;
    uint8_t mirroring;
};

TEST(Mmc1, RegistersToBanksAndMirroring) {
    // clang-format off
    const Mmc1Case cases[] = {
        {"power-on mode 3", 0x0C, 0, 0, 0, {0, 1, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, MIRROR_ONE_LOW},
        {"mode 3 bank 5", 0x0D, 0, 0, 5, {10, 11, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, MIRROR_ONE_HIGH},
        {"mode 2 bank 5", 0x0A, 0, 0, 5, {0, 1, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7}, MIRROR_VERTICAL},
        {"32 KB mode", 0x03, 0, 0, 5, {8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7}, MIRROR_HORIZONTAL},
        {"8 KB CHR ignores bit 0", 0x0C, 3, 9, 0, {0, 1, 30, 31}, {8, 9, 10, 11, 12, 13, 14, 15},
         MIRROR_ONE_LOW},
        {"4 KB CHR", 0x1C, 3, 5, 0, {0, 1, 30, 31}, {12, 13, 14, 15, 20, 21, 22, 23}, MIRROR_ONE_LOW},
    };
    // clang-format on
    for (const Mmc1Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(ines_image(1, 256, 128));
        mmc1_reg(0x8000, c.ctrl);
        mmc1_reg(0xA000, c.chr0);
        mmc1_reg(0xC000, c.chr1);
        mmc1_reg(0xE000, c.prg);
        EXPECT_EQ(prg_banks8(), c.prg_banks);
        EXPECT_EQ(chr_pages(), c.chr);
        EXPECT_EQ(cart.mirroring, c.mirroring);
    }
}

TEST(Mmc1, WriteOnTheNextCycleIsDropped) {
    load(ines_image(1, 256, 128));
    hw.cycles = 100;
    mapper_cpu_write(0xE000, 1);
    hw.cycles = 101; // the dummy write of a read-modify-write
    mapper_cpu_write(0xE000, 1);
    EXPECT_EQ(cart.regs.shift_count, 1);
    hw.cycles = 103;
    mapper_cpu_write(0xE000, 0);
    EXPECT_EQ(cart.regs.shift_count, 2);
}

TEST(Mmc1, ResetBitForcesMode3AndKeepsTheRest) {
    load(ines_image(1, 256, 128));
    mmc1_reg(0x8000, 0x12); // vertical, mode 0, 4 KB CHR
    mmc1_reg(0xE000, 4);
    cpu_write(0xA000, 1);
    cpu_write(0xA000, 1);
    cpu_write(0x8000, 0x80);
    EXPECT_EQ(cart.regs.shift_count, 0);
    EXPECT_EQ(cart.regs.shift, 0);
    EXPECT_EQ(cart.regs.ctrl, 0x1E);
    EXPECT_EQ(cart.regs.prg, 4);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{8, 9, 30, 31}));
}

TEST(Mmc1, OuterBankFollowsA12On512KB) {
    load(ines_image(1, 512, 0));
    mmc1_reg(0x8000, 0x1C); // 4 KB CHR, mode 3
    mmc1_reg(0xA000, 0x10);
    mmc1_reg(0xC000, 0x00);
    mapper_ppu_bus_watch(0x0000);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{32, 33, 62, 63}));
    EXPECT_FALSE(hw_prg_is_stable(0x8000));
    mapper_ppu_bus_watch(0x1000); // the $1000 table uses chr1
    EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 30, 31}));
    mmc1_reg(0xC000, 0x10);
    EXPECT_TRUE(hw_prg_is_stable(0x8000));
}

TEST(Mmc1, WorkRamBankAndEnable) {
    // SXROM: 32 KB of work RAM banked by CHR bits 2-3.
    load(ines_image(1, 512, 0));
    mmc1_reg(0xA000, 0x08);
    EXPECT_EQ(cart.wram_offset, 16384u);
    mapper_cpu_write(0x6001, 0xAB);
    EXPECT_EQ(cart.cart_ram[16385], 0xAB);

    // SNROM: 8 KB, disabled by CHR bit 4 and by PRG bit 4.
    std::vector<uint8_t> image = ines_image(1, 256, 0);
    image[8] = 1;
    load(image);
    uint8_t byte;
    EXPECT_TRUE(mapper_cpu_read(0x6000, &byte));
    mmc1_reg(0xA000, 0x10);
    EXPECT_FALSE(mapper_cpu_read(0x6000, &byte));
    mmc1_reg(0xA000, 0x00);
    mmc1_reg(0xE000, 0x10);
    EXPECT_FALSE(mapper_cpu_read(0x6000, &byte));

    image[6] = (uint8_t)((155 & 0x0F) << 4);
    image[7] = (uint8_t)(155 & 0xF0);
    load(image); // MMC1A has no work-RAM disable
    mmc1_reg(0xE000, 0x10);
    EXPECT_TRUE(mapper_cpu_read(0x6000, &byte));
}

TEST(Mmc1, Mmc1aFixedBanksAndSubmapper5) {
    std::vector<uint8_t> image = ines_image(155, 256, 128);
    load(image);
    mmc1_reg(0x8000, 0x08); // mode 2
    mmc1_reg(0xE000, 0x1B);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{16, 17, 22, 23}));
    image = ines_image(1, 256, 128);
    load(image);
    mmc1_reg(0x8000, 0x08);
    mmc1_reg(0xE000, 0x1B);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 22, 23}));

    image = ines_image(1, 32, 128);
    make_nes2(image, 5);
    load(image);
    mmc1_reg(0x8000, 0x0C);
    mmc1_reg(0xE000, 1);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 2, 3}));
}

// ---- MMC2 and MMC4 ----

TEST(Mmc2, BanksLatchesAndMirroring) {
    load(ines_image(9, 128, 128));
    EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 13, 14, 15}));
    cpu_write(0xA000, 5);
    cpu_write(0xB000, 2);
    cpu_write(0xC000, 4);
    cpu_write(0xD000, 6);
    cpu_write(0xE000, 8);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{5, 13, 14, 15}));
    EXPECT_EQ(chr_pages(), (std::vector<int>{16, 17, 18, 19, 32, 33, 34, 35})); // latches 1, 1

    // The tile that trips the latch still comes from the old bank.
    EXPECT_EQ(mapper_chr_read(0x0FD8, 0), 19);
    mapper_fetch_commit(1); // not a committing step
    EXPECT_EQ(chr_pages()[0], 16);
    mapper_fetch_commit(0);
    EXPECT_EQ(chr_pages(), (std::vector<int>{8, 9, 10, 11, 32, 33, 34, 35}));

    // MMC2's left table reacts to $0FE8 exactly, not to the rest of the row.
    mapper_chr_read(0x0FE9, 0);
    mapper_fetch_commit(0);
    EXPECT_EQ(chr_pages()[0], 8);
    // The right table takes the whole row; a pending read keeps its address.
    mapper_chr_read(0x1FDA, 0);
    mapper_chr_read(0x0FE8, 0);
    mapper_fetch_commit(0);
    EXPECT_EQ(chr_pages(), (std::vector<int>{8, 9, 10, 11, 24, 25, 26, 27}));

    cpu_write(0xF000, 1);
    EXPECT_EQ(cart.mirroring, MIRROR_HORIZONTAL);
    cpu_write(0xF000, 0);
    EXPECT_EQ(cart.mirroring, MIRROR_VERTICAL);
}

TEST(Mmc4, SixteenKBanksAndRowLatches) {
    load(ines_image(10, 128, 128));
    EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 14, 15}));
    cpu_write(0xA000, 3);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{6, 7, 14, 15}));
    cpu_write(0xB000, 2);
    mapper_chr_read(0x0FD9, 0); // MMC4 takes the whole row
    mapper_fetch_commit(0);
    EXPECT_EQ(chr_pages()[0], 8);
    EXPECT_EQ(cart.wram_present, 1);
}

} // namespace
