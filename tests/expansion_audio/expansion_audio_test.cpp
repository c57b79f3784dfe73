// The expansion sound chips on the whole console: a small 6502 program on
// the cartridge writes a fixed register sequence, the machine runs frame by
// frame, and the tests read the sound ring at 48 kHz as the player does.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "tests/cart/image_builder.h"
#include "tests/common/register_program.h"
#include "tests/common/tone_measure.h"

using namespace carttest;

namespace {

const int kRate = 48000;
// NTSC CPU clock in Hz, 21477272 / 12; the Namco and Sunsoft pitches are worked out from it.
const double kCpuClock = 1789772.6666666667;

using Write = RegisterWrite;

std::vector<uint8_t> program_image(uint16_t mapper, int submapper,
                                   const std::vector<Write> &writes) {
    std::vector<uint8_t> image = register_program_image(mapper, submapper, writes);
    EXPECT_FALSE(image.empty());
    return image;
}

// A sample_rate of 0 runs the machine with audio off. The rate is set before power-on, so the ring
// covers the program from its first frame.
void power_on(const std::vector<uint8_t> &image, int sample_rate = kRate) {
    load(image);
    hw_audio_init(sample_rate);
    hw_power_on(0);
    run_power_on();
    run_set_native(false);
}

// Runs `frames` frames and returns the ring's samples as doubles.
std::vector<double> play(int frames) {
    std::vector<double> samples;
    int16_t buffer[4096];
    for (int f = 0; f < frames; f++) {
        run_frame();
        int n;
        // Empties the ring after each frame, so samples never pile up over a long run.
        while ((n = hw_audio_read(buffer, 4096)) > 0)
            for (int i = 0; i < n; i++) samples.push_back(buffer[i]);
    }
    return samples;
}

// One second of sound after a settling tenth.
std::vector<double> one_second(const std::vector<uint8_t> &image) {
    power_on(image);
    play(6);
    // At about 60.1 frames a second, 61 frames give roughly 48,700 samples, a little more than the
    // 48,000 kept.
    std::vector<double> s = play(61);
    s.resize(kRate);
    return s;
}

// ---- Namco 163 -------------------------------------------------------------------

// Channel 7 plays a 32-sample square wave; N + 1 channels are enabled, the
// others silent.
std::vector<Write> n163_tone(uint32_t frequency, int enabled_minus_one, uint8_t volume) {
    std::vector<Write> w = {{0xF800, 0x80}}; // port at 0, auto-increment
    // Each byte holds two 4-bit samples, so eight $FF and eight $00 bytes make 16 high and 16 low
    // samples.
    for (int i = 0; i < 16; i++) w.push_back({0x4800, (uint8_t)(i < 8 ? 0xFF : 0x00)});
    // $78 is where channel 7's eight registers begin in the chip's sound RAM; the top bit keeps
    // auto-increment on.
    w.push_back({0xF800, 0x80 | 0x78});
    // The 18-bit frequency is spread over bytes 0, 2 and 4: 7733 is $1E35, giving $35, $1E and 0.
    // Byte 4 also holds the wave length as 256 - 32, and byte 7 the channel count above the
    // volume, so 3 and 8 give $38. The zero bytes between them reset the phase, and byte 6 starts
    // the wave at sample 0.
    const uint8_t ch7[8] = {(uint8_t)frequency,
                            0,
                            (uint8_t)(frequency >> 8),
                            0,
                            (uint8_t)((256 - 32) | ((frequency >> 16) & 3)),
                            0,
                            0,
                            (uint8_t)(enabled_minus_one << 4 | volume)};
    for (uint8_t v : ch7) w.push_back({0x4800, v});
    return w;
}

TEST(ExpansionAudio, Namco163Frequency) {
    for (int n : {0, 3}) {
        SCOPED_TRACE(n);
        const uint32_t length = 32, frequency = n ? 30933 : 7733;
        // A channel update takes 15 CPU cycles and the enabled channels take turns, while the
        // phase has 16 fraction bits. Four channels slow each one down four times, so the
        // frequency is about four times larger: both cases come to about 440 Hz.
        const double expected = kCpuClock * frequency / (15.0 * (n + 1) * length * 65536.0);
        // Channel 7 sounds one update in N + 1: smooth the multiplexing away.
        const double measured = tone_frequency(
            one_second(program_image(19, -1, n163_tone(frequency, n, 8))), kRate, 16);
        EXPECT_NEAR(measured, expected, expected * 0.005);
    }
}

TEST(ExpansionAudio, Namco163LevelsBySubmapper) {
    // Indexed by submapper number; entries 1 and 3 stay unset and are not read.
    double rms[6];
    for (int sub : {0, 2, 4, 5}) {
        SCOPED_TRACE(sub);
        rms[sub] = tone_rms(one_second(program_image(19, sub, n163_tone(7733, 0, 8))));
    }
    EXPECT_GT(rms[0], 500.0);
    EXPECT_LT(rms[2], 1.0); // submapper 2 has no sound output
    // Levels are compared as ratios to submapper 0, so the overall mix volume cancels out: 4.5 dB
    // is a factor of about 1.68 and 6.75 dB about 2.18.
    EXPECT_NEAR(rms[4] / rms[0], pow(10.0, 4.5 / 20.0), 0.02 * pow(10.0, 4.5 / 20.0));
    EXPECT_NEAR(rms[5] / rms[0], pow(10.0, 6.75 / 20.0), 0.02 * pow(10.0, 6.75 / 20.0));
}

// ---- Sunsoft 5B -------------------------------------------------------------------

std::vector<Write> sunsoft5b_tone(uint16_t period, uint8_t amplitude) {
    // A period of 300 is $12C, split into $2C and $01. Register 7 enables with clear bits, so $3E
    // leaves on just the tone of the first channel, whose volume is register 8.
    const uint8_t regs[][2] = {
        {0, (uint8_t)period}, {1, (uint8_t)(period >> 8)}, {7, 0x3E}, {8, amplitude}};
    std::vector<Write> w;
    add_port_writes(w, 0xC000, 0xE000, regs);
    return w;
}

TEST(ExpansionAudio, Sunsoft5bToneAndLevels) {
    for (uint16_t period : {127, 300}) {
        SCOPED_TRACE(period);
        // A period of 127 gives about 440 Hz and 300 about 186 Hz.
        const double expected = kCpuClock / (32.0 * period);
        const double measured =
            tone_frequency(one_second(program_image(69, -1, sunsoft5b_tone(period, 15))), kRate);
        EXPECT_NEAR(measured, expected, expected * 0.005);
    }
    const double loud = tone_rms(one_second(program_image(69, -1, sunsoft5b_tone(127, 15))));
    const double quieter = tone_rms(one_second(program_image(69, -1, sunsoft5b_tone(127, 14))));
    // One amplitude step is 3 dB, a factor of about 0.71.
    const double ratio = pow(10.0, -3.0 / 20.0);
    EXPECT_NEAR(quieter / loud, ratio, ratio * 0.02);
}

// ---- VRC7 -------------------------------------------------------------------------

std::vector<Write> vrc7_sine(uint16_t fnum, uint8_t block, uint8_t multiplier) {
    // Registers 0 to 7 define the custom instrument, and $30 = 0 selects it at full volume. The
    // $20 write comes last because its $10 bit keys the note on, when the patch and pitch must
    // already be in place. It also carries the block and the ninth fnum bit: fnum 289 ($121) with
    // block 4 gives $21 and $19.
    const uint8_t regs[][2] = {{0, 0x21},
                               {1, (uint8_t)(0x20 | multiplier)},
                               {2, 0x3F}, // modulator total level 63: a pure sine
                               {3, 0x00},
                               {4, 0xF0},
                               {5, 0xF0},
                               {6, 0x0F},
                               {7, 0x0F},
                               {0x30, 0x00},
                               {0x10, (uint8_t)fnum},
                               {0x20, (uint8_t)(0x10 | block << 1 | fnum >> 8)}};
    std::vector<Write> w;
    add_port_writes(w, 0x9010, 0x9030, regs);
    return w;
}

TEST(ExpansionAudio, Vrc7PureSinePitch) {
    struct Row {
        uint16_t fnum;
        uint8_t block, multiplier;
    };
    const Row rows[] = {{289, 4, 1}, {172, 5, 2}, {400, 3, 0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message()
                     << r.fnum << " " << (int)r.block << " " << (int)r.multiplier);
        // 49716 Hz is the chip's sample rate, and a multiplier of 0 means one half. The rows come
        // to about 438, 1044 and 152 Hz.
        const double expected = r.fnum * 49716.0 * pow(2.0, r.block - 1) / 262144.0 *
                                (r.multiplier ? r.multiplier : 0.5);
        const std::vector<double> s =
            one_second(program_image(85, -1, vrc7_sine(r.fnum, r.block, r.multiplier)));
        EXPECT_GT(tone_rms(s), 500.0);
        EXPECT_NEAR(tone_frequency(s, kRate), expected, expected * 0.005);
    }
}

// ---- every chip ---------------------------------------------------------------------

// Each chip's fixed sequence: several voices, envelopes and noise.
std::vector<uint8_t> busy_image(uint16_t mapper) {
    std::vector<Write> w;
    if (mapper == 19) {
        w = n163_tone(20000, 3, 9);
        w.push_back({0xF800, 0x80 | 0x60}); // channel 4: a 16-sample wave from nibble 6
        // Starting at nibble 6 of the square wave, the 16 samples are 10 high and 6 low. The 0
        // above the volume in the last byte does not change the channel count, which is taken from
        // channel 7.
        const uint8_t ch4[8] = {0x34, 0, 0x12, 0, (uint8_t)(256 - 16), 0, 6, 0x0C};
        for (uint8_t v : ch4) w.push_back({0x4800, v});
    } else if (mapper == 69) {
        // Register 7 = $30 turns on all three tones, with noise on the first channel alone. $10 in
        // register 9 hands the second channel's volume to the envelope set by registers 11 to 13.
        const uint8_t regs[][2] = {{0, 0x40}, {1, 0},     {2, 0x77}, {3, 1},    {4, 0x13},
                                   {5, 0},    {6, 7},     {7, 0x30}, {8, 15},   {9, 0x10},
                                   {10, 9},   {11, 0x80}, {12, 0},   {13, 0x0E}};
        add_port_writes(w, 0xC000, 0xE000, regs);
    } else {
        w = vrc7_sine(289, 4, 1);
        // Three more voices with built-in instruments 3, 5 and 11; each $2x value has the key-on
        // bit $10 and follows its voice's volume and low pitch bits.
        const uint8_t regs[][2] = {{0x31, 0x30}, {0x11, 0xAC}, {0x21, 0x19},
                                   {0x32, 0x53}, {0x12, 0x40}, {0x22, 0x3A},
                                   {0x35, 0xB2}, {0x15, 0x90}, {0x25, 0x1C}};
        add_port_writes(w, 0x9010, 0x9030, regs);
    }
    return program_image(mapper, -1, w);
}

// FNV-1a over the ring's sample bytes.
uint64_t ring_checksum(const std::vector<double> &samples) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (double v : samples) {
        // The doubles hold 16-bit samples exactly, so casting back loses nothing.
        const uint16_t s = (uint16_t)(int16_t)v;
        for (int b = 0; b < 2; b++) {
            // Takes the low byte first whatever the host's byte order, so the sum is the same on
            // every machine.
            h ^= (uint8_t)(s >> (8 * b));
            h *= 0x100000001B3ull;
        }
    }
    return h;
}

// The golden values hold under every compiler: the chips, the mix and the
// filters use integer steps, tables built at run time from the maths library
// and no fused multiply-adds.
TEST(ExpansionAudio, FixedSequencesGiveGoldenRings) {
    struct Golden {
        uint16_t mapper;
        uint64_t checksum;
    };
    const Golden goldens[] = {
        {19, 0x9b60052dd0c0c3a2ull}, {69, 0x523518e6c0d60e9bull}, {85, 0x07aac9dbaf6292e7ull}};
    for (const Golden &g : goldens) {
        SCOPED_TRACE(g.mapper);
        power_on(busy_image(g.mapper));
        // Nothing is skipped after power-on, so the start of the sound counts towards the checksum
        // too.
        const std::vector<double> s = play(30);
        // Makes a silent ring show up as such and not just as a wrong checksum.
        EXPECT_GT(tone_rms(s), 100.0);
        const uint64_t sum = ring_checksum(s);
        EXPECT_EQ(sum, g.checksum) << std::hex << "got 0x" << sum;
    }
}

TEST(ExpansionAudio, StateHashIsTheSameWithAudioOnAndOff) {
    for (uint16_t mapper : {19, 69, 85}) {
        SCOPED_TRACE(mapper);
        std::vector<uint64_t> hashes[2];
        for (int on = 0; on < 2; on++) {
            power_on(busy_image(mapper), on ? kRate : 0);
            for (int f = 0; f < 20; f++) {
                play(1);
                // Hashing after each frame lets a mismatch show the first frame where the two runs
                // part.
                hashes[on].push_back(hw_state_hash());
            }
        }
        EXPECT_EQ(hashes[0], hashes[1]);
    }
    // The last pass ran with audio on; this turns it off again for whatever test runs next.
    hw_audio_init(0);
}

} // namespace
