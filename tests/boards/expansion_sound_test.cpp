// The VRC6 and MMC5 sound on the whole console, heard through the sound ring
// at 48 kHz: tone frequencies, a golden sample checksum per chip, state
// hashes that do not depend on whether sound output is on, and a copy of the
// cartridge record taken mid-tone and put back.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "tests/boards/console_run.h"

using namespace boardtest;

namespace {

const int kRate = 48000;

struct Write {
    uint16_t address;
    uint8_t value;
};

void bus_writes(const std::vector<Write> &writes) {
    for (const Write &w : writes) hw_write(w.address, w.value);
}

std::vector<uint8_t> chip_image(uint16_t mapper) {
    return idle_image(mapper, 128, 128);
}

// The tone's frequency from one second of the ring, after a tenth of a
// second for the output stage to settle.
double measured_frequency(const std::vector<Write> &writes, uint16_t mapper) {
    EXPECT_TRUE(power_on(chip_image(mapper), kRate));
    drain_samples();
    bus_writes(writes);
    std::vector<int16_t> samples;
    for (int frame = 0; frame < 70; frame++) {
        run_frame();
        const std::vector<int16_t> more = drain_samples();
        samples.insert(samples.end(), more.begin(), more.end());
    }
    EXPECT_GE(samples.size(), (size_t)(kRate / 10 + kRate));
    if (samples.size() < (size_t)(kRate / 10 + kRate)) return 0;
    const std::vector<int16_t> second(samples.begin() + kRate / 10,
                                      samples.begin() + kRate / 10 + kRate);
    return rising_crossings(second);
}

TEST(ExpansionSound, ToneFrequencies) {
    const double cpu = 1789772.667;
    struct Case {
        const char *name;
        uint16_t mapper;
        std::vector<Write> writes;
        double expected;
    };
    const Case cases[] = {
        {"VRC6 pulse: CPU / (16 (P + 1))", 24, {{0x9000, 0x7F}, {0x9001, 0xDF}, {0x9002, 0x80}},
         cpu / (16 * 0xE0)},
        {"VRC6 sawtooth: CPU / (14 (P + 1))", 24, {{0xB000, 0x2A}, {0xB001, 0x7F}, {0xB002, 0x80}},
         cpu / (14 * 0x80)},
        {"VRC6 $9003 bit 1: the period >> 4", 24,
         {{0x9003, 0x02}, {0x9000, 0x7F}, {0x9001, 0xF0}, {0x9002, 0x8D}}, cpu / (16 * 0xE0)},
        {"VRC6 $9003 bit 2: the period >> 8", 24,
         {{0x9003, 0x04}, {0x9000, 0x7F}, {0x9001, 0xFF}, {0x9002, 0x8D}}, cpu / (16 * 0x0E)},
        {"VRC6b pulse 2 (A0 and A1 swapped)", 26, {{0xA000, 0x7F}, {0xA002, 0x9F}, {0xA001, 0x80}},
         cpu / (16 * 0xA0)},
        {"MMC5 pulse: CPU / (16 (P + 1))", 5,
         {{0x5015, 0x01}, {0x5000, 0xBF}, {0x5002, 0xFD}, {0x5003, 0x00}}, cpu / (16 * 0xFE)},
        {"MMC5 pulse 2", 5, {{0x5015, 0x02}, {0x5004, 0xBF}, {0x5006, 0x7F}, {0x5007, 0x01}},
         cpu / (16 * 0x180)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double f = measured_frequency(c.writes, c.mapper);
        EXPECT_NEAR(f, c.expected, c.expected * 0.005);
    }
    hw_audio_init(0);
}

// A fixed register sequence per chip over four frames.
struct Sequence {
    const char *name;
    uint16_t mapper;
    std::vector<Write> steps[4]; // written before each frame
};

const Sequence sequences[] = {
    {"VRC6",
     24,
     {{{0x9000, 0x5A}, {0x9001, 0x80}, {0x9002, 0x81}, {0xA000, 0x37}, {0xA001, 0x40},
       {0xA002, 0x82}, {0xB000, 0x0C}, {0xB001, 0x00}, {0xB002, 0x83}},
      {{0x9002, 0x01}, {0xB000, 0x2A}, {0xA000, 0xC3}},
      {{0x9003, 0x02}, {0x9002, 0x8F}, {0xB001, 0x60}},
      {{0x9003, 0x01}}}},
    {"MMC5",
     5,
     {{{0x5015, 0x03}, {0x5000, 0xBF}, {0x5002, 0xFD}, {0x5003, 0x00}, {0x5004, 0x86},
       {0x5006, 0x20}, {0x5007, 0x41}, {0x5011, 0x10}},
      {{0x5011, 0x40}, {0x5000, 0x58}, {0x5003, 0x08}},
      {{0x5015, 0x01}, {0x5011, 0x90}, {0x5004, 0x3C}, {0x5007, 0x18}},
      {{0x5015, 0x00}, {0x5011, 0x01}}}},
};

std::vector<int16_t> play(const Sequence &s, int rate, std::vector<uint64_t> *hashes) {
    EXPECT_TRUE(power_on(chip_image(s.mapper), rate));
    drain_samples();
    for (const std::vector<Write> &step : s.steps) {
        bus_writes(step);
        run_frame();
        if (hashes) hashes->push_back(hw_state_hash());
    }
    return drain_samples();
}

// The golden values hold under every compiler: the chips' levels, the mix and
// the filters use no library functions and no fused multiply-adds.
TEST(ExpansionSound, KnownSequencesGiveKnownSamples) {
    const uint64_t golden[2] = {0x86085e0592fd43bdull, 0x69cd68471fb83c40ull};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(sequences[i].name);
        const std::vector<int16_t> samples = play(sequences[i], kRate, nullptr);
        EXPECT_EQ(samples.size(), 3130u); // four frames from power-on (the first a short one)
        const uint64_t sum = samples_checksum(samples);
        EXPECT_EQ(sum, golden[i]) << std::hex << "got 0x" << sum;
    }
    hw_audio_init(0);
}

TEST(ExpansionSound, StateHashesDoNotDependOnSoundOutput) {
    for (const Sequence &s : sequences) {
        SCOPED_TRACE(s.name);
        std::vector<uint64_t> with_sound, without;
        play(s, kRate, &with_sound);
        play(s, 0, &without);
        EXPECT_EQ(with_sound, without);
    }
    hw_audio_init(0);
}

// What the "CART" state section does: the whole record copied out with its
// buffer pointers zeroed, then copied back over a changed record with the
// live pointers restored. The tone goes on as if nothing happened.
TEST(ExpansionSound, ACartCopyPutBackMidToneContinuesTheTone) {
    for (const Sequence &s : sequences) {
        SCOPED_TRACE(s.name);
        std::vector<int16_t> runs[2];
        for (int copy = 0; copy < 2; copy++) {
            ASSERT_TRUE(power_on(chip_image(s.mapper), kRate));
            bus_writes(s.steps[0]);
            run_frame();
            run_frame();
            drain_samples();
            if (copy) {
                static CartState saved;
                memcpy(&saved, &cart, sizeof saved);
                saved.prg = nullptr;
                saved.chr = nullptr;
                uint8_t *prg = cart.prg, *chr = cart.chr;
                memset(&cart.regs, 0x5A, sizeof cart.regs);
                memcpy(&cart, &saved, sizeof cart);
                cart.prg = prg;
                cart.chr = chr;
            }
            for (int frame = 0; frame < 3; frame++) run_frame();
            runs[copy] = drain_samples();
        }
        ASSERT_GT(runs[0].size(), 2000u);
        EXPECT_EQ(runs[0], runs[1]);
        EXPECT_NE(samples_checksum(runs[0]), samples_checksum(std::vector<int16_t>(runs[0].size())));
    }
    hw_audio_init(0);
}

} // namespace
