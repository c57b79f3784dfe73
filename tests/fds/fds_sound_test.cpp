// The disk sound: pitch and modulator rates measured from the machine's
// own output, the level and the low-pass, the channel's edge cases, and the
// determinism of what it plays.
#include <gtest/gtest.h>
#include <math.h>

#include "console/apu.h"
#include "tests/fds/fds_support.h"

using namespace fds_test;

namespace {

constexpr double NTSC_CLOCK = 1789772.6666666667;

void wave_square(void) {
    fds_write_reg(0x4089, 0x80); // the table open for writing
    for (int i = 0; i < 64; i++) fds_write_reg((uint16_t)(0x4040 + i), i < 32 ? 63 : 0);
    fds_write_reg(0x4089, 0x00); // closed, master volume 0
}

void tone(uint16_t pitch) {
    fds_write_reg(0x4080, 0x80 | 32); // volume envelope off, gain 32
    fds_write_reg(0x4087, 0x80);      // no modulation
    fds_write_reg(0x4082, (uint8_t)pitch);
    fds_write_reg(0x4083, (uint8_t)(pitch >> 8));
}

// Rising crossings of the mean in `seconds` of 48 kHz output.
int rising_edges(double seconds) {
    std::vector<int16_t> samples;
    int16_t block[4096];
    const int frames = (int)(seconds * 60.0988);
    for (int f = 0; f < frames; f++) {
        run_frame();
        for (int n; (n = hw_audio_read(block, 4096)) > 0;) samples.insert(samples.end(), block, block + n);
    }
    // The first tenth of a second lets the output stage settle.
    const size_t start = 4800;
    double mean = 0;
    for (size_t i = start; i < samples.size(); i++) mean += samples[i];
    mean /= (double)(samples.size() - start);
    int edges = 0;
    for (size_t i = start + 1; i < samples.size(); i++)
        if (samples[i - 1] < mean && samples[i] >= mean) edges++;
    return (int)(edges * (double)samples.size() / (double)(samples.size() - start) + 0.5);
}

TEST(FdsSound, TheWavePlaysAtTheClockTimesThePitchOver2To22) {
    for (uint16_t pitch : {1000, 2000, 3500}) {
        ASSERT_TRUE(load_looping(one_file_side({1}), config()));
        hw_audio_init(48000);
        wave_square();
        tone(pitch);
        const double seconds = 1.0;
        const double expected = NTSC_CLOCK * pitch / 4194304.0 * (int)(seconds * 60.0988) / 60.0988;
        EXPECT_NEAR(rising_edges(seconds), expected, expected * 0.005) << pitch;
        hw_audio_init(0);
    }
}

TEST(FdsSound, TheModulatorStepsAtTheClockTimesItsFrequencyOver65536) {
    ASSERT_TRUE(load_looping(one_file_side({1}), config()));
    tone(1000);
    fds_write_reg(0x4086, 0xE8);
    fds_write_reg(0x4087, 0x03); // frequency 1000, running
    for (int f = 0; f < 10; f++) {
        const uint64_t before = hw_cycles();
        const size_t seen = events_of(EV_FDS_AUDIO).size();
        run_frame();
        const std::vector<CycEvent> audio = events_of(EV_FDS_AUDIO);
        ASSERT_EQ(audio.size(), seen + 1);
        const double expected = (double)(hw_cycles() - before) * 1000 / 65536.0;
        EXPECT_NEAR((uint16_t)audio.back().a, expected, 1.0) << f;
        EXPECT_GT(audio.back().b, 0u);
    }
}

TEST(FdsSound, TheLevelAndTheLowPass) {
    for (int profile : {0, 2}) {
        ASSERT_TRUE(load_blank(one_file_side({1}), config(profile)));
        fds_write_reg(0x4089, 0x80);
        for (int i = 0; i < 64; i++) fds_write_reg((uint16_t)(0x4040 + i), 63);
        fds_write_reg(0x4089, 0x03); // master volume 3
        fds_write_reg(0x4080, 0x80 | 40);
        tone(0);
        fds_write_reg(0x4080, 0x80 | 40); // gain 40 sounds as 32
        for (int i = 0; i < 20000; i++) fds_cpu_clock();
        EXPECT_EQ(drive().sound.level, 24);
        if (profile == 0)
            EXPECT_DOUBLE_EQ(fds_sound_sample(), 0.096);
        else
            EXPECT_NEAR(fds_sound_sample(), 24 * 0.00566918, 1e-6);
    }
}

TEST(FdsSound, EdgeCasesOfTheChannel) {
    // Master envelope speed 0: the envelopes never move.
    ASSERT_TRUE(load_blank(one_file_side({1}), config()));
    fds_write_reg(0x408A, 0);
    fds_write_reg(0x4080, 0x40 | 0); // volume envelope on, increasing, speed 0
    for (int i = 0; i < 5000; i++) fds_cpu_clock();
    EXPECT_EQ(drive().sound.vol_gain, 0);
    fds_write_reg(0x408A, 1);
    fds_write_reg(0x4080, 0x40 | 0); // timer (0 + 1) * 1 * 8
    for (int i = 0; i < 8 * 3; i++) fds_cpu_clock();
    EXPECT_EQ(drive().sound.vol_gain, 3);

    // Halt: mode A puts the wave back to 0 at the next cycle, mode B only at
    // the $4083 write, after which the clock leaves the position alone.
    for (int profile : {0, 1}) {
        ASSERT_TRUE(load_blank(one_file_side({1}), config(profile)));
        tone(4000);
        for (int i = 0; i < 200; i++) fds_cpu_clock();
        ASSERT_GT(drive().sound.wave_pos, 0);
        drive().sound.halt = 1; // halt without the write
        const uint8_t position = drive().sound.wave_pos;
        fds_cpu_clock();
        EXPECT_EQ(drive().sound.wave_pos, profile == 0 ? 0 : position) << profile;
        fds_write_reg(0x4083, 0x80 | 0x0F);
        EXPECT_EQ(drive().sound.wave_pos, 0) << profile;
    }

    // A $4088 write while the modulator runs is ignored.
    ASSERT_TRUE(load_blank(one_file_side({1}), config()));
    fds_write_reg(0x4087, 0x00);
    fds_write_reg(0x4088, 0x05);
    EXPECT_EQ(drive().sound.mod_table[0], 0);
    fds_write_reg(0x4087, 0x80);
    fds_write_reg(0x4088, 0x05);
    EXPECT_EQ(drive().sound.mod_table[0], 5);
    EXPECT_EQ(drive().sound.mod_table[1], 5);
    EXPECT_EQ(drive().sound.mod_pos, 2);

    // Pitch 0 and a negative modulator output: the wave does not move.
    ASSERT_TRUE(load_blank(one_file_side({1}), config()));
    fds_write_reg(0x4084, 0x80 | 63); // modulation gain 63
    fds_write_reg(0x4085, 0x40);      // counter -64
    tone(0);
    fds_write_reg(0x4087, 0x80);
    drive().sound.mod_output = -5;
    for (int i = 0; i < 1000; i++) fds_cpu_clock();
    EXPECT_EQ(drive().sound.wave_pos, 0);
    EXPECT_EQ(drive().sound.wave_acc, 0);
}

// Plays a fixed register sequence for 30 frames; the output's FNV-1a 32 and
// the frames' state hashes.
uint32_t play_sequence(bool audio, std::vector<uint64_t> *hashes) {
    EXPECT_TRUE(load_looping(one_file_side({1}), config(2)));
    hw_audio_init(audio ? 48000 : 0);
    fds_write_reg(0x4089, 0x80);
    for (int i = 0; i < 64; i++) fds_write_reg((uint16_t)(0x4040 + i), (uint8_t)((i * 11) & 63));
    fds_write_reg(0x4089, 0x02);
    fds_write_reg(0x4080, 0x00 | 20); // envelope down
    fds_write_reg(0x4082, 0x34);
    fds_write_reg(0x4083, 0x02);
    fds_write_reg(0x4087, 0x80);
    for (int i = 0; i < 32; i++) fds_write_reg(0x4088, (uint8_t)(i % 8));
    fds_write_reg(0x4084, 0x80 | 12);
    fds_write_reg(0x4086, 0x40);
    fds_write_reg(0x4087, 0x00);
    uint32_t h = 0x811C9DC5u;
    int16_t block[4096];
    for (int f = 0; f < 30; f++) {
        if (f == 12) fds_write_reg(0x4080, 0xC0 | 3); // envelope up
        run_frame();
        hashes->push_back(hw_state_hash());
        for (int n; (n = hw_audio_read(block, 4096)) > 0;)
            for (int i = 0; i < n; i++) {
                h = (h ^ (uint8_t)block[i]) * 16777619u;
                h = (h ^ (uint8_t)((uint16_t)block[i] >> 8)) * 16777619u;
            }
    }
    hw_audio_init(0);
    return h;
}

TEST(FdsSound, WhatItPlaysIsFixedAndTheStateIgnoresTheAudio) {
    std::vector<uint64_t> with_audio, without;
    const uint32_t ring = play_sequence(true, &with_audio);
    play_sequence(false, &without);
    EXPECT_EQ(with_audio, without);
    // The golden checksum of the 48 kHz output (the same under g++ and clang).
    EXPECT_EQ(ring, 0xA52F4B95u) << std::hex << ring;
}

TEST(FdsSound, ACopyOfTheCartridgeReplaysTheSameLevels) {
    ASSERT_TRUE(load_blank(one_file_side({1}), config(2)));
    wave_square();
    fds_write_reg(0x4089, 0x01);
    tone(700);
    fds_write_reg(0x4084, 0x80 | 20);
    fds_write_reg(0x4086, 0x90);
    fds_write_reg(0x4087, 0x00);
    for (int i = 0; i < 12345; i++) fds_cpu_clock();
    const CartState copy = cart;
    std::vector<double> first, second;
    for (int i = 0; i < 4000; i++) {
        fds_cpu_clock();
        first.push_back(fds_sound_sample());
    }
    for (int i = 0; i < 777; i++) fds_cpu_clock();
    cart = copy;
    for (int i = 0; i < 4000; i++) {
        fds_cpu_clock();
        second.push_back(fds_sound_sample());
    }
    EXPECT_EQ(first, second);
    uint8_t blob[FDS_SOUND_BLOB_BYTES];
    EXPECT_EQ(fds_sound_state_bytes(blob, sizeof blob), 171u);
    EXPECT_EQ(blob[4] | blob[5] << 8, 700);
    EXPECT_EQ(blob[107], 63);
    EXPECT_EQ(blob[107 + 40], 0);
    EXPECT_EQ(fds_sound_state_bytes(blob, 170), 0u);
}

} // namespace
