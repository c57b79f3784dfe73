// Sunsoft FME-7 and 5B (board 69) on bank-tagged images: the command
// registers, the $6000 window, the IRQ counter and the 5B's tone, envelope
// and noise generators.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <string>

#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

void command(uint8_t number, uint8_t value) {
    cpu_write(0x8000, number);
    cpu_write(0xA000, value);
}

void sound(uint8_t reg, uint8_t value) {
    cpu_write(0xC000, reg);
    cpu_write(0xE000, value);
}

void load_fme7(uint8_t ram_shift = 7) {
    std::vector<uint8_t> image = ines_image(69, 256, 256);
    make_nes2(image, 0);
    image[10] = ram_shift; // 64 << shift bytes of work RAM
    load(image);
}

TEST(Fme7, Banks) {
    struct Case {
        const char *name;
        std::vector<std::pair<uint8_t, uint8_t>> commands;
        std::vector<int> prg, chr;
        int mirroring;
    };
    // clang-format off
    const Case cases[] = {
        {"power-on", {}, {0, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, MIRROR_VERTICAL},
        {"CHR", {{0, 9}, {1, 8}, {2, 7}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 255}},
         {0, 0, 0, 31}, {9, 8, 7, 6, 5, 4, 3, 255}, MIRROR_VERTICAL},
        {"PRG, bits 6-7 ignored", {{9, 0x45}, {10, 0x86}, {11, 0x07}}, {5, 6, 7, 31},
         {0, 0, 0, 0, 0, 0, 0, 0}, MIRROR_VERTICAL},
        {"mirror 1", {{12, 1}}, {0, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, MIRROR_HORIZONTAL},
        {"mirror 2", {{12, 2}}, {0, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, MIRROR_ONE_LOW},
        {"mirror 3, upper bits dropped", {{12, 0xFF}}, {0, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0},
         MIRROR_ONE_HIGH},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load_fme7();
        for (const auto &cmd : c.commands) command(cmd.first, cmd.second);
        EXPECT_EQ(prg_banks8(), c.prg);
        EXPECT_EQ(chr_pages(), c.chr);
        EXPECT_EQ(cart.mirroring, c.mirroring);
    }
}

TEST(Fme7, Window6000RomOrRam) {
    load_fme7(9); // 32 KB of work RAM
    struct Case {
        const char *name;
        uint8_t value;
        int rom_kb;      // the 1 KB PRG tag seen at $6000 (-1: RAM, -2: open bus)
        uint32_t offset; // RAM window offset
    };
    const Case cases[] = {
        {"ROM bank 5", 0x05, 40, 0},
        {"ROM bank 37 wraps to 5", 0x25, 40, 0},
        {"$40: RAM space, but disabled", 0x40, -2, 0},
        {"$C0: RAM enabled", 0xC0, -1, 0},
        {"$C1: the second 8 KB of RAM", 0xC1, -1, 8192},
        {"$C5: wraps by the RAM size", 0xC5, -1, 8192},
        {"$80: enable without RAM space is ROM", 0x80, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        command(8, c.value);
        cart.cart_ram[c.offset + 2] = 0xA5;
        uint8_t byte = 0;
        const bool driven = mapper_cpu_read(0x6002, &byte);
        if (c.rom_kb == -2) {
            EXPECT_FALSE(driven);
        } else if (c.rom_kb == -1) {
            EXPECT_TRUE(driven);
            EXPECT_EQ(byte, 0xA5);
            cpu_write(0x7FFF, 0x3C);
            EXPECT_EQ(cart.cart_ram[c.offset + 0x1FFF], 0x3C);
        } else {
            EXPECT_TRUE(driven);
            EXPECT_EQ(byte, c.rom_kb);
        }
        cart.cart_ram[c.offset + 2] = 0;
    }
    // Writes to a disabled or ROM window are dropped.
    command(8, 0x40);
    cpu_write(0x6100, 0x77);
    command(8, 0x00);
    cpu_write(0x6100, 0x77);
    EXPECT_EQ(cart.cart_ram[0x100], 0);
}

TEST(Fme7, IrqCountsDownAndWraps) {
    load_fme7();
    command(14, 0x00);
    command(15, 0x00);
    command(13, 0x81);
    EXPECT_EQ(cart.regs.irq_out, 0);
    cpu_cycles(1); // counter 0 before the decrement
    EXPECT_EQ(cart.regs.irq_out, 1);
    EXPECT_EQ(cart.regs.fme7.counter, 0xFFFF);
    cpu_cycles(1);
    EXPECT_EQ(cart.regs.fme7.counter, 0xFFFE); // it keeps running
    command(13, 0x81);                         // acknowledge
    EXPECT_EQ(cart.regs.irq_out, 0);
    cpu_cycles(0xFFFE);
    EXPECT_EQ(cart.regs.irq_out, 0);
    cpu_cycles(1);
    EXPECT_EQ(cart.regs.irq_out, 1);

    command(13, 0x80); // counting without the IRQ
    command(14, 0x00);
    command(15, 0x00);
    cpu_cycles(3);
    EXPECT_EQ(cart.regs.irq_out, 0);
    EXPECT_EQ(cart.regs.fme7.counter, 0xFFFD);
    command(13, 0x01); // the IRQ without counting
    command(14, 0x05);
    cpu_cycles(50);
    EXPECT_EQ(cart.regs.fme7.counter, 0xFF05);
}

// Cycles until a channel's tone bit has toggled `toggles` times.
int cycles_for_toggles(int channel, int toggles) {
    int cycles = 0, seen = 0;
    uint8_t last = cart.regs.fme7.sound.tone_bits;
    while (seen < toggles) {
        mapper_cpu_clock();
        cycles++;
        const uint8_t bits = cart.regs.fme7.sound.tone_bits;
        if ((bits ^ last) >> channel & 1) seen++;
        last = bits;
    }
    return cycles;
}

TEST(Sunsoft5b, TonePeriods) {
    struct Case {
        uint8_t low, high;
        int cycles_per_toggle;
    };
    const Case cases[] = {{0x00, 0x00, 16},
                          {0x01, 0x00, 16},
                          {0x02, 0x00, 32},
                          {0x34, 0x01, 16 * 0x134},
                          {0xFF, 0xFF, 16 * 0xFFF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cycles_per_toggle);
        load_fme7();
        sound(2, c.low);
        sound(3, c.high);
        cycles_for_toggles(1, 1); // line up with the prescaler
        EXPECT_EQ(cycles_for_toggles(1, 4), 4 * c.cycles_per_toggle);
    }
}

TEST(Sunsoft5b, EnvelopeShapes) {
    // The level after each envelope period, for 70 periods, by shape 8-15.
    auto expected_level = [](int shape, int t) {
        const int saw = t % 32, tri = t % 64;
        switch (shape) {
        case 8: return 31 - saw;                        // falling, repeated
        case 9: return t <= 31 ? 31 - t : 0;            // falls and stays at 0
        case 10: return tri < 32 ? 31 - tri : tri - 32; // falls, rises, ...
        case 11: return t <= 31 ? 31 - t : 31;          // falls, then 31
        case 12: return saw;                            // rising, repeated
        case 13: return t <= 31 ? t : 31;               // rises and stays at 31
        case 14: return tri < 32 ? tri : 63 - tri;      // rises, falls, ...
        default: return t <= 31 ? t : 0;                // rises, then 0
        }
    };
    for (int shape = 8; shape <= 15; shape++) {
        SCOPED_TRACE(shape);
        load_fme7();
        sound(11, 1); // one 16-cycle tick per envelope period
        sound(12, 0);
        sound(13, (uint8_t)shape);
        std::vector<int> seen, expected;
        for (int t = 0; t < 70; t++) {
            seen.push_back(cart.regs.fme7.sound.env_level);
            expected.push_back(expected_level(shape, t));
            cpu_cycles(16);
        }
        EXPECT_EQ(seen, expected);
    }
    // Shapes 0-7 fall or rise once and then rest at 0.
    for (int shape : {0, 4}) {
        load_fme7();
        sound(11, 1);
        sound(13, (uint8_t)shape);
        EXPECT_EQ(cart.regs.fme7.sound.env_level, shape ? 0 : 31);
        cpu_cycles(16 * 40);
        EXPECT_EQ(cart.regs.fme7.sound.env_level, 0);
        EXPECT_EQ(cart.regs.fme7.sound.env_hold, 1);
    }
}

TEST(Sunsoft5b, NoiseRepeatsAfter131071Steps) {
    load_fme7();
    sound(6, 0); // period 0 counts as 1: a step every second 16-cycle tick
    const uint32_t start = cart.regs.fme7.sound.lfsr;
    uint32_t last = start;
    int steps = 0;
    do {
        cpu_cycles(32);
        const uint32_t now = cart.regs.fme7.sound.lfsr;
        ASSERT_NE(now, last) << "a step every 32 cycles";
        last = now;
        steps++;
    } while (last != start && steps < 200000);
    EXPECT_EQ(steps, 131071);
}

double sample_with(uint8_t amplitude) {
    load_fme7();
    sound(7, 0x3F); // tone and noise off: the channel sounds steadily
    sound(8, amplitude);
    return mapper_audio_sample();
}

TEST(Sunsoft5b, LevelsAndMixer) {
    EXPECT_DOUBLE_EQ(sample_with(15), 0.1488);
    EXPECT_NEAR(sample_with(14) / sample_with(15), pow(10.0, -3.0 / 20.0), 1e-12);
    EXPECT_EQ(sample_with(0), 0.0);
    EXPECT_EQ(sample_with(0x10), 0.0); // envelope level 0 at power-on
    // Register 13 with bit 2 starts at level 0 and rises.
    load_fme7();
    sound(7, 0x3F);
    sound(8, 0x10);
    sound(11, 1);
    sound(13, 0x0D);
    EXPECT_EQ(cart.regs.fme7.sound.env_level, 0);
    cpu_cycles(16 * 40);
    EXPECT_DOUBLE_EQ(mapper_audio_sample(), 0.1488); // level 31
    // An address of 16 or more writes nothing.
    sound(0x1F, 0x55);
    sound(0x10, 0x55);
    for (int i = 0; i < 16; i++) EXPECT_NE(cart.regs.fme7.sound.regs[i], 0x55);
}

TEST(Sunsoft5b, StateCopyContinuesWithTheSameSamples) {
    load_fme7();
    const uint8_t regs[][2] = {{0, 0x40}, {1, 0},  {2, 0x77}, {3, 1},    {4, 0x13},
                               {5, 0},    {6, 7},  {7, 0x30}, {8, 15},   {9, 0x10},
                               {10, 9},   {11, 3}, {12, 0},   {13, 0x0E}};
    for (const auto &r : regs) sound(r[0], r[1]);
    cpu_cycles(5000);
    const CartState saved = cart;
    const std::vector<double> first = clock_with_audio(20000);
    cart = saved;
    EXPECT_EQ(clock_with_audio(20000), first);
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](double v) { return v > 0.1; }), 100);
}

TEST(Sunsoft5b, LoadedCountersAbovePeriodEndAtTheNextStep) {
    load_fme7();
    sound(0, 4);
    Sunsoft5bRegs &s = cart.regs.fme7.sound;
    s.tone_counter[0] = 0xFFF0; // beyond the period, as a corrupt state could hold
    s.env_level = 0xEE;
    s.regs[8] = 0x10;
    cpu_cycles(16);
    EXPECT_EQ(s.tone_counter[0], 0);
    const double v = mapper_audio_sample(); // level taken modulo 32: no read past the table
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 0.1488 * 3);
}

TEST(Fme7, DumpLines) {
    load_fme7();
    command(9, 0x12);
    command(7, 0x34);
    command(14, 0xCD);
    sound(13, 0x0C);
    const std::string text = cart_dump_text();
    EXPECT_EQ(text.rfind("cart.fme7.command E\ncart.fme7.prg 00 12 00 00\ncart.fme7.mirror 0\n"
                         "cart.fme7.irq_ctrl 00\ncart.fme7.counter 00CD\ncart.fme7.chr[0] 00\n",
                         0),
              0u);
    EXPECT_NE(text.find("cart.fme7.chr[7] 34\ncart.5b.address 0D\n"
                        "cart.5b.env 0 up=1 hold=0 count=0\ncart.5b.lfsr 00001\ncart.5b.reg0 00\n"),
              std::string::npos);
    EXPECT_NE(text.find("cart.5b.regD 0C\ncart.5b.regE 00\ncart.5b.regF 00\ncart.prg_off[0]"),
              std::string::npos);
}

} // namespace
