// The VRC7 board (85) on bank-tagged images: banks and register lines, the
// IRQ counter's wiring, the FM register port, the sound reset, and the FM
// core's rebuild after a state load.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"
#include "tests/common/tone_measure.h"

using namespace carttest;

namespace {

// FM samples per second: one every 1417500000 / 39374995 CPU cycles.
const double kFmRate = 1789772.6666666667 * 39374995.0 / 1417500000.0;

void load_vrc7(uint8_t submapper) {
    std::vector<uint8_t> image = ines_image(85, 256, 256);
    make_nes2(image, submapper);
    image[10] = 0x70; // 8 KB of battery PRG RAM
    load(image);
}

void fm(uint8_t reg, uint8_t value) {
    cpu_write(0x9010, reg);
    cpu_write(0x9030, value);
}

// The next `count` FM samples as the mixer sees them.
std::vector<double> fm_samples(int count) {
    std::vector<double> samples;
    while ((int)samples.size() < count) {
        const uint64_t before = cart.regs.vrc7.phase;
        cpu_cycles(1);
        if (cart.regs.vrc7.phase < before) samples.push_back(mapper_audio_sample());
    }
    return samples;
}

bool silent(const std::vector<double> &samples) {
    return std::all_of(samples.begin(), samples.end(), [](double s) { return s == 0.0; });
}

int ms(double milliseconds) {
    return (int)(kFmRate * milliseconds / 1000.0);
}

// The user patch as a pure sine: the modulator at total level 63 with no
// feedback, both operators sustained, instant attack, fast release.
void pure_sine_patch(uint8_t multiplier) {
    fm(0, 0x21);
    fm(1, (uint8_t)(0x20 | multiplier));
    fm(2, 0x3F);
    fm(3, 0x00);
    fm(4, 0xF0);
    fm(5, 0xF0);
    fm(6, 0x0F);
    fm(7, 0x0F);
}

void key_on(int channel, uint16_t fnum, uint8_t block) {
    fm((uint8_t)(0x30 + channel), 0x00); // user patch, full volume
    fm((uint8_t)(0x10 + channel), (uint8_t)fnum);
    fm((uint8_t)(0x20 + channel), (uint8_t)(0x10 | block << 1 | fnum >> 8));
}

// A fresh board playing the pure sine at 438.5 Hz on a channel.
void sine_tone(int channel) {
    load_vrc7(2);
    pure_sine_patch(1);
    key_on(channel, 289, 4);
}

TEST(Vrc7, BanksAndRegisterLines) {
    struct Case {
        const char *name;
        uint8_t submapper;
        std::vector<std::pair<uint16_t, uint8_t>> writes;
        std::vector<int> prg, chr;
        int mirroring;
    };
    // clang-format off
    const Case cases[] = {
        {"power-on", 0, {}, {0, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, MIRROR_VERTICAL},
        {"submapper 2: A4 is the line", 2,
         {{0x8000, 0x45}, {0x8010, 6}, {0x8008, 9}, {0x9000, 7}, {0xA000, 10}, {0xA010, 11},
          {0xD000, 16}, {0xD010, 17}, {0xE000, 1}},
         {9, 6, 7, 31}, {10, 11, 0, 0, 0, 0, 16, 17}, MIRROR_HORIZONTAL},
        {"submapper 1: A3 is the line", 1,
         {{0x8000, 5}, {0x8008, 6}, {0x8010, 9}, {0xB008, 12}, {0xE000, 2}},
         {9, 6, 0, 31}, {0, 0, 0, 12, 0, 0, 0, 0}, MIRROR_ONE_LOW},
        {"submapper 0: either line", 0,
         {{0x8008, 6}, {0x8010, 7}, {0x9000, 3}, {0xC008, 13}, {0xC010, 14}, {0xE000, 3}},
         {0, 7, 3, 31}, {0, 0, 0, 0, 0, 14, 0, 0}, MIRROR_ONE_HIGH},
        {"writes with A5 set are not bank writes", 2, {{0x8020, 5}, {0xA020, 5}, {0x9020, 5}},
         {0, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, MIRROR_VERTICAL},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load_vrc7(c.submapper);
        for (const auto &w : c.writes) cpu_write(w.first, w.second);
        EXPECT_EQ(prg_banks8(), c.prg);
        EXPECT_EQ(chr_pages(), c.chr);
        EXPECT_EQ(cart.mirroring, c.mirroring);
    }
    // $E000 bit 7 enables the work RAM.
    load_vrc7(2);
    EXPECT_EQ(write_then_read(0x6000, 0x5A), -1);
    cpu_write(0xE000, 0x80);
    EXPECT_EQ(write_then_read(0x6000, 0x5A), 0x5A);
}

TEST(Vrc7, IrqCounterWiring) {
    load_vrc7(2);
    cpu_write(0xE010, 0xFE); // latch
    cpu_write(0xF000, 0x06); // enable, cycle mode
    cpu_cycles(1);           // the cycle after the write is not counted
    EXPECT_EQ(cart.regs.irq_out, 0);
    cpu_cycles(2); // $FE, $FF, then reload and IRQ
    EXPECT_EQ(cart.regs.irq_out, 1);
    cpu_write(0xF010, 0); // acknowledge
    EXPECT_EQ(cart.regs.irq_out, 0);
}

TEST(Vrc7, RegisterPort) {
    load_vrc7(2);
    struct Case {
        uint8_t reg;
        bool stored;
    };
    const Case cases[] = {{0x00, true}, {0x07, true},  {0x08, false}, {0x0E, false}, {0x0F, true},
                          {0x15, true}, {0x16, false}, {0x19, false}, {0x25, true},  {0x26, false},
                          {0x35, true}, {0x3F, false}, {0x40, false}, {0xFF, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reg);
        fm(c.reg, 0x5A);
        if (c.reg < 64) {
            EXPECT_EQ(cart.regs.vrc7.regs[c.reg], c.stored ? 0x5A : 0);
        }
    }
    EXPECT_EQ(cart.regs.vrc7.address, 0xFF);
    // While $E000 bit 6 holds the sound part in reset, data writes are dropped.
    cpu_write(0xE000, 0x40);
    fm(0x10, 0x77);
    EXPECT_EQ(cart.regs.vrc7.regs[0x10], 0);
}

TEST(Vrc7, PureSinePitch) {
    struct Row {
        uint16_t fnum;
        uint8_t block, multiplier;
    };
    const Row rows[] = {{289, 4, 1}, {172, 5, 2}, {400, 3, 0}, {500, 2, 3}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message()
                     << r.fnum << " " << (int)r.block << " " << (int)r.multiplier);
        load_vrc7(2);
        pure_sine_patch(r.multiplier);
        key_on(0, r.fnum, r.block);
        fm_samples(ms(20));
        const double expected = r.fnum * 49716.0 * pow(2.0, r.block - 1) / 262144.0 *
                                (r.multiplier ? r.multiplier : 0.5);
        EXPECT_NEAR(tone_frequency(fm_samples(ms(200)), kFmRate), expected, expected * 0.005);
    }
}

TEST(Vrc7, KeyOffDecaysToSilence) {
    sine_tone(1);
    const std::vector<double> on = fm_samples(ms(50));
    EXPECT_GT(tone_rms(on), 0.02);
    fm(0x21, 0x09); // key off, same block and frequency
    fm_samples(ms(300));
    EXPECT_TRUE(silent(fm_samples(ms(50))));
}

TEST(Vrc7, RiseOfE000Bit6SilencesAndResets) {
    sine_tone(0);
    fm_samples(ms(30));
    ASSERT_GT(tone_rms(fm_samples(ms(10))), 0.02);
    cpu_write(0xE000, 0x40);
    for (int i = 0; i < 64; i++) ASSERT_EQ(cart.regs.vrc7.regs[i], 0) << i;
    EXPECT_TRUE(silent(fm_samples(ms(10))));
    cpu_write(0xE000, 0x00); // released: the reset registers keep it silent
    EXPECT_TRUE(silent(fm_samples(ms(20))));
    // Register $0F bit 2 mutes the output too.
    pure_sine_patch(1);
    key_on(0, 289, 4);
    fm(0x0F, 0x04);
    EXPECT_TRUE(silent(fm_samples(ms(20))));
}

TEST(Vrc7, ToneResumesAfterAStateLoad) {
    sine_tone(0);
    fm_samples(ms(100));
    const CartState saved = cart;
    fm_samples(ms(100));
    cart = saved;
    vrc7_after_state_load();
    const std::vector<double> after = fm_samples(ms(20));
    // Within 20 ms the tone is back at its pitch.
    const std::vector<double> tail(after.begin() + ms(5), after.end());
    EXPECT_GT(tone_rms(tail), 0.02);
    const double expected = 289 * 49716.0 * 8 / 262144.0;
    EXPECT_NEAR(tone_frequency(tail, kFmRate), expected, expected * 0.005);
}

TEST(Vrc7, TwoLoadsOfOneStateHashAndSoundAlike) {
    sine_tone(0);
    fm_samples(ms(50));
    const CartState saved = cart;
    std::vector<double> runs[3];
    uint64_t hashes[3];
    for (int run = 0; run < 3; run++) {
        cart = saved;
        if (run > 0) vrc7_after_state_load(); // run 0 goes on as if never saved
        runs[run] = fm_samples(ms(30));
        hashes[run] = cart_hash(7);
    }
    EXPECT_EQ(runs[1], runs[2]);
    EXPECT_EQ(hashes[1], hashes[2]);
    // The core does not travel in a state: the rebuilt one restarts its
    // envelopes and phases, so it differs from the run that was never saved.
    EXPECT_NE(runs[0], runs[1]);
    EXPECT_NE(hashes[0], hashes[1]);
}

TEST(Vrc7, StateCheckRefusesAPhaseOutOfRange) {
    load_vrc7(2);
    CartState loaded = cart;
    char why[128] = "";
    loaded.regs.vrc7.phase = 1417499999;
    EXPECT_TRUE(cart_state_check(&loaded, why, sizeof why)) << why;
    loaded.regs.vrc7.phase = 1417500000;
    EXPECT_FALSE(cart_state_check(&loaded, why, sizeof why));
    EXPECT_STREQ(why, "VRC7 sample clock phase 1417500000 (at most 1417499999)");
}

TEST(Vrc7, DumpLines) {
    load_vrc7(2);
    fm(0x21, 0x1E);
    const std::string text = cart_dump_text();
    EXPECT_EQ(text.rfind("cart.vrc7.address 21\ncart.vrc7.phase ", 0), 0u);
    EXPECT_NE(text.find("\ncart.vrc7.output 0\ncart.vrc7.reg00 00\n"), std::string::npos);
    EXPECT_NE(text.find("cart.vrc7.reg21 1E\n"), std::string::npos);
    EXPECT_NE(text.find("cart.vrc7.reg3F 00\ncart.vrc_chr[0] 000\n"), std::string::npos);
}

} // namespace
