// The cartridge database: header repair by CRC, row overrides, the fallbacks
// without a row, and the build step that turns the text file into the table.
// The table linked here is generated from rom_db_fixture.txt.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "console/cart.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

uint32_t image_crc(const std::vector<uint8_t> &image) {
    return crc32_update(0, image.data() + 16, (uint32_t)image.size() - 16);
}

TEST(Database, FixtureRowsMatchTheirImages) {
    ASSERT_EQ(rom_db_row_count, 5u);
    for (uint8_t seed = 1; seed <= 5; seed++)
        EXPECT_EQ(image_crc(ines_image(0, 32, 8, 0, seed)), rom_db_rows[seed - 1].crc) << (int)seed;
    EXPECT_EQ(rom_db_rows[0].alt_mapper, ROM_DB_NO_MAPPER);
    EXPECT_EQ(rom_db_rows[1].alt_mapper, 1);
    EXPECT_EQ(rom_db_rows[1].prg_nvram, 8192);
    EXPECT_EQ(rom_db_rows[1].mirroring, 2);
    EXPECT_EQ(rom_db_rows[3].mirroring, 1);
}

TEST(Database, HeaderOneChrBankLongIsRepairedFromTheRow) {
    std::vector<uint8_t> image = ines_image(3, 32, 8, 0, 1);
    image[5] = 2; // the header claims 16 KB of CHR
    load(image);
    EXPECT_EQ(cart.header.chr_size, 8192u);
    EXPECT_EQ(cart.chr_size, 8192u);

    // Without a row for the board the image is refused as truncated.
    image[6] = 0x20; // mapper 2
    EXPECT_FALSE(cart_load_ines(image.data(), (uint32_t)image.size()));
    EXPECT_NE(std::string(cart_load_error()).find("past the end"), std::string::npos);
}

TEST(Database, RowOverridesBoardMirroringAndRam) {
    std::vector<uint8_t> image = ines_image(1, 32, 8, 0, 2); // horizontal
    CartHeader h;
    ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.mapper, 4);
    EXPECT_EQ(h.vertical, 1);
    EXPECT_EQ(h.prg_ram_size, 0u);
    EXPECT_EQ(h.prg_nvram_size, 8192u);
    EXPECT_EQ(h.battery, 1);

    image[6] = 0x20; // mapper 2: neither the row's board nor its alternative
    ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.mapper, 2);

    image = ines_image(1, 32, 8, 0, 2);
    make_nes2(image, 0); // NES 2.0 headers are trusted
    ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.mapper, 1);
}

TEST(Database, HeaderByte8KeepsItsRamForTheCommonBoards) {
    std::vector<uint8_t> image = ines_image(4, 32, 8, 0, 3);
    image[8] = 2;
    CartHeader h;
    ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.four_screen, 1); // the row applied
    EXPECT_EQ(h.prg_ram_size, 16384u);
    EXPECT_EQ(h.battery, 0);
    image[8] = 0;
    ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.prg_ram_size, 0u); // the row's sizes
}

TEST(Database, Nes2Board210WithoutSubmapperIsLookedUp) {
    std::vector<uint8_t> image = ines_image(210, 32, 8, 0x01, 4);
    make_nes2(image, 0);
    CartHeader h;
    ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.submapper, 1);
    EXPECT_EQ(h.vertical, 0);

    image = ines_image(210, 32, 8, 0x01, 5); // no row
    make_nes2(image, 0);
    ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.submapper, 2);
    image[6] |= 0x02;
    ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.submapper, 1);
}

TEST(Database, FallbacksWithoutARow) {
    CartHeader h;
    std::vector<uint8_t> image = ines_image(78, 32, 8, 0x08); // four-screen bit
    ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.submapper, 3);
    EXPECT_EQ(h.four_screen, 0);

    struct {
        uint16_t mapper;
        uint32_t ram;
    } small_ram[] = {{80, 128}, {207, 128}, {82, 5120}, {552, 5120}};
    for (const auto &c : small_ram) {
        image = ines_image(c.mapper & 0xFF, 32, 8);
        make_nes2(image, 0);
        image[8] |= (uint8_t)(c.mapper >> 8);
        ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h));
        EXPECT_EQ(h.mapper, c.mapper);
        EXPECT_EQ(h.prg_ram_size, c.ram) << c.mapper;
    }
}

// The build step: a malformed row stops it with the file, the line and what is wrong.
TEST(Database, GeneratorNamesTheBadLine) {
    const std::string dir = ::testing::TempDir();
    const std::string input = dir + "bad_rom_db.txt", output = dir + "bad_rom_db.cpp";
    FILE *file = fopen(input.c_str(), "w");
    fputs("# comment\n7F209B4F 3 - 0 - - - 0 32K 8K fine\n7F209B4G 3 - 0 - - - 0 32K 8K bad\n",
          file);
    fclose(file);
    remove(output.c_str());
    const std::string command = std::string(ROM_DB_GEN) + " " + input + " " + output + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    char text[512] = {0};
    fgets(text, sizeof text, pipe);
    const int status = pclose(pipe);
    EXPECT_NE(status, 0);
    EXPECT_EQ(std::string(text), input + ":3: cannot read the CRC-32 '7F209B4G'\n");
    EXPECT_EQ(fopen(output.c_str(), "r"), nullptr); // no table is left behind
    remove(input.c_str());
}

} // namespace
