// Discrete and simple boards on bank-tagged images: a table of writes and the
// banks, mirroring and IRQ line they give, with bus conflicts where the board
// has them.
#include <gtest/gtest.h>

#include "console/boards/board.h"
#include "console/cart.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

// One row of the table: the image to build, the writes to make on it, and what must then be
// mapped. An empty list of writes checks the state right after loading, before the program has
// touched a register.
struct DiscreteCase {
    const char *name;
    uint16_t mapper;
    uint8_t submapper; // non-zero: NES 2.0 header
    uint32_t prg_kb, chr_kb;
    // Made in the listed order, which matters for boards that latch on an edge. JF-17 takes 0xC3
    // as bank 3 for PRG and CHR, then ignores 0xC5 because bits 7 and 6 were already high. After
    // 0x83 and 0x05, bit 7 rises again with 0x85, so PRG moves to 16 KB bank 5, listed as 10 and
    // 11.
    std::vector<Write> writes;
    // PRG is listed as four 8 KB banks from $8000 up, CHR as eight 1 KB pages from PPU address 0.
    // A board with larger banks therefore fills several entries: 32 KB bank 3 reads 12, 13, 14,
    // 15. The pages from 1002 to 1007 in the LROG017 row are the ones LrogChrWritableAndFourScreen
    // finds writable.
    std::vector<int> prg, chr;
    int mirroring; // -1: not checked
};

const std::vector<int> kChr0 = {0, 1, 2, 3, 4, 5, 6, 7};

// Expected values follow from the bits of each write. AxROM with 0x13 has 3 in its low bits,
// giving 8 KB banks 12 to 15, and bit 4 set, giving the high one-screen page. Active Enterprises
// decodes the address as well: $8863 with data 2 gives CHR bank 3 * 4 + 2 = 14, and 16 KB PRG bank
// 1 appears in both halves as 2, 3, 2, 3.
TEST(Discrete, WritesToBanksAndMirroring) {
    // clang-format off
    const DiscreteCase cases[] = {
        {"NROM 16 KB mirrors", 0, 0, 16, 8, {}, {0, 1, 0, 1}, kChr0, -1},
        {"UxROM power-on", 2, 0, 256, 8, {}, {0, 1, 30, 31}, kChr0, -1},
        {"UxROM", 2, 0, 256, 8, {{0x8000, 5}}, {10, 11, 30, 31}, kChr0, -1},
        {"CNROM", 3, 0, 32, 128, {{0x8000, 2}}, {0, 1, 2, 3}, chr8(2), -1},
        {"AxROM power-on", 7, 0, 256, 8, {}, {0, 1, 2, 3}, kChr0, MIRROR_ONE_LOW},
        {"AxROM", 7, 0, 256, 8, {{0x8000, 0x13}}, {12, 13, 14, 15}, kChr0, MIRROR_ONE_HIGH},
        {"Color Dreams", 11, 0, 256, 128, {{0x8000, 0x21}}, {4, 5, 6, 7}, chr8(2), -1},
        {"CPROM power-on", 13, 0, 32, 0, {}, {0, 1, 2, 3}, chr4(0, 0), MIRROR_VERTICAL},
        {"CPROM", 13, 0, 32, 0, {{0x8000, 2}}, {0, 1, 2, 3}, chr4(0, 2), -1},
        {"BNROM", 34, 0, 256, 8, {{0x8000, 3}}, {12, 13, 14, 15}, kChr0, -1},
        {"NINA-001", 34, 0, 256, 64, {{0x7FFD, 1}, {0x7FFE, 5}, {0x7FFF, 6}}, {4, 5, 6, 7},
         chr4(5, 6), -1},
        {"NTDEC 2722 power-on", 40, 0, 64, 8, {}, {4, 5, 0, 7}, kChr0, -1},
        {"NTDEC 2722", 40, 0, 64, 8, {{0xE000, 3}, {0xC000, 6}}, {4, 5, 3, 7}, kChr0, -1},
        {"Caltron outer", 41, 0, 256, 128, {{0x602D, 0}}, {20, 21, 22, 23}, chr8(4),
         MIRROR_HORIZONTAL},
        {"Caltron inner", 41, 0, 256, 128, {{0x602D, 0}, {0x8000, 3}}, {20, 21, 22, 23}, chr8(7),
         -1},
        {"Caltron inner locked", 41, 0, 256, 128, {{0x6009, 0}, {0x8000, 3}}, {4, 5, 6, 7},
         chr8(4), MIRROR_VERTICAL},
        {"GxROM", 66, 0, 128, 32, {{0x8000, 0x21}}, {8, 9, 10, 11}, chr8(1), -1},
        {"Bandai 74161", 70, 0, 256, 128, {{0x8000, 0x52}}, {10, 11, 30, 31}, chr8(2), -1},
        {"Camerica power-on", 71, 0, 256, 8, {}, {0, 1, 30, 31}, kChr0, -1},
        {"Camerica", 71, 0, 256, 8, {{0xC000, 3}, {0x9000, 0x10}}, {6, 7, 30, 31}, kChr0,
         MIRROR_ONE_HIGH},
        {"Camerica iNES ignores $8000", 71, 0, 256, 8, {{0x8000, 0x10}}, {0, 1, 30, 31}, kChr0,
         MIRROR_HORIZONTAL},
        {"Camerica Fire Hawk", 71, 1, 256, 8, {{0x8000, 0x10}}, {0, 1, 30, 31}, kChr0,
         MIRROR_ONE_HIGH},
        {"JF-17 rising edges", 72, 0, 256, 128, {{0x8000, 0xC3}, {0x8000, 0xC5}}, {6, 7, 30, 31},
         chr8(3), -1},
        {"JF-17 after a falling edge", 72, 0, 256, 128,
         {{0x8000, 0x83}, {0x8000, 0x05}, {0x8000, 0x85}}, {10, 11, 30, 31}, kChr0, -1},
        {"JF-19", 92, 0, 256, 128, {{0x8000, 0x83}}, {0, 1, 6, 7}, kChr0, -1},
        {"LROG017", 77, 0, 128, 128, {{0x8000, 0x21}}, {4, 5, 6, 7},
         {4, 5, 1002, 1003, 1004, 1005, 1006, 1007}, -1},
        {"74HC161", 78, 0, 256, 128, {{0x8000, 0x2D}}, {10, 11, 30, 31}, chr8(2), MIRROR_ONE_HIGH},
        {"JF-16", 78, 3, 256, 128, {{0x8000, 0x08}}, {0, 1, 30, 31}, kChr0, MIRROR_VERTICAL},
        {"JF-16 horizontal", 78, 3, 256, 128, {{0x8000, 0x00}}, {0, 1, 30, 31}, kChr0,
         MIRROR_HORIZONTAL},
        {"NINA-003", 79, 0, 64, 64, {{0x4100, 0x0B}}, {4, 5, 6, 7}, chr8(3), -1},
        {"NINA-003 elsewhere ignored", 79, 0, 64, 64, {{0x8000, 0x0B}, {0x4000 + 0x20, 1}},
         {0, 1, 2, 3}, kChr0, -1},
        {"Sachen 3015", 146, 0, 64, 64, {{0x5100, 0x0B}}, {4, 5, 6, 7}, chr8(3), -1},
        {"JF-13", 86, 0, 128, 64, {{0x6000, 0x61}, {0x7000, 0x00}}, {8, 9, 10, 11}, chr8(5), -1},
        {"J87", 87, 0, 32, 32, {{0x6000, 1}}, {0, 1, 2, 3}, chr8(2), -1},
        {"J87 bits swapped", 87, 0, 32, 32, {{0x6000, 2}}, {0, 1, 2, 3}, chr8(1), -1},
        {"Sunsoft-2", 89, 0, 128, 128, {{0x8000, 0x9D}}, {2, 3, 14, 15}, chr8(13),
         MIRROR_ONE_HIGH},
        {"Sunsoft-2 (3R)", 93, 0, 128, 8, {{0x8000, 0x30}}, {6, 7, 14, 15}, kChr0, -1},
        {"UN1ROM", 94, 0, 256, 8, {{0x8000, 0x14}}, {10, 11, 30, 31}, kChr0, -1},
        {"Oeka Kids power-on", 96, 0, 128, 0, {}, {0, 1, 2, 3}, chr4(0, 3), -1},
        {"Oeka Kids", 96, 0, 128, 0, {{0x8000, 0x05}}, {4, 5, 6, 7}, chr4(4, 7), -1},
        {"TAM-S1 power-on", 97, 0, 256, 8, {}, {30, 31, 0, 1}, kChr0, -1},
        {"TAM-S1", 97, 0, 256, 8, {{0x8000, 0x85}, {0xC000, 0x02}}, {30, 31, 10, 11}, kChr0,
         MIRROR_VERTICAL},
        {"JF-10", 101, 0, 32, 64, {{0x6000, 5}}, {0, 1, 2, 3}, chr8(5), -1},
        {"HES", 113, 0, 256, 128, {{0x4100, 0xFD}}, {28, 29, 30, 31}, chr8(13), MIRROR_VERTICAL},
        {"JF-11", 140, 0, 128, 128, {{0x6000, 0x23}}, {8, 9, 10, 11}, chr8(3), -1},
        {"Death Race", 144, 0, 128, 128, {{0x8000, 0x20}}, {4, 5, 6, 7}, chr8(2), -1},
        {"SA-008-A", 148, 0, 64, 64, {{0x8000, 0x0D}}, {4, 5, 6, 7}, chr8(5), -1},
        {"74161 one-screen power-on", 152, 0, 256, 128, {}, {0, 1, 30, 31}, kChr0,
         MIRROR_ONE_LOW},
        {"74161 one-screen", 152, 0, 256, 128, {{0x8000, 0x92}}, {2, 3, 30, 31}, chr8(2),
         MIRROR_ONE_HIGH},
        {"Crazy Climber power-on", 180, 0, 128, 8, {}, {0, 1, 0, 1}, kChr0, -1},
        {"Crazy Climber", 180, 0, 128, 8, {{0x8000, 5}}, {0, 1, 10, 11}, kChr0, -1},
        {"Sunsoft-1 power-on", 184, 0, 32, 32, {}, {0, 1, 2, 3}, chr4(0, 4), -1},
        {"Sunsoft-1", 184, 0, 32, 32, {{0x6000, 0x25}}, {0, 1, 2, 3}, chr4(5, 6), -1},
        {"CNROM protected: banks never change", 185, 0, 32, 8, {{0x8000, 3}}, {0, 1, 2, 3}, kChr0,
         -1},
        {"Active Enterprises", 228, 0, 256, 128, {{0x8863, 2}}, {2, 3, 2, 3}, chr8(14),
         MIRROR_VERTICAL},
        {"Active Enterprises 32 KB", 228, 0, 256, 128, {{0xA8C0, 0}}, {4, 5, 6, 7}, kChr0,
         MIRROR_HORIZONTAL},
        {"Quattro power-on", 232, 0, 256, 8, {}, {0, 1, 6, 7}, kChr0, -1},
        {"Quattro", 232, 0, 256, 8, {{0x8000, 0x18}, {0xC000, 2}}, {28, 29, 30, 31}, kChr0, -1},
        {"Quattro Aladdin", 232, 1, 256, 8, {{0x8000, 0x10}}, {8, 9, 14, 15}, kChr0, -1},
    };
    // clang-format on
    for (const DiscreteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets an image of its own, so its expectations must hold from a fresh load and
        // not from the banks an earlier row selected.
        expect_banks(board_image(c.mapper, c.submapper, c.prg_kb, c.chr_kb), c.writes, c.prg, c.chr,
                     c.mirroring);
    }
}

// The written value is ANDed with the ROM byte under it.
TEST(Discrete, BusConflicts) {
    // Submapper 2 turns conflicts on for this board. 0xFF & 0x03 = 3 selects 16 KB bank 3, which
    // is 8 KB banks 6 and 7; the upper half stays on the last bank.
    std::vector<uint8_t> image = ines_image(2, 256, 8);
    make_nes2(image, 2);
    load(image);
    poke_prg(0x8123, 0x03);
    mapper_cpu_write(0x8123, 0xFF);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{6, 7, 30, 31}));
    // The same write now arrives whole. 0xFF wraps to 15 in the 16 banks of a 256 KB image, so
    // both halves show the last one.
    load(ines_image(2, 256, 8)); // no conflicts without submapper 2
    poke_prg(0x8123, 0x03);
    mapper_cpu_write(0x8123, 0xFF);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{30, 31, 30, 31}));

    // 0x33 & 0x12 = 0x12, which is PRG bank 2 and CHR bank 1. Without the AND both would be bank
    // 3, so the two checks tell the cases apart.
    load(ines_image(11, 256, 128)); // always
    poke_prg(0x8123, 0x12);
    mapper_cpu_write(0x8123, 0x33);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_EQ(chr_pages(), chr8(1));

    // 0x20 alone has no PRG bits set. The pulled-up bit 0 makes it 0x21, the ROM byte 0xFF lets it
    // through, and PRG bank 1 is 8 KB banks 4 to 7.
    load(ines_image(144, 128, 128)); // Death Race: bit 0 is pulled up, then ANDed
    poke_prg(0x8123, 0xFF);
    mapper_cpu_write(0x8123, 0x20);
    EXPECT_EQ(prg_banks8(), (std::vector<int>{4, 5, 6, 7}));

    // Two boards share mapper 34, and the CHR size is all that differs between these images: 64 KB
    // gives NINA-001, 8 KB gives BNROM, which does have conflicts.
    load(ines_image(34, 256, 64)); // NINA-001: no conflict at its registers
    EXPECT_FALSE(board_has_bus_conflicts());
    load(ines_image(34, 256, 8));
    EXPECT_TRUE(board_has_bus_conflicts());
}

TEST(Discrete, LrogChrWritableAndFourScreen) {
    load(ines_image(77, 128, 128));
    EXPECT_EQ(cart.header.four_screen, 1);
    // The first 2 KB is banked CHR ROM and the remaining 6 KB is RAM, so only pages 2 to 7 may
    // take writes.
    const uint8_t writable[8] = {0, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; i++) EXPECT_EQ(cart.chr_writable[i], writable[i]) << i;
}

// An image without CHR ROM gets RAM here, enabled from the start. Bit 0 of the register switches
// it: 0x30 and 0x31 differ in that bit alone.
TEST(Discrete, Sunsoft3rChrEnable) {
    load(ines_image(93, 128, 0));
    EXPECT_EQ(cart.chr_writable[0], 1);
    cart.chr[0x123] = 0x99;
    EXPECT_EQ(mapper_chr_read(0x0123, 0), 0x99);
    cpu_write(0x8000, 0x30);
    EXPECT_EQ(cart.chr_writable[0], 0);
    // With CHR off the read gives the low byte of the address, not the 0x99 stored there, and the
    // page refuses writes as well.
    EXPECT_EQ(mapper_chr_read(0x0123, 0), 0x23);
    cpu_write(0x8000, 0x31);
    EXPECT_EQ(cart.chr_writable[7], 1);
}

// The lower 4 KB page is latched from address bits 8 and 9 when the PPU bus moves into the
// nametables from outside; the upper one is fixed to page 3 of the current 16 KB block. The fetch
// at $0000 comes first so that $2200 counts as an entry, and (0x2200 >> 8) & 3 = 2.
TEST(Discrete, OekaKidsFollowsTheNametableEntered) {
    load(ines_image(96, 128, 0));
    mapper_ppu_bus_watch(0x0000);
    mapper_ppu_bus_watch(0x2200);
    EXPECT_EQ(chr_pages(), chr4(2, 3));
    mapper_ppu_bus_watch(0x2300); // still inside: no change
    EXPECT_EQ(chr_pages(), chr4(2, 3));
    // Leaving for the pattern tables arms the latch again, so the $2300 that was ignored above now
    // selects page 3.
    mapper_ppu_bus_watch(0x1000);
    mapper_ppu_bus_watch(0x2300);
    EXPECT_EQ(chr_pages(), chr4(3, 3));
    // Bit 2 moves both halves to the second block. The latched 3 survives the write, so the lower
    // page becomes 4 + 3 = 7.
    cpu_write(0x8000, 0x04);
    EXPECT_EQ(chr_pages(), chr4(7, 7));
}

// Only mapper_ppudata_read advances the count; the CHR reads used for checking do not. Each pass
// therefore checks that CHR is still closed before it counts one more $2007 read.
TEST(Discrete, CnromCopyProtection) {
    load(ines_image(185, 32, 8));
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(mapper_chr_read(0x0122, 0), 0x23); // address low byte, bit 0 set
        mapper_ppudata_read();
    }
    EXPECT_EQ(mapper_chr_read(0x0122, 0), 0x23);
    mapper_ppudata_read(); // the third $2007 read enables CHR
    EXPECT_EQ(mapper_chr_read(0x0122, 0), 0x00);

    // With a submapper the latch decides instead of the count. $0402 lies in 1 KB page 1, so an
    // open read gives the tag 1 and a closed one 0x02 | 1 = 3, which cannot be confused.
    std::vector<uint8_t> image = ines_image(185, 32, 8);
    make_nes2(image, 6); // CHR answers while latch & 3 = 2
    load(image);
    EXPECT_EQ(mapper_chr_read(0x0402, 0), 0x03);
    cpu_write(0x8000, 2);
    EXPECT_EQ(mapper_chr_read(0x0402, 0), 0x01); // page 1's tag
    cpu_write(0x8000, 1);
    EXPECT_EQ(mapper_chr_read(0x0402, 0), 0x03);
    // A second address shows that the closed value follows the address and is no constant: 0x10 |
    // 1 = 0x11.
    EXPECT_EQ(mapper_chr_read(0x0410, 0), 0x11);
}

TEST(Discrete, NsfCartridge4KPages) {
    load(ines_image(31, 128, 8));
    // At power-on the 4 KB windows from $8000 to $E000 all show page 0. The window at $F000 holds
    // the last page instead, 128 - 4 = 124, which keeps the reset vector reachable.
    for (uint16_t address = 0x8000; address < 0xF000; address += 0x1000)
        EXPECT_EQ(prg_kb_at(address), 0);
    EXPECT_EQ(prg_kb_at(0xF000), 124);
    // The low bits of the register address pick the window, here the fourth at $B000. Page 9
    // starts at 9 * 4 = 36 KB, and $BC00 lies 3 KB further in.
    cpu_write(0x5003, 9);
    EXPECT_EQ(prg_kb_at(0xB000), 36);
    EXPECT_EQ(prg_kb_at(0xBC00), 39);
    EXPECT_EQ(cart.regs.reg[3], 9);
}

// The registers lie inside the work RAM range, so a write must both switch the bank and reach the
// RAM, where the program can read it back.
TEST(Discrete, NinaStoresItsRegistersInWorkRam) {
    load(ines_image(34, 256, 64));
    cpu_write(0x7FFE, 5);
    uint8_t byte = 0;
    ASSERT_TRUE(mapper_cpu_read(0x7FFE, &byte));
    EXPECT_EQ(byte, 5);
}

TEST(Discrete, Ntdec2722TimerAndFixedRead) {
    load(ines_image(40, 64, 8));
    uint8_t byte = 0;
    ASSERT_TRUE(mapper_cpu_read(0x6000, &byte));
    EXPECT_EQ(byte, 48); // 8 KB bank 6 starts at 1 KB index 48
    // $7C02 is 7 KB past $6000, so the tag is 48 + 7 = 55: the whole 8 KB window is mapped, not
    // just its start.
    ASSERT_TRUE(mapper_cpu_read(0x7C02, &byte));
    EXPECT_EQ(byte, 55);

    // A write to $A000 starts the timer. The loop's 4096 clocks count as 4095, and the next one
    // reaches 4096 and raises the line.
    cpu_write(0xA000, 0);
    for (int i = 0; i < 4096; i++) mapper_cpu_clock(); // the first cycle is not counted
    EXPECT_FALSE(mapper_irq_line());
    mapper_cpu_clock();
    EXPECT_TRUE(mapper_irq_line());
    // The line is a level, not a pulse: it stays up until a write to $8000 drops it, stops the
    // timer and clears the counter.
    mapper_cpu_clock();
    EXPECT_TRUE(mapper_irq_line());
    cpu_write(0x8000, 0);
    EXPECT_FALSE(mapper_irq_line());
    EXPECT_EQ(cart.regs.irq_counter16, 0);
}

TEST(Discrete, ActiveEnterprisesMissingChip) {
    // 1.5 MB: chip 2 maps nothing, chip 3 answers for the third 512 KB.
    load(ines_image(228, 1536, 8));
    // Address bits 11 and 12 select the chip, whatever the data: (0x9000 >> 11) & 3 = 2. The -2
    // entries stand for windows with nothing mapped.
    cpu_write(0x9000, 0); // chip 2
    EXPECT_EQ(prg_banks8(), (std::vector<int>{-2, -2, -2, -2}));
    EXPECT_FALSE(hw_prg_is_rom(0x8000));
    // The third 512 KB starts at 1024 KB, which is 8 KB bank 128.
    cpu_write(0x9800, 0); // chip 3
    EXPECT_EQ(prg_banks8(), (std::vector<int>{128, 129, 130, 131}));
}

} // namespace
