// The launcher preview on a small ROM of its own (tests/title/fixture) that
// walks the RAM bytes the preview watches through the title and demo states
// and plays a tone on the title, under a build identity that supports it:
// the states and the picture, a key that hides the demo, the frame cap and
// the clock's resync, the sound device, the host values it gives back, a
// ROM it refuses, the scaled tone on SDL's disk audio driver, and the host's
// own run after a preview.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include <SDL.h>

#include "console/cart.h"
#include "console/event_ring.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/main_run.h"
#include "title/title_layer.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"
#include "title/launcher_preview.h"

namespace {

uint64_t fake_now;

uint64_t fake_clock(void) {
    return fake_now;
}

// The preview's frame period in counter ticks, as it computes it.
uint64_t period(void) {
    return (uint64_t)(hw_frame_period() * (double)SDL_GetPerformanceFrequency());
}

const RunCycleTotals host_totals = {11, 2, 33, 44, 55, 66};

class Preview : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fake_now = 1000000;
        preview_set_clock(fake_clock);
        // The host's values the preview borrows.
        run_set_native(false);
        event_ring_frame = 1234;
        run_set_cycle_totals(&host_totals);
    }
    void TearDown() override {
        preview_set_rom(nullptr);
        preview_set_clock(nullptr);
        SDL_Quit();
    }
    void expect_host_values(const char *when) {
        EXPECT_FALSE(run_native_enabled()) << when;
        EXPECT_EQ(event_ring_frame, 1234u) << when;
        EXPECT_EQ(memcmp(run_cycle_totals(), &host_totals, sizeof host_totals), 0) << when;
    }
    // One launcher frame a period later: one emulated frame.
    const uint32_t *step(int sound = 1, int volume = 100, int idle = 1) {
        fake_now += period();
        return preview_frame(sound, volume, idle);
    }
    PreviewStatus status() {
        PreviewStatus s;
        preview_status(&s);
        return s;
    }
    uint8_t ram(uint16_t address) { return hw_cpu_ram()[address]; }
};

TEST_F(Preview, TitleAndDemoStatesAndThePicture) {
    preview_set_rom(QUARLE_PREVIEW_ROM);
    EXPECT_EQ(preview_frame(1, 100, 1), nullptr);
    ASSERT_TRUE(status().active);
    EXPECT_TRUE(status().tried);
    bool heard = false;
    int demos_seen = 0;
    int frames_in[4] = {0}, shown_in[4] = {0};
    bool was_demo = false;
    for (int i = 0; i < 450; i++) {
        // Keys while the second demo begins hide its picture until the
        // demo is left and entered again.
        const bool key = demos_seen == 1 && !was_demo;
        const uint32_t *picture = step(1, 100, key ? 0 : 1);
        const PreviewStatus s = status();
        const bool demo = ram(0x30) != 0 && (ram(0x50) == 6 || (was_demo && ram(0x50) == 7));
        EXPECT_EQ(s.demo, demo) << "frame " << i << " screen " << (int)ram(0x50);
        if (demo && !was_demo) demos_seen++;
        if (demo && demos_seen <= 3) frames_in[demos_seen]++;
        if (picture) {
            EXPECT_TRUE(demo);
            EXPECT_EQ(picture, hw_frame_rgb());
            // The fixture's light-blue backdrop.
            EXPECT_EQ(picture[120 * 256 + 128] & 0xFFFFFF, hw_frame_rgb()[0] & 0xFFFFFF);
            if (demos_seen <= 3) shown_in[demos_seen]++;
        }
        if (ram(0x50) == 1 && s.audio_device && SDL_GetQueuedAudioSize(s.audio_device) > 0)
            heard = true;
        was_demo = demo;
    }
    EXPECT_GE(demos_seen, 3);
    EXPECT_EQ(frames_in[1], 64);
    EXPECT_EQ(shown_in[1], 64);
    EXPECT_EQ(frames_in[2], 64);
    EXPECT_EQ(shown_in[2], 0) << "the second demo stays hidden";
    EXPECT_GT(frames_in[3], 0);
    EXPECT_EQ(shown_in[3], frames_in[3]);
    EXPECT_TRUE(heard);
    // Not idle (a dialog, a navigation key) also hides a demo being shown.
    while (!status().demo) step();
    EXPECT_NE(step(), nullptr);
    EXPECT_EQ(step(1, 100, 0), nullptr);
    EXPECT_EQ(step(), nullptr);
}

TEST_F(Preview, FourFramesAtMostThenTheClockResyncs) {
    preview_set_rom(QUARLE_PREVIEW_ROM);
    preview_frame(1, 100, 1); // power-on and its first frame
    const uint32_t start = event_ring_frame;
    // Four periods behind, with a fifth frame due: four frames, the fifth
    // on the next call.
    fake_now += 5 * period();
    preview_frame(1, 100, 1);
    EXPECT_EQ(event_ring_frame - start, 4u);
    preview_frame(1, 100, 1);
    EXPECT_EQ(event_ring_frame - start, 5u);
    // Nothing new is due: no frame.
    preview_frame(1, 100, 1);
    EXPECT_EQ(event_ring_frame - start, 5u);
    // Far behind (a stalled launcher): one frame, and the clock starts again.
    fake_now += 50 * period();
    preview_frame(1, 100, 1);
    EXPECT_EQ(event_ring_frame - start, 6u);
    step();
    EXPECT_EQ(event_ring_frame - start, 7u);
}

TEST_F(Preview, SoundOffClosesTheDeviceAndOnReopensIt) {
    preview_set_rom(QUARLE_PREVIEW_ROM);
    step();
    EXPECT_NE(status().audio_device, 0u);
    step(0, 100);
    EXPECT_EQ(status().audio_device, 0u);
    step(1, 0);
    EXPECT_EQ(status().audio_device, 0u) << "volume 0 is no sound";
    step(1, 60);
    EXPECT_NE(status().audio_device, 0u);
    EXPECT_FALSE(status().audio_failed);
}

TEST_F(Preview, StopGivesTheHostItsValuesBack) {
    preview_set_rom(QUARLE_PREVIEW_ROM);
    for (int i = 0; i < 10; i++) step();
    EXPECT_TRUE(run_native_enabled()) << "the preview runs compiled code where there is some";
    EXPECT_NE(event_ring_frame, 1234u);
    preview_stop();
    expect_host_values("after a stop");
    EXPECT_EQ(status().audio_device, 0u);
    // Stopped stays stopped until a reset or another ROM.
    EXPECT_EQ(step(), nullptr);
    expect_host_values("after a frame while stopped");
    preview_reset(0, 0);
    step();
    EXPECT_TRUE(status().active);
    EXPECT_EQ(ram(0x30), 0) << "from power-on again";
    preview_set_rom(QUARLE_PREVIEW_ROM);
    expect_host_values("after a new ROM");
    EXPECT_FALSE(status().tried);
}

TEST_F(Preview, ARomItDoesNotSupportShowsAndPlaysNothing) {
    for (const char *rom : {QUARLE_DEMO_ROM, "/nonexistent/game.nes"}) {
        preview_set_rom(rom);
        for (int i = 0; i < 5; i++) EXPECT_EQ(step(), nullptr) << rom;
        const PreviewStatus s = status();
        EXPECT_TRUE(s.tried) << rom;
        EXPECT_FALSE(s.active) << rom;
        EXPECT_EQ(s.audio_device, 0u) << rom;
        expect_host_values(rom);
    }
    preview_set_rom(nullptr);
    EXPECT_EQ(step(), nullptr);
    EXPECT_FALSE(status().tried);
}

// The console's samples of the title's frames from power-on, as the
// preview takes them.
std::vector<int16_t> title_samples(int frames, int volume) {
    std::vector<uint8_t> rom = read_file(QUARLE_PREVIEW_ROM);
    EXPECT_TRUE(cart_load_ines(rom.data(), (uint32_t)rom.size()));
    hw_set_audio_stage(1);
    hw_set_region(0);
    hw_power_on(0);
    run_power_on();
    hw_audio_init(48000);
    std::vector<int16_t> out;
    for (int f = 0; f < frames; f++) {
        run_frame();
        int16_t block[2048];
        const int count = hw_audio_read(block, 2048);
        if (hw_cpu_ram()[0x30] == 0 || hw_cpu_ram()[0x50] != 1) continue;
        for (int i = 0; i < count; i++) out.push_back((int16_t)(block[i] * volume / 100));
    }
    hw_audio_init(0);
    return out;
}

std::vector<int16_t> sound_only(const std::vector<int16_t> &samples) {
    std::vector<int16_t> out;
    for (int16_t sample : samples)
        if (sample != 0) out.push_back(sample);
    return out;
}

TEST_F(Preview, TheDiskDeviceHoldsTheScaledTone) {
    ScratchDir dir;
    const std::string raw = dir.file("device.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    preview_set_rom(QUARLE_PREVIEW_ROM);
    // The first frames of the title at volume 40: the first two always fit
    // the queue.
    for (int i = 0; i < 10; i++) step(1, 40);
    const uint32_t device = status().audio_device;
    ASSERT_NE(device, 0u);
    for (int wait = 0; wait < 300 && SDL_GetQueuedAudioSize(device) > 0; wait++) SDL_Delay(10);
    SDL_Delay(100);
    preview_stop();

    // The device plays silence wherever its queue ran dry (between the
    // frames' blocks, around them): what is not silence is the tone.
    const std::vector<uint8_t> bytes = read_file(raw);
    std::vector<int16_t> written(bytes.size() / 2);
    memcpy(written.data(), bytes.data(), written.size() * 2);
    const std::vector<int16_t> played = sound_only(written);
    const std::vector<int16_t> expected = sound_only(title_samples(10, 40));
    const std::vector<int16_t> full = sound_only(title_samples(10, 100));
    ASSERT_GT(played.size(), 1500u) << bytes.size() << " bytes written";
    ASSERT_GT(expected.size(), 1500u);
    int loudest = 0, loudest_full = 0;
    for (size_t i = 0; i < 1500; i++) {
        ASSERT_EQ(played[i], expected[i]) << "sample " << i;
        loudest = std::max(loudest, abs(played[i]));
        loudest_full = std::max(loudest_full, abs(full[i]));
    }
    // Scaled: the loudest sample is 40 % of the console's.
    EXPECT_GT(loudest_full, 1000);
    EXPECT_EQ(loudest, loudest_full * 40 / 100);
}

// After a preview the host loads the cartridge and powers it on again:
// its run is the same, frame by frame, as without a preview.
TEST_F(Preview, TheHostsRunAfterAPreviewIsTheSame) {
    ScratchDir dir;
    auto host_run = [&](const std::string &hashes) {
        std::vector<std::string> args = {"QuarleNativeHost", QUARLE_PREVIEW_ROM, "--headless",
                                         "--frames", "150", "--interp-only", "--hash-out", hashes};
        std::vector<char *> argv;
        for (std::string &arg : args) argv.push_back(arg.data());
        return main_run((int)argv.size(), argv.data());
    };
    ASSERT_EQ(host_run(dir.file("without.txt")), 0);
    preview_set_rom(QUARLE_PREVIEW_ROM);
    for (int i = 0; i < 100; i++) step();
    preview_stop();
    ASSERT_EQ(host_run(dir.file("after.txt")), 0);
    const std::string without = read_text(dir.file("without.txt"));
    EXPECT_EQ(lines_of(without).size(), 150u);
    EXPECT_EQ(read_text(dir.file("after.txt")), without);
}

} // namespace
