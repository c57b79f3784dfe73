// The translator's tables and readers: the opcode map against the
// interpreter's lengths, the boards' page layouts, game.toml and the seed file.
#include <gtest/gtest.h>

#include "console/host_interface.h"
#include "recompiler/game_description.h"
#include "recompiler/opcode_table.h"
#include "recompiler/prg_layout.h"

namespace {

TEST(OpcodeTable, LengthsAreTheInterpretersAndThe151PublishedOpcodesAreMarked) {
    int documented = 0;
    for (int op = 0; op < 256; op++) {
        EXPECT_EQ(op_info((uint8_t)op).length, cpu6502_op_length[op]) << std::hex << op;
        EXPECT_NE(op_info((uint8_t)op).mnemonic, nullptr);
        documented += op_info((uint8_t)op).documented;
    }
    EXPECT_EQ(documented, 151);
}

// A power-on page map: bank b at page p as the cartridge record holds it.
void map_of(std::initializer_list<uint32_t> banks, uint32_t out[8]) {
    int page = 0;
    for (uint32_t bank : banks) out[page++] = bank << 12;
}

TEST(PrgLayout, BanksPerPageFollowTheBoard) {
    struct Case {
        uint16_t mapper;
        uint32_t banks;
        std::initializer_list<uint32_t> power_on;
        int page;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        // NROM-128: 16 KB mirrored, nothing switches.
        {0, 4, {0, 1, 2, 3, 0, 1, 2, 3}, 5, {1}},
        // UxROM: the switchable half takes every 16 KB bank, the last is fixed.
        {2, 16, {0, 1, 2, 3, 12, 13, 14, 15}, 1, {1, 5, 9, 13}},
        {2, 16, {0, 1, 2, 3, 12, 13, 14, 15}, 6, {14}},
        // MMC1: 16 KB units anywhere.
        {1, 8, {0, 1, 2, 3, 4, 5, 6, 7}, 6, {2, 6}},
        // MMC3: 8 KB units, the last 8 KB fixed.
        {4, 8, {0, 1, 4, 5, 2, 3, 6, 7}, 2, {0, 2, 4, 6}},
        {4, 8, {0, 1, 4, 5, 2, 3, 6, 7}, 7, {7}},
        // A board the table does not know: any bank anywhere.
        {999, 4, {0, 1, 2, 3, 0, 1, 2, 3}, 3, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        uint32_t map[8];
        map_of(c.power_on, map);
        const PrgLayout layout = prg_layout_for_board(c.mapper, c.banks, map);
        EXPECT_EQ(prg_layout_banks_at(layout, c.page), c.expected) << "board " << c.mapper << " page " << c.page;
    }
}

TEST(PrgLayout, NeighboursAreKnownInsideOneSwitchedUnitAndOnFixedPages) {
    uint32_t map[8];
    map_of({0, 1, 2, 3, 12, 13, 14, 15}, map);
    const PrgLayout uxrom = prg_layout_for_board(2, 16, map);
    EXPECT_EQ(prg_layout_neighbour(uxrom, 5, 1, 2), 6);   // inside the 16 KB bank
    EXPECT_EQ(prg_layout_neighbour(uxrom, 7, 3, 4), 12);  // the fixed bank follows
    EXPECT_EQ(prg_layout_neighbour(uxrom, 12, 4, 3), -1); // the switchable one is open
    map_of({0, 1, 4, 5, 2, 3, 6, 7}, map);
    const PrgLayout mmc3 = prg_layout_for_board(4, 8, map);
    EXPECT_EQ(prg_layout_neighbour(mmc3, 4, 2, 3), 5);
    EXPECT_EQ(prg_layout_neighbour(mmc3, 5, 3, 4), -1);
}

TEST(GameDescription, ReadsTheGameTableAndIgnoresTheRest) {
    GameDescription game;
    std::string error;
    ASSERT_TRUE(game_description_parse("# build description\n[other]\nname = 5\n[game]\n"
                                       "name = \"Quarle \\\"Duon\\\"\"  # comment\n"
                                       "cycle_seed_file = \"seeds.txt\"\nflag = true\n",
                                       "game.toml", &game, &error));
    EXPECT_EQ(game.name, "Quarle \"Duon\"");
    EXPECT_EQ(game.seed_file, "seeds.txt");

    const struct {
        const char *text, *message;
    } bad[] = {
        {"[game\n", "game.toml:1: cannot read this table header"},
        {"[game]\nname\n", "game.toml:2: expected key = value"},
        {"[game]\nname = Quarle\n", "game.toml:2: expected a quoted string"},
        {"[game]\ncycle_seed_file = \"a\" b\n", "game.toml:2: expected a quoted string"},
    };
    for (const auto &c : bad) {
        EXPECT_FALSE(game_description_parse(c.text, "game.toml", &game, &error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

TEST(GameDescription, SeedLines) {
    std::vector<CodeSeed> seeds;
    std::string error;
    ASSERT_TRUE(code_seeds_parse("# entries\n\n$C123\n8000 5 # bank 5\n0x9ABC $1F\n", "s.txt", &seeds, &error));
    ASSERT_EQ(seeds.size(), 3u);
    EXPECT_EQ(seeds[0].address, 0xC123);
    EXPECT_EQ(seeds[0].bank, -1);
    EXPECT_EQ(seeds[1].address, 0x8000);
    EXPECT_EQ(seeds[1].bank, 5);
    EXPECT_EQ(seeds[2].address, 0x9ABC);
    EXPECT_EQ(seeds[2].bank, 0x1F);
    for (const char *line : {"7FFF\n", "C000 1 2\n", "XYZ\n", "10000\n"}) {
        EXPECT_FALSE(code_seeds_parse(line, "s.txt", &seeds, &error)) << line;
        EXPECT_EQ(error, "s.txt:1: expected an address $8000-$FFFF and an optional bank");
    }
    EXPECT_FALSE(code_seeds_parse("C000 x\n", "s.txt", &seeds, &error));
    EXPECT_EQ(error, "s.txt:1: cannot read the bank number");
}

} // namespace
