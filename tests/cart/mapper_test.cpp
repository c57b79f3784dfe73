// The board layer: the table, power-on, the battery-save layout, the exported
// PRG queries, the dump and the hash.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <set>
#include <string>

#include "console/cart.h"
#include "console/host_interface.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

// The first and last rows are pinned as well as the count. The order is not by board number (20
// comes first and 66 last), so sorting the table would fail here.
TEST(BoardTable, EightyRowsInOrder) {
    ASSERT_EQ(mapper_board_count, 80);
    EXPECT_EQ(mapper_boards[0].mapper, 20);
    EXPECT_STREQ(mapper_boards[0].name, "FDS RAM Adapter");
    EXPECT_EQ(mapper_boards[79].mapper, 66);
    std::set<int> numbers;
    for (int i = 0; i < mapper_board_count; i++) numbers.insert(mapper_boards[i].mapper);
    // As many distinct numbers as rows means that no board is listed twice.
    EXPECT_EQ(numbers.size(), 80u);
    EXPECT_TRUE(cart_board_supported(552));
    EXPECT_FALSE(cart_board_supported(15));
    EXPECT_FALSE(cart_board_supported(-1));
    const MapperBoardInfo *mmc1 = cart_board_info(1);
    // ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(mmc1, nullptr);
    EXPECT_EQ(mmc1->watches_ppu_bus, 1);
    EXPECT_EQ(mmc1->has_wram, 1);
    EXPECT_STREQ(cart_board_info(153)->name, "Bandai BA-JUMP2");
    EXPECT_EQ(cart_board_info(119)->has_wram, 0);
}

TEST(PowerOn, FlagsFromTheTable) {
    load(ines_image(4, 32, 8));
    EXPECT_EQ(cart.watches_ppu_bus, 1);
    EXPECT_EQ(cart.cycle_hook_on, 0);
    load(ines_image(64, 32, 8));
    EXPECT_EQ(cart.cycle_hook_on, 1);
    std::vector<uint8_t> vrc = ines_image(23, 32, 8);
    load(vrc);
    // The plain header has no submapper, and board 23 then runs as VRC4, which needs the per-cycle
    // hook.
    EXPECT_EQ(cart.cycle_hook_on, 1); // VRC4
    // The same image is edited and loaded again: submapper 3 alone turns the board into a VRC2 and
    // the hook off.
    make_nes2(vrc, 3);
    load(vrc);
    EXPECT_EQ(cart.cycle_hook_on, 0); // VRC2
    EXPECT_TRUE(board_has_expansion_audio() == false);
    load(ines_image(24, 32, 8));
    EXPECT_TRUE(board_has_expansion_audio());
    // A board with expansion audio has to be silent until the program writes to it.
    EXPECT_EQ(mapper_audio_sample(), 0.0);
}

TEST(PowerOn, BoardsWithoutTheirOwnResetGetTheLinearMap) {
    // Every board of the table has a reset of its own; a board number outside
    // it (the loader refuses those) still powers on with the linear map.
    load(ines_image(0, 16, 8));
    // Only the number changes; the 16 KB of PRG and 8 KB of CHR stay loaded. In the linear map the
    // two 8 KB PRG banks therefore repeat, 0, 1, 0, 1.
    cart.mapper = 4095;
    mapper_power_on();
    EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(chr_pages(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(PowerOn, KeepsWhatTheBatterySaveHolds) {
    // 8 KB volatile and 8 KB battery PRG RAM.
    std::vector<uint8_t> image = ines_image(1, 128, 0);
    make_nes2(image, 0);
    // Each nibble is 7, and 64 << 7 is 8192. The volatile half lies first in cart_ram, the battery
    // half from offset 8192.
    image[10] = 0x77;
    load(image);
    memset(cart.cart_ram, 0x55, sizeof cart.cart_ram);
    mapper_power_on();
    // The first and last byte of each half are checked, so a clear that is one byte too long or
    // too short is noticed.
    EXPECT_EQ(cart.cart_ram[0], 0);
    EXPECT_EQ(cart.cart_ram[8191], 0);
    EXPECT_EQ(cart.cart_ram[8192], 0x55);
    EXPECT_EQ(cart.cart_ram[16383], 0x55);
    const SaveRegionLayout save = cart_save_layout(0);
    EXPECT_EQ(save.span[0], cart.cart_ram + 8192);
    EXPECT_EQ(save.length[0], 8192u);

    // Without battery RAM all of it is cleared.
    load(ines_image(1, 128, 0));
    memset(cart.cart_ram, 0x55, sizeof cart.cart_ram);
    mapper_power_on();
    // The last byte of the array, beyond the 32 KB this board uses: the clear covers all of
    // cart_ram, not just the mapped part.
    EXPECT_EQ(cart.cart_ram[sizeof cart.cart_ram - 1], 0);
    EXPECT_EQ(cart_save_layout(0).length[0], 0u);

    // EEPROM contents stay; only the serial lines come to rest.
    load(ines_image(16, 128, 128, 0x02));
    ASSERT_EQ(cart.eeprom_a.size, 256);
    cart.eeprom_a.data[7] = 0x12;
    // Leaves the chip as if in the middle of a transfer. Power-on must bring state back to 0 and
    // the clock line to 1 without touching the data.
    cart.eeprom_a.state = 3;
    cart.eeprom_a.last_clock = 0;
    mapper_power_on();
    EXPECT_EQ(cart.eeprom_a.data[7], 0x12);
    EXPECT_EQ(cart.eeprom_a.state, 0);
    EXPECT_EQ(cart.eeprom_a.last_clock, 1);

    // Namco 163 submapper 1 saves its internal RAM even without the battery bit.
    image = ines_image(19, 128, 128);
    make_nes2(image, 1);
    load(image);
    cart.exram[5] = 0x77;
    mapper_power_on();
    EXPECT_EQ(cart.exram[5], 0x77);
    // Span 2 is the save's place for cart.exram. This board saves 128 bytes of it, the MMC5 below
    // 1024.
    EXPECT_EQ(cart_save_layout(0).span[2], cart.exram);
    EXPECT_EQ(cart_save_layout(0).length[2], 128u);

    load(ines_image(5, 128, 128, 0x02)); // MMC5 with battery: ExRAM is saved
    cart.exram[1000] = 0x66;
    mapper_power_on();
    EXPECT_EQ(cart.exram[1000], 0x66);
    EXPECT_EQ(cart_save_layout(0).length[2], 1024u);

    load(ines_image(5, 128, 128)); // without: cleared
    cart.exram[1000] = 0x66;
    mapper_power_on();
    EXPECT_EQ(cart.exram[1000], 0);

    // The header's battery keeps ExRAM on any board.
    load(ines_image(1, 128, 0, 0x02));
    cart.exram[3] = 0x44;
    mapper_power_on();
    EXPECT_EQ(cart.exram[3], 0x44);
    load(ines_image(1, 128, 0));
    cart.exram[3] = 0x44;
    mapper_power_on();
    EXPECT_EQ(cart.exram[3], 0);
}

// Slot 0 and slot 1 are separate saves. Board 157 puts its 128-byte EEPROM in slot 0 and its
// 256-byte one in slot 1; board 159 has only the first slot, whose 128 bytes need no battery bit.
TEST(SaveLayout, EepromBoards) {
    load(ines_image(157, 128, 0, 0x02));
    SaveRegionLayout save = cart_save_layout(0);
    EXPECT_EQ(save.span[0], cart.eeprom_b.data);
    EXPECT_EQ(save.length[0], 128u);
    EXPECT_EQ(save.length[1] + save.length[2], 0u);
    save = cart_save_layout(1);
    EXPECT_EQ(save.span[0], cart.eeprom_a.data);
    EXPECT_EQ(save.length[0], 256u);
    load(ines_image(157, 128, 0));
    EXPECT_EQ(cart_save_layout(0).length[0], 0u);
    EXPECT_EQ(cart.wram_present, 0);

    load(ines_image(159, 128, 128));
    save = cart_save_layout(0);
    EXPECT_EQ(save.span[0], cart.eeprom_a.data);
    EXPECT_EQ(save.length[0], 128u);
    EXPECT_EQ(cart_save_layout(1).length[0], 0u);
    // A new EEPROM reads as erased, all bits set, unlike work RAM, which starts at zero.
    EXPECT_EQ(cart.eeprom_a.data[0], 0xFF);
}

TEST(PrgQueries, RomRamAndOpenBus) {
    load(ines_image(2, 64, 8));
    EXPECT_FALSE(hw_prg_is_rom(0x7FFF));
    EXPECT_TRUE(hw_prg_is_rom(0x8000));
    // The map is edited directly, one entry per 4 KB: entry 1 covers $9000-$9FFF and entry 2
    // $A000-$AFFF. The other entries still show ROM.
    cart.prg_map[1] = PRG_MAP_RAM | 0x2000;
    cart.prg_map[2] = PRG_MAP_UNMAPPED;
    EXPECT_FALSE(hw_prg_is_rom(0x9000));
    EXPECT_FALSE(hw_prg_is_rom(0xA123));
    EXPECT_TRUE(hw_prg_is_rom(0xFFFF));
    EXPECT_TRUE(hw_prg_is_stable(0x8000));
}

TEST(WorkRam, GenericWindowAndWrap) {
    std::vector<uint8_t> image = ines_image(0, 32, 8);
    make_nes2(image, 0);
    image[10] = 0x06; // 4 KB: $7000 wraps onto $6000
    load(image);
    // Offset $0010 of the RAM. $7010 is offset $1010, and with 4 KB of RAM only the low 12 bits
    // count, which gives $0010 again.
    mapper_cpu_write(0x6010, 0x42);
    uint8_t byte = 0;
    ASSERT_TRUE(mapper_cpu_read(0x7010, &byte));
    EXPECT_EQ(byte, 0x42);
    // False means that no cartridge memory answers. $5000 lies below the work RAM window.
    EXPECT_FALSE(mapper_cpu_read(0x5000, &byte));
    load(ines_image(0, 32, 8)); // no work RAM: the bus keeps its open-bus value
    EXPECT_FALSE(mapper_cpu_read(0x6000, &byte));
}

TEST(DumpAndHash, LinesAndDeterminism) {
    load(ines_image(2, 64, 8, 0x01));
    const std::string text = cart_dump_text();
    // Searching for two lines in one string also checks that they follow each other directly.
    EXPECT_NE(text.find("cart.prg_off[0] 000000\ncart.prg_off[1] 001000\n"), std::string::npos);
    // Entry 4 is $C000, fixed to the last 16 KB of this 64 KB board: 65536 - 16384 = $C000.
    EXPECT_NE(text.find("cart.prg_off[4] 00C000\n"), std::string::npos);
    EXPECT_NE(text.find("cart.chr_off[7] 001C00\ncart.mirroring 01\n"), std::string::npos);
    EXPECT_NE(text.find("cart.reg[7] 00\ncart.mirror_reg 00\n"), std::string::npos);
    EXPECT_NE(text.find("cart.latch 00\n"), std::string::npos);
    // Fields that belong to other boards are left out of the dump; boards 9 and 40 below do print
    // them.
    EXPECT_EQ(text.find("cart.pattern_pending"), std::string::npos);
    EXPECT_EQ(text.find("cart.vrc_chr"), std::string::npos);

    const uint64_t before = cart_hash(1);
    // Two hashes of an unchanged cartridge must agree, so taking one may not alter any state it
    // covers.
    EXPECT_EQ(cart_hash(1), before);
    // Selects 16 KB bank 3 at $8000 where bank 0 was, a change of state that the hash has to show.
    cpu_write(0x8000, 3);
    EXPECT_NE(cart_hash(1), before);

    load(ines_image(9, 128, 128));
    EXPECT_NE(cart_dump_text().find("cart.pattern_pending 0\ncart.pattern_addr 0000\n"),
              std::string::npos);
    load(ines_image(40, 64, 8));
    EXPECT_NE(cart_dump_text().find("cart.vrc_chr[7] 000\ncart.irq_latch16 0000\n"),
              std::string::npos);
}

} // namespace
