// The sound output: a known register sequence gives known samples, sound
// output never changes the emulated state, the ring's reader, the dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/apu.h"
#include "console/apu_state.h"
#include "console/machine.h"
#include "fake_machine.h"

namespace {

const uint64_t frame_cycles = 29781;

// Two frames of music: both pulses with sweep and envelope, the triangle,
// noise in both modes, a DMC sample, and $4017 writes with immediate clocks.
void play_sequence(void) {
    for (int i = 0; i < 64; i++) fake::memory[0xC000 + i] = (uint8_t)(i * 37 + 11);
    static const uint16_t regs[][2] = {
        {0x4015, 0x1F}, {0x4000, 0x9A}, {0x4001, 0xA9}, {0x4002, 0x80}, {0x4003, 0x21},
        {0x4004, 0x5F}, {0x4005, 0x00}, {0x4006, 0x40}, {0x4007, 0x02}, {0x4008, 0x81},
        {0x400A, 0x60}, {0x400B, 0x01}, {0x400C, 0x04}, {0x400E, 0x05}, {0x400F, 0x30},
        {0x4010, 0x4C}, {0x4011, 0x20}, {0x4012, 0x00}, {0x4013, 0x03}, {0x4015, 0x1F},
    };
    for (const auto &r : regs) fake::write(r[0], (uint8_t)r[1]);
    fake::run(frame_cycles / 2);
    fake::write(0x4017, 0x80);
    fake::write(0x400E, 0x83);
    fake::write(0x4003, 0x49);
    fake::run(frame_cycles / 2);
    fake::write(0x4017, 0x00);
    fake::write(0x4001, 0x8B);
    fake::write(0x4000, 0x3F);
    fake::run(frame_cycles);
}

// FNV-1a over the bytes (the samples' in little-endian order).
uint64_t fnv_bytes(uint64_t h, const void *data, size_t size) {
    const uint8_t *bytes = (const uint8_t *)data;
    for (size_t i = 0; i < size; i++) {
        h ^= bytes[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

uint64_t ring_checksum(int *count) {
    int16_t buffer[4096];
    uint64_t h = 0xCBF29CE484222325ull;
    *count = 0;
    int n;
    while ((n = apu_audio_read(buffer, 4096)) > 0) {
        h = fnv_bytes(h, buffer, (size_t)n * sizeof buffer[0]);
        *count += n;
    }
    return h;
}

// The golden values hold under every compiler: the mix and the filters use
// no library functions and no fused multiply-adds.
TEST(Audio, KnownSequenceGivesKnownSamples) {
    struct Stage {
        int stage;
        uint64_t checksum;
    } stages[] = {{1, 0x7700d5b9b8475527ull}, {2, 0x78a803ff4c3b9687ull}};
    for (const Stage &s : stages) {
        fake::power_on();
        apu_set_audio_stage(s.stage);
        apu_audio_init(true, 48000);
        int16_t drain[4096];
        while (apu_audio_read(drain, 4096) > 0) {
        }
        play_sequence();
        int count = 0;
        const uint64_t sum = ring_checksum(&count);
        EXPECT_EQ(count, 1605) << "stage " << s.stage; // two frames at 48 kHz
        EXPECT_EQ(sum, s.checksum) << "stage " << s.stage << std::hex << " got 0x" << sum;
        apu_audio_init(false, 0);
    }
}

// What a run of random events gave: the checksums of its samples and of the
// sound processor's state records read between the events.
struct RandomRun {
    size_t samples = 0;
    uint64_t sample_sum = 0xCBF29CE484222325ull;
    uint64_t state_sum = 0xCBF29CE484222325ull;
};

enum RunMode { OWED, ONE_BY_ONE, CHIP };

// 1500 events at random times (a few cycles apart or thousands): writes to
// every channel register, silent channels (periods 0 and 1, length counters
// out) as well as sounding ones, ring drains, state reads, a state loaded
// back, the output stage switched, and on a board with a sound chip its
// level changed. ONE_BY_ONE reads the channel outputs after every cycle, so
// each step's sample is made alone.
RandomRun random_run(RunMode mode) {
    for (int i = 0; i < 256; i++) fake::memory[0xC000 + i] = (uint8_t)(i * 73 + 29);
    RandomRun r;
    fake::sound_chip = mode == CHIP;
    fake::power_on();
    apu_set_audio_stage(1);
    apu_audio_init(true, 44100);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int16_t block[4096];
    auto drain = [&] {
        int n;
        while ((n = apu_audio_read(block, 4096)) > 0) {
            r.sample_sum = fnv_bytes(r.sample_sum, block, (size_t)n * sizeof block[0]);
            r.samples += (size_t)n;
        }
    };
    std::vector<uint8_t> saved;
    for (int event = 0; event < 1500; event++) {
        const uint32_t what = next(30);
        if (what < 0x18 && what != 0x14 && what != 0x16) {
            uint8_t value = (uint8_t)next(256);
            if (what == 0x15) value |= 0x0F;
            if (what == 0x13) value &= 0x03;
            fake::write((uint16_t)(0x4000 + what), value);
        } else if (what == 0x14) {
            drain();
        } else if (what == 0x16 || what == 0x18) {
            uint32_t size = 0;
            const uint8_t *blob = (const uint8_t *)apu_state_blob(&size);
            r.state_sum = fnv_bytes(r.state_sum, blob, size);
            saved.assign(blob, blob + size);
        } else if (what == 0x19 && !saved.empty()) {
            apu_state_load(saved.data(), (uint32_t)saved.size());
        } else if (what == 0x1A) {
            apu_set_audio_stage(1 + (int)next(2));
        } else {
            // Only the chip's own level: the other modes keep it 0.
            const double level = (double)next(1000) / 4096.0;
            if (mode == CHIP) fake::expansion_audio = level;
        }
        const uint32_t cycles = next(3) == 0 ? next(40) : next(2500);
        if (mode == ONE_BY_ONE) {
            uint8_t out[5];
            for (uint32_t c = 0; c < cycles; c++) {
                fake::run(1);
                apu_channel_outputs(out);
            }
        } else {
            fake::run(cycles);
        }
    }
    drain();
    apu_audio_init(false, 0);
    apu_set_audio_stage(0);
    fake::sound_chip = false;
    fake::expansion_audio = 0.0;
    return r;
}

// The sample steps run late, in one go between the changes, from the
// channel state they had. The golden values are those of the sound output
// that mixed every step as it ran, and hold under every compiler; a board's
// sound chip has its level of each step kept.
TEST(Audio, OwedStepsGiveTheSamplesOfSingleSteps) {
    const struct {
        RunMode mode;
        uint64_t samples, states;
    } runs[] = {
        {OWED, 0x58df1088ea0d8b76ull, 0xd05e68861fb9ad30ull},
        {ONE_BY_ONE, 0x58df1088ea0d8b76ull, 0xd05e68861fb9ad30ull},
        {CHIP, 0xa0ce8a3972d1e1e9ull, 0xd05e68861fb9ad30ull},
    };
    for (const auto &g : runs) {
        SCOPED_TRACE(g.mode);
        const RandomRun r = random_run(g.mode);
        EXPECT_GT(r.samples, 20000u);
        EXPECT_EQ(r.sample_sum, g.samples) << std::hex << "got 0x" << r.sample_sum;
        EXPECT_EQ(r.state_sum, g.states) << std::hex << "got 0x" << r.state_sum;
    }
}

TEST(Audio, SoundOutputNeverChangesTheState) {
    std::vector<uint64_t> hashes[2];
    for (int on = 0; on < 2; on++) {
        fake::power_on();
        apu_audio_init(on != 0, 44100);
        for (int frame = 0; frame < 6; frame++) {
            if (frame % 3 == 0)
                play_sequence();
            else
                fake::run(frame_cycles);
            hashes[on].push_back(apu_state_hash(0x1234));
        }
        apu_audio_init(false, 0);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

TEST(Audio, FullRingKeepsTheNewestSamples) {
    fake::power_on();
    apu_audio_init(true, 48000);
    int16_t drain[4096];
    while (apu_audio_read(drain, 4096) > 0) {
    }
    fake::write(0x4011, 0x7F); // a DC step, so samples are not all zero
    fake::run(40000 * 38);     // about 40,000 samples
    int total = 0, n;
    while ((n = apu_audio_read(drain, 4096)) > 0) total += n;
    EXPECT_EQ(total, 32767);
    EXPECT_EQ(apu_audio_read(drain, 4096), 0);
    EXPECT_EQ(apu_audio_read(nullptr, 10), 0);
    apu_audio_init(false, 0);
}

TEST(Audio, StageResolution) {
    fake::power_on();
    fake::has_expansion_audio = false;
    apu_set_audio_stage(0);
    EXPECT_EQ(apu_audio_stage(), 1);
    fake::has_expansion_audio = true;
    EXPECT_EQ(apu_audio_stage(), 2);
    apu_set_audio_stage(1);
    EXPECT_EQ(apu_audio_stage(), 1);
    apu_set_audio_stage(7); // refused
    EXPECT_EQ(apu_audio_stage(), 1);
    apu_set_audio_stage(0);
    fake::has_expansion_audio = false;
}

TEST(ApuState, DumpAndBlob) {
    fake::power_on();
    fake::run(300);
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    apu_dump_state(out);
    fclose(out);
    const std::string dump(text, size);
    free(text);
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 49);
    EXPECT_EQ(dump.rfind("apu.put ", 0), 0u);
    // Multi-byte fields print in record (little-endian) order.
    char counter[32];
    snprintf(counter, sizeof counter, "apu.counter %02X%02X\n", apu.counter & 0xFF,
             apu.counter >> 8);
    EXPECT_NE(dump.find(counter), std::string::npos);
    EXPECT_NE(dump.find("apu.dmc_timer "), std::string::npos);
    EXPECT_NE(dump.find("\napu.buttons 0000\n"), std::string::npos);

    uint32_t blob_size = 0;
    const void *blob = apu_state_blob(&blob_size);
    EXPECT_EQ(blob_size, 132u);
    uint8_t saved[132];
    memcpy(saved, blob, sizeof saved);
    const uint64_t h = apu_state_hash(7);
    fake::run(1000);
    EXPECT_NE(apu_state_hash(7), h);
    EXPECT_FALSE(apu_state_load(saved, 131));
    EXPECT_TRUE(apu_state_load(saved, 132));
    EXPECT_EQ(apu_state_hash(7), h);
}

} // namespace
