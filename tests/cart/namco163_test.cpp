// Namco 163 (19) and Namco 175 / 340 (210) on bank-tagged images: banks,
// CIRAM windows, nametables, the RAM port, the IRQ counter, work-RAM
// protection and the wavetable channels.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

// Pattern pages as chr_pages() gives them, CIRAM windows as 2000 + their page.
std::vector<int> pattern_pages() {
    std::vector<int> pages = chr_pages();
    for (int page = 0; page < 8; page++)
        if (cart.chr_ciram_mask >> page & 1) pages[page] = 2000 + (int)(cart.chr_map[page] / 1024);
    return pages;
}

// The source of each nametable: its CHR ROM page, or 2000 + the CIRAM page.
std::vector<int> nametables() {
    std::vector<int> sources;
    for (int n = 0; n < 4; n++) {
        const uint16_t address = (uint16_t)(0x2000 + n * 0x400);
        uint8_t low = 0, high = 0;
        if (mapper_nt_read(address + 2, 1, &low, address + 2)) {
            mapper_nt_read(address + 3, 1, &high, address + 3);
            sources.push_back(low | (high & 0x0F) << 8);
        } else {
            sources.push_back(2000 + (int)(mapper_ciram_a10(address) / 1024));
        }
    }
    return sources;
}

void load_namco(uint16_t mapper, int submapper, uint8_t flags6 = 0) {
    std::vector<uint8_t> image = ines_image(mapper, 256, 256, flags6);
    if (submapper >= 0) make_nes2(image, (uint8_t)submapper);
    if (submapper >= 0 && (flags6 & 2)) image[10] = 0x70; // 8 KB of battery PRG RAM
    load(image);
}

TEST(Namco163, Banks) {
    struct Case {
        const char *name;
        uint16_t mapper;
        int submapper;
        std::vector<Write> writes;
        std::vector<int> prg, chr, nt;
        int mirroring; // -1 not checked
    };
    const std::vector<Write> chr = {{0x8000, 0xE0}, {0x8800, 6},    {0x9000, 0xE1}, {0x9800, 8},
                                    {0xA000, 0xE0}, {0xA800, 0xE1}, {0xB000, 0xDF}, {0xB800, 0xFF}};
    std::vector<Write> lock_low = chr, lock_high = chr;
    lock_low.push_back({0xE800, 0x41});
    lock_high.push_back({0xE800, 0x82});
    // clang-format off
    const Case cases[] = {
        {"power-on", 19, -1, {}, {0, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, -1},
        {"PRG", 19, -1, {{0xE000, 3}, {0xE800, 0xC5}, {0xF000, 0x47}}, {3, 5, 7, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, -1},
        {"CHR values from $E0 are CIRAM windows", 19, -1, chr, {0, 0, 0, 31},
         {2000, 6, 2001, 8, 2000, 2001, 0xDF, 2001}, {0, 0, 0, 0}, -1},
        {"$E800 bit 6 keeps $0000-$0FFF on ROM", 19, -1, lock_low, {0, 1, 0, 31},
         {0xE0, 6, 0xE1, 8, 2000, 2001, 0xDF, 2001}, {0, 0, 0, 0}, -1},
        {"$E800 bit 7 keeps $1000-$1FFF on ROM", 19, -1, lock_high, {0, 2, 0, 31},
         {2000, 6, 2001, 8, 0xE0, 0xE1, 0xDF, 0xFF}, {0, 0, 0, 0}, -1},
        {"nametables from CHR ROM and CIRAM", 19, -1,
         {{0xC000, 0x12}, {0xC800, 0xE0}, {0xD000, 0xE1}, {0xD800, 0x34}}, {0, 0, 0, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, {0x12, 2000, 2001, 0x34}, -1},
        {"175: CHR values are plain ROM pages", 210, 1, chr, {0, 0, 0, 31},
         {0xE0, 6, 0xE1, 8, 0xE0, 0xE1, 0xDF, 0xFF}, {}, -1},
        {"175: $F800 and $C800-$DFFF are not registers; mirroring stays the header's", 210, 1,
         {{0xF800, 0x44}, {0xC800, 9}, {0xE000, 0x42}}, {2, 0, 0, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, {}, MIRROR_HORIZONTAL},
        {"340: mirroring from $E000 bits 6-7", 210, 2, {{0xE000, 0x42}}, {2, 0, 0, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, {}, MIRROR_VERTICAL},
        {"340: $C0 is horizontal", 210, 2, {{0xE000, 0xC0}}, {0, 0, 0, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, {}, MIRROR_HORIZONTAL},
        {"340: $00 one-screen lower", 210, 2, {{0xE000, 0x00}}, {0, 0, 0, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, {}, MIRROR_ONE_LOW},
        {"340: $80 one-screen upper", 210, 2, {{0xE000, 0x80}}, {0, 0, 0, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, {}, MIRROR_ONE_HIGH},
        {"210 submapper 0 without a battery is a 340", 210, 0, {{0xE000, 0xC0}}, {0, 0, 0, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, {}, MIRROR_HORIZONTAL},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load_namco(c.mapper, c.submapper);
        cpu_writes(c.writes);
        EXPECT_EQ(prg_banks8(), c.prg);
        EXPECT_EQ(pattern_pages(), c.chr);
        if (!c.nt.empty()) {
            EXPECT_EQ(nametables(), c.nt);
        }
        if (c.mirroring >= 0) {
            EXPECT_EQ(cart.mirroring, c.mirroring);
        }
    }
}

TEST(Namco163, CiramWindowsAndRomNametablesTakeWrites) {
    load_namco(19, -1);
    cpu_writes({{0xB800, 0xE1}, {0xC000, 0x05}, {0xC800, 0xE0}});
    EXPECT_EQ(cart.chr_writable[7], 1);
    EXPECT_EQ(cart.chr_writable[0], 0);
    EXPECT_TRUE(mapper_nt_write(0x2010, 0x55));  // on CHR ROM: dropped
    EXPECT_FALSE(mapper_nt_write(0x2410, 0x55)); // on CIRAM: the picture processor stores it
    // $E1 with the upper half locked reads CHR ROM page $E1, masked by the page count.
    load(ines_image(19, 128, 128));
    cpu_writes({{0xB800, 0xE1}, {0xE800, 0x80}});
    EXPECT_EQ(chr_pages()[7], 0xE1 & 127);
    EXPECT_EQ(cart.chr_ciram_mask, 0);
}

TEST(Namco163, RamPortAutoIncrementStopsAt127) {
    load_namco(19, -1);
    cpu_writes({{0xF800, 0x80 | 125}});
    for (uint8_t v = 1; v <= 4; v++) cpu_write(0x4800, v);
    EXPECT_EQ(cart.exram[125], 1);
    EXPECT_EQ(cart.exram[126], 2);
    EXPECT_EQ(cart.exram[127], 4); // the third and fourth writes land on 127
    EXPECT_EQ(cart.exram[0], 0);
    EXPECT_EQ(cart.regs.n163.port_address, 127);

    cpu_writes({{0xF800, 0x80 | 125}});
    uint8_t byte = 0;
    ASSERT_TRUE(mapper_cpu_read(0x4FFF, &byte));
    EXPECT_EQ(byte, 1);
    ASSERT_TRUE(mapper_cpu_read(0x4800, &byte));
    EXPECT_EQ(byte, 2);
    cpu_writes({{0xF800, 0x05}}); // no auto-increment: the address stays
    cpu_write(0x4800, 9);
    cpu_write(0x4800, 10);
    EXPECT_EQ(cart.exram[5], 10);
    EXPECT_EQ(cart.exram[6], 0);
    // A loaded port address above 127 is taken modulo 128.
    cart.regs.n163.port_address = 0xFF;
    cpu_write(0x4800, 0x33);
    EXPECT_EQ(cart.exram[127], 0x33);
}

TEST(Namco163, IrqCountsUpAndStopsAt7fff) {
    load_namco(19, -1);
    cpu_writes({{0x5000, 0xFD}, {0x5800, 0xFF}}); // enabled, count $7FFD
    uint8_t low = 0, high = 0;
    cpu_cycles(1);
    EXPECT_EQ(cart.regs.irq_out, 0);
    cpu_cycles(1);
    EXPECT_EQ(cart.regs.irq_out, 1);
    cpu_cycles(100);
    ASSERT_TRUE(mapper_cpu_read(0x5000, &low));
    ASSERT_TRUE(mapper_cpu_read(0x5FFF, &high));
    EXPECT_EQ(low | high << 8, 0xFFFF); // no wrap
    EXPECT_TRUE(mapper_irq_line());
    cpu_write(0x5000, 0x00); // a write clears the IRQ
    EXPECT_EQ(cart.regs.irq_out, 0);
    cpu_writes({{0x5000, 0x00}, {0x5800, 0x7F}}); // disabled: no counting
    cpu_cycles(10);
    ASSERT_TRUE(mapper_cpu_read(0x5000, &low));
    EXPECT_EQ(low, 0);
}

TEST(Namco163, WorkRamWriteProtection) {
    load_namco(19, 0, 0x02);
    ASSERT_EQ(cart.wram_size, 8192u);
    struct Case {
        uint8_t f800;
        uint16_t address;
        bool lands;
    };
    const Case cases[] = {
        {0x40, 0x6000, true},  {0x40, 0x7FFF, true},  {0x41, 0x6000, false},
        {0x41, 0x6800, true},  {0x48, 0x7800, false}, {0x47, 0x7800, true},
        {0x00, 0x6000, false}, {0x50, 0x6000, false}, {0xC0, 0x6000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << "$F800=" << (int)c.f800 << " at " << c.address);
        memset(cart.cart_ram, 0, 8192);
        cpu_write(0xF800, c.f800);
        cpu_write(c.address, 0x5A);
        uint8_t byte = 0;
        ASSERT_TRUE(mapper_cpu_read(c.address, &byte)); // readable whenever present
        EXPECT_EQ(byte, c.lands ? 0x5A : 0);
    }
}

// The channel registers of channel c in the internal RAM.
void set_channel(int c, uint32_t frequency, uint8_t length_byte, uint8_t wave, uint8_t volume) {
    uint8_t *reg = cart.exram + 0x40 + 8 * c;
    reg[0] = (uint8_t)frequency;
    reg[2] = (uint8_t)(frequency >> 8);
    reg[4] = (uint8_t)((length_byte & 0xFC) | ((frequency >> 16) & 3));
    reg[6] = wave;
    reg[7] = (uint8_t)((reg[7] & 0xF0) | volume);
}

// The output after each of `count` channel updates (every 15th cycle).
std::vector<int> outputs(int count) {
    std::vector<int> seen;
    for (int i = 0; i < count; i++) {
        cpu_cycles(15);
        seen.push_back(cart.regs.n163.output);
    }
    return seen;
}

TEST(Namco163, WaveSamplesInChannelOrder) {
    for (int enabled_minus_one : {0, 3}) {
        SCOPED_TRACE(enabled_minus_one);
        load_namco(19, -1);
        // A 16-sample ramp 0..15 at nibble 0, one sample per update.
        for (int i = 0; i < 8; i++) cart.exram[i] = (uint8_t)((2 * i + 1) << 4 | (2 * i));
        set_channel(7, 0x10000, 256 - 16, 0, 15);
        cart.exram[0x7F] = (uint8_t)(enabled_minus_one << 4 | 15);
        set_channel(6, 0x10000, 256 - 16, 0, 0); // silent neighbours
        const std::vector<int> seen = outputs(40 * (enabled_minus_one + 1));
        std::vector<int> expected;
        for (int k = 0; k < 40; k++) {
            expected.push_back(((k + 1) % 16 - 8) * 15);
            for (int other = 0; other < enabled_minus_one; other++) expected.push_back(0);
        }
        EXPECT_EQ(seen, expected);
        // With N = 0 channel 6 is never updated: its phase stays at 0.
        const uint8_t *ch6 = cart.exram + 0x40 + 8 * 6;
        EXPECT_EQ(ch6[1] | ch6[3] << 8 | ch6[5] << 16, enabled_minus_one ? 8 << 16 : 0);
    }
}

TEST(Namco163, WaveCrossingTheEndOfRamWrapsToItsStart) {
    load_namco(19, -1);
    // An 8-sample wave at nibble 252: nibbles 252-255 are channel 7's own
    // wave-address ($FC) and volume ($0F) bytes, then nibbles 0-3.
    cart.exram[0] = 0x21;
    cart.exram[1] = 0x43;
    memset(cart.exram + 128, 0x99, 128); // not the chip's: must never be read
    set_channel(7, 0x10000, 256 - 8, 0xFC, 15);
    // Phases 1-7, then 0: nibbles 253-255, 0-3, then 252.
    const int s[8] = {0xF, 0xF, 0x0, 0x1, 0x2, 0x3, 0x4, 0xC};
    std::vector<int> expected;
    for (int k = 0; k < 16; k++) expected.push_back((s[k % 8] - 8) * 15);
    EXPECT_EQ(outputs(16), expected);
}

TEST(Namco163, SoundOffByE000Bit6AndStateCopyContinues) {
    load_namco(19, -1);
    for (int i = 0; i < 8; i++) cart.exram[i] = (uint8_t)(0x1F + i * 0x22);
    set_channel(7, 0x1234, 256 - 16, 0, 9);
    cart.exram[0x7F] = 0x39;
    set_channel(4, 0x2345, 256 - 32, 3, 7);
    cpu_cycles(1000);
    // A copy of the record put back carries on with the very same samples.
    const CartState saved = cart;
    const std::vector<double> first = clock_with_audio(3000);
    cart = saved;
    EXPECT_EQ(clock_with_audio(3000), first);
    EXPECT_NE(std::count(first.begin(), first.end(), 0.0), (long)first.size()); // it sounds

    cpu_write(0xE000, 0x40); // sound off: no updates, no output
    const uint8_t phase_before = cart.exram[0x79];
    cpu_cycles(300);
    EXPECT_EQ(cart.exram[0x79], phase_before);
    EXPECT_EQ(mapper_audio_sample(), 0.0);
}

TEST(Namco163, LoadedFieldsOutOfRangeStayInBounds) {
    load_namco(19, -1);
    N163Regs &n = cart.regs.n163;
    n.channel = 0xFF;
    n.divider = 0xF0;
    cart.exram[0x7F] = 0x70;
    cpu_cycles(15 * 20); // every update stays on channels 0-7
    EXPECT_LE(n.channel, 7);
    EXPECT_LT(n.divider, 15);
}

} // namespace
