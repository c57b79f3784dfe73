// The FM core on its own: register mirrors, the channel mask, tone sets,
// rhythm mode by chip type, the rate converter at other output rates, and
// the state hash.
#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <vector>

#include "console/vrc7_fm.h"
#include "tests/common/tone_measure.h"

namespace {

// 3579545 / 72 is about 49716, so a core made at kBoardRate serves as the unconverted reference
// for the other output rates.
const uint32_t kClock = 3579545, kBoardRate = 49716;

// Lets Core release the handle from vrc7_core_new through its matching delete call on every exit
// from a test.
struct CoreDeleter {
    void operator()(Vrc7SoundCore *core) const { vrc7_core_delete(core); }
};
using Core = std::unique_ptr<Vrc7SoundCore, CoreDeleter>;

Core make_core(uint32_t rate = kBoardRate, uint8_t chip_type = 1, int tone_set = 1) {
    Core core(vrc7_core_new(kClock, rate));
    EXPECT_TRUE(core);
    vrc7_core_set_chip_type(core.get(), chip_type);
    vrc7_core_reset_patches(core.get(), tone_set);
    return core;
}

// Each call advances the core, so successive calls return consecutive stretches of one stream;
// callers drop a first stretch to skip the attack.
std::vector<double> run(Vrc7SoundCore *core, int samples) {
    std::vector<double> out;
    for (int i = 0; i < samples; i++) out.push_back(vrc7_core_calc(core));
    return out;
}

// Register $20 goes last because its bit 4 keys the note on, when patch, volume and low pitch bits
// must already be in place. For fnum 289 ($121) and block 4, $10 gets $21 and $20 gets $10 | $08 |
// $01 = $19. fnum must stay below 512, or its upper bits spill into the block field.
void pure_sine(Vrc7SoundCore *core, int channel, uint16_t fnum, uint8_t block) {
    const uint8_t patch[8] = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x0F, 0x0F};
    for (uint32_t r = 0; r < 8; r++) vrc7_core_write(core, r, patch[r]);
    vrc7_core_write(core, 0x30 + channel, 0x00);
    vrc7_core_write(core, 0x10 + channel, (uint8_t)fnum);
    vrc7_core_write(core, 0x20 + channel, (uint8_t)(0x10 | block << 1 | fnum >> 8));
}

TEST(Vrc7Fm, RegisterMirrorsFold) {
    Core core = make_core();
    struct Case {
        uint32_t written, stored;
    };
    // Offsets 9 to F of the $10, $20 and $30 rows fold down by 9, so $1F lands in $16; $18 and $0F
    // are stored where written.
    const Case cases[] = {{0x19, 0x10}, {0x1F, 0x16}, {0x29, 0x20}, {0x2F, 0x26},
                          {0x39, 0x30}, {0x3F, 0x36}, {0x18, 0x18}, {0x0F, 0x0F}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        vrc7_core_write(core.get(), c.written, 0xA5);
        EXPECT_EQ(vrc7_core_register(core.get(), c.stored), 0xA5);
        if (c.written != c.stored) {
            EXPECT_EQ(vrc7_core_register(core.get(), c.written), 0);
        }
    }
    vrc7_core_write(core.get(), 64, 0x11); // ignored
    vrc7_core_write(core.get(), 0x1000, 0x11);
    EXPECT_EQ(vrc7_core_register(core.get(), 64), 0);
    // A mirrored key-on plays like the register itself.
    Core a = make_core(), b = make_core();
    pure_sine(a.get(), 0, 289, 4);
    pure_sine(b.get(), 0, 289, 4);
    // Register $20 already holds $19, so this rewrites the same key-on through the mirror and must
    // not disturb the note.
    vrc7_core_write(b.get(), 0x29, vrc7_core_register(b.get(), 0x20));
    vrc7_core_write(b.get(), 0x19, 0x21); // the same as $10 = $21
    vrc7_core_write(a.get(), 0x10, 0x21);
    EXPECT_EQ(run(a.get(), 3000), run(b.get(), 3000));
    vrc7_core_reset(core.get());
    for (uint32_t r = 0; r < 64; r++) EXPECT_EQ(vrc7_core_register(core.get(), r), 0);
}

TEST(Vrc7Fm, MaskSilencesChannelsSixToEight) {
    // 16320 is $3FC0, whose set bits 6 to 13 cover channels 6 to 8; mask 0 is the audible control.
    for (uint32_t mask : {16320u, 0u}) {
        SCOPED_TRACE(mask);
        Core core = make_core();
        // The setter returns the previous mask: 0 on a new core here, and the mask under test in
        // the last check.
        EXPECT_EQ(vrc7_core_set_mask(core.get(), mask), 0u);
        for (int ch = 6; ch < 9; ch++) {
            vrc7_core_write(core.get(), 0x30 + ch, 0x10 * (ch - 4)); // instruments 2-4, loud
            vrc7_core_write(core.get(), 0x10 + ch, 0x80);
            vrc7_core_write(core.get(), 0x20 + ch, 0x18);
        }
        const std::vector<double> out = run(core.get(), 5000);
        EXPECT_EQ(tone_rms(out) == 0.0, mask != 0);
        EXPECT_EQ(vrc7_core_set_mask(core.get(), 0), mask);
    }
}

TEST(Vrc7Fm, ToneSetsAndChipTypes) {
    // Tone sets are taken modulo 3; sets 0 and 1 differ in instrument 1.
    std::vector<double> outputs[3];
    // 4 modulo 3 is 1, so the first two runs must match sample for sample.
    const int sets[3] = {1, 4, 0};
    for (int i = 0; i < 3; i++) {
        Core core = make_core(kBoardRate, 1, sets[i]);
        // The note uses built-in instrument 1, since the tone set supplies that patch; $19 and $AC
        // give block 4 and fnum $1AC.
        vrc7_core_write(core.get(), 0x30, 0x10);
        vrc7_core_write(core.get(), 0x10, 0xAC);
        vrc7_core_write(core.get(), 0x20, 0x19);
        outputs[i] = run(core.get(), 4000);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0], outputs[2]);
    // Rhythm mode: the bass drum sounds on a YM2413 (chip type 0) but the
    // VRC7 (chip type 1) has no rhythm section.
    for (uint8_t type : {0, 1}) {
        SCOPED_TRACE(type);
        Core core = make_core(kBoardRate, type, 1);
        vrc7_core_write(core.get(), 0x16, 0x20);
        // The key bit (bit 4) stays clear, so only the rhythm register $0E can start a sound: bit
        // 5 turns rhythm mode on and bit 4 strikes the bass drum.
        vrc7_core_write(core.get(), 0x26, 0x05);
        vrc7_core_write(core.get(), 0x36, 0x00);
        vrc7_core_write(core.get(), 0x0E, 0x30);
        EXPECT_EQ(tone_rms(run(core.get(), 3000)) > 0.0, type == 0);
    }
}

TEST(Vrc7Fm, RateConverterKeepsPitchAndLevel) {
    Core direct = make_core();
    pure_sine(direct.get(), 0, 289, 4);
    run(direct.get(), kBoardRate / 20);
    const double level = tone_rms(run(direct.get(), kBoardRate / 5));
    // fnum * rate * 2^(block - 1) / 2^18 gives about 438.5 Hz, whatever the output rate.
    const double expected = 289 * 49716.0 * 8 / 262144.0;
    for (uint32_t rate : {44100u, 32000u, 96000u}) {
        SCOPED_TRACE(rate);
        Core core = make_core(rate);
        pure_sine(core.get(), 0, 289, 4);
        // Sample counts scale with the rate, so each core skips 50 ms and measures 200 ms.
        run(core.get(), (int)rate / 20);
        const std::vector<double> out = run(core.get(), (int)rate / 5);
        EXPECT_NEAR(tone_frequency(out, rate), expected, expected * 0.005);
        EXPECT_NEAR(tone_rms(out) / level, 1.0, 0.05);
    }
}

TEST(Vrc7Fm, HashFollowsTheState) {
    Core a = make_core(), b = make_core();
    EXPECT_EQ(vrc7_core_hash(a.get(), 1), vrc7_core_hash(b.get(), 1));
    pure_sine(a.get(), 2, 300, 3);
    pure_sine(b.get(), 2, 300, 3);
    run(a.get(), 100);
    const uint64_t after100 = vrc7_core_hash(a.get(), 1);
    // Core b catches up only after a was hashed, so equal hashes depend on the state reached, not
    // on how calls interleave.
    run(b.get(), 100);
    EXPECT_EQ(vrc7_core_hash(b.get(), 1), after100);
    run(a.get(), 1);
    EXPECT_NE(vrc7_core_hash(a.get(), 1), after100);
}

} // namespace
