// The built demo cartridge image: its header, where its vectors point and the
// tables its bank switch needs on a board with bus conflicts.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <vector>

namespace {

constexpr size_t kHeader = 16;
constexpr size_t kBank = 16384;
constexpr int kBanks = 4;

std::vector<uint8_t> read_image() {
    std::vector<uint8_t> bytes;
    FILE *file = fopen(QUARLE_DEMO_ROM, "rb");
    if (!file) return bytes;
    uint8_t buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    fclose(file);
    return bytes;
}

class DemoRom : public ::testing::Test {
  protected:
    void SetUp() override {
        image = read_image();
        ASSERT_EQ(image.size(), kHeader + kBanks * kBank) << QUARLE_DEMO_ROM;
    }
    // The byte at a CPU address in $8000-$BFFF of a switchable bank, or in the fixed bank above.
    uint8_t at(int bank, unsigned address) const {
        return image[kHeader + bank * kBank + (address & (kBank - 1))];
    }
    unsigned word_at(int bank, unsigned address) const {
        return at(bank, address) | at(bank, address + 1) << 8;
    }
    std::vector<uint8_t> image;
};

TEST_F(DemoRom, HeaderDescribesUxromWithChrRamAndBattery) {
    const uint8_t *h = image.data();
    EXPECT_EQ(h[0], 'N');
    EXPECT_EQ(h[1], 'E');
    EXPECT_EQ(h[2], 'S');
    EXPECT_EQ(h[3], 0x1A);
    EXPECT_EQ(h[7] & 0x0C, 0x08) << "NES 2.0 header";
    EXPECT_EQ(h[4] | (h[9] & 0x0F) << 8, kBanks) << "PRG in 16 KB units";
    EXPECT_EQ(h[5] | (h[9] & 0xF0) << 4, 0) << "no CHR ROM";
    unsigned mapper = h[6] >> 4 | (h[7] & 0xF0) | (h[8] & 0x0F) << 8;
    EXPECT_EQ(mapper, 2u);
    EXPECT_EQ(h[8] >> 4, 2) << "submapper 2: bus conflicts";
    EXPECT_TRUE(h[6] & 0x02) << "battery";
    EXPECT_FALSE(h[6] & 0x04) << "no trainer";
    EXPECT_FALSE(h[6] & 0x08) << "no four-screen";
    EXPECT_EQ(h[10] & 0x0F, 0) << "no volatile PRG RAM";
    EXPECT_EQ(64u << (h[10] >> 4), 8192u) << "8 KB battery PRG RAM";
    EXPECT_EQ(64u << (h[11] & 0x0F), 8192u) << "8 KB CHR RAM";
    EXPECT_EQ(h[11] >> 4, 0) << "no battery CHR RAM";
    EXPECT_EQ(h[12] & 0x03, 0) << "NTSC";
}

TEST_F(DemoRom, VectorsPointIntoTheFixedBank) {
    const int fixed = kBanks - 1;
    struct Vector {
        const char *name;
        unsigned address;
    };
    for (Vector v : {Vector{"NMI", 0xFFFA}, Vector{"RESET", 0xFFFC}, Vector{"IRQ", 0xFFFE}}) {
        unsigned target = word_at(fixed, v.address);
        EXPECT_GE(target, 0xC000u) << v.name;
        EXPECT_LT(target, 0xFFFAu) << v.name;
        // The linker fills unused ROM with $FF, which is no 6502 opcode.
        EXPECT_NE(at(fixed, target), 0xFF) << v.name << " points at unused ROM";
    }
}

TEST_F(DemoRom, EveryBankHoldsTheBankNumberTable) {
    // Writing bank N over byte N of the table at $8000 keeps the bus conflict
    // harmless whichever bank is mapped there when the switch happens.
    for (int bank = 0; bank < kBanks; ++bank)
        for (int n = 0; n < kBanks; ++n)
            EXPECT_EQ(at(bank, 0x8000 + n), n) << "bank " << bank << " byte " << n;
    // And the switch does write there: STA $8000,X in the fixed bank.
    const uint8_t *fixed = image.data() + kHeader + (kBanks - 1) * kBank;
    bool found = false;
    for (size_t i = 0; i + 2 < kBank && !found; ++i)
        found = fixed[i] == 0x9D && fixed[i + 1] == 0x00 && fixed[i + 2] == 0x80;
    EXPECT_TRUE(found);
}

} // namespace
