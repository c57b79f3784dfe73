// The background track: decoding through libsndfile into 48000 Hz mono, the
// candidates tried at game start, the phase rules over the game's RAM and
// the mix into the console's samples. The music files are made by the test
// with libsndfile.
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <functional>

#include "host/game_extension.h"
#include "tests/host/output_text.h"
#include "tests/title/title_machine.h"
#include "title/music.h"

namespace {

// Writes a 16-bit WAV of `frames` frames; sample(frame, channel) gives the
// values.
void write_wav(const std::string &path, int rate, int channels, long frames,
               const std::function<int16_t(long, int)> &sample) {
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion leaves just this helper: the test is marked failed but its body runs on
    // with no file written.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<int16_t> block;
    // Samples are interleaved frame by frame, as sf_writef_short expects. With zero frames the
    // callback is not called, so an empty function may be passed.
    for (long f = 0; f < frames; f++)
        for (int c = 0; c < channels; c++) block.push_back(sample(f, c));
    if (frames > 0) {
        EXPECT_EQ(sf_writef_short(file, block.data(), frames), frames);
    }
    // Closing completes the header on disk, so the file can be read back or patched once this
    // helper returns.
    sf_close(file);
}

// A mono WAV whose header claims `frames` frames of silence, the data left
// as a hole in a sparse file.
void write_sparse_wav(const std::string &path, int rate, uint32_t frames) {
    // One real frame gives a genuine header to patch: 44 bytes of header and 2 of sample make the
    // 46 checked below.
    write_wav(path, rate, 1, 1, [](long, int) { return (int16_t)0; });
    std::vector<unsigned char> bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 46u);
    // The RIFF size counts everything after its own first 8 bytes: the other 36 header bytes plus
    // the data. For 33554433 frames, data is 67108866 and riff 67108902, both well inside 32 bits.
    const uint32_t data = frames * 2, riff = 36 + data;
    // The sizes sit at offsets 4 and 40 in little-endian order, so copying the integers as they
    // are relies on a little-endian machine.
    memcpy(&bytes[4], &riff, 4);
    memcpy(&bytes[40], &data, 4);
    // Drops the one real sample, so that the data starts exactly where the file is extended.
    bytes.resize(44);
    write_bytes(path, bytes);
    // Growing a file with truncate makes the new part read as zeros without writing it, which
    // keeps tracks of tens of megabytes cheap to make.
    ASSERT_EQ(truncate(path.c_str(), 44 + (off_t)data), 0);
}

std::vector<int16_t> decode(const std::string &path, uint32_t *code) {
    std::vector<int16_t> out;
    *code = music_track_decode(path.c_str(), &out);
    return out;
}

class Music : public InTempFolder {};

TEST_F(Music, OneSecondOf441kHzStereoIs48000Samples) {
    write_wav(path("a.wav"), 44100, 2, 44100,
              [](long f, int c) { return (int16_t)(c ? f % 30000 : -(f % 30000)); });
    uint32_t code = 1;
    const std::vector<int16_t> track = decode(path("a.wav"), &code);
    EXPECT_EQ(code, (uint32_t)MUSIC_OK);
    EXPECT_EQ(track.size(), 48000u);
    for (int16_t s : track) ASSERT_EQ(s, 0); // the mean of x and -x
}

TEST_F(Music, ChannelsAreAveragedTowardZeroThenResampledWithHalfAwayRounding) {
    // Three channels at 8000 Hz, negative values and odd sums among them, so
    // that the truncated means and every sixth output's exact halves show.
    const long frames = 400;
    // Over 400 frames the first two channels run from -9000 to 5763 and from 4000 to -24329, so
    // every value fits 16 bits while the sum changes sign.
    auto channel = [](long f, int c) -> int16_t {
        if (f == 5) return (int16_t)(c == 0 ? -7 : c == 1 ? 2 : 0); // mean -5/3: -1, not -2
        switch (c) {
        case 0: return (int16_t)(-9000 + 37 * f);
        case 1: return (int16_t)(4000 - 71 * f);
        default: return (int16_t)((f * f) % 97 - 48);
        }
    };
    write_wav(path("ramp.wav"), 8000, 3, frames, channel);
    std::vector<int> mean(frames);
    for (long f = 0; f < frames; f++) {
        const int sum = channel(f, 0) + channel(f, 1) + channel(f, 2);
        // Integer division in C++ drops the fraction toward zero, which is the rule expected of
        // the decoder: -5 / 3 is -1.
        mean[f] = sum / 3;
    }
    // Checks the test's own input: frame 5 must tell truncation from flooring.
    EXPECT_EQ(mean[5], -1);
    uint32_t code = 1;
    const std::vector<int16_t> track = decode(path("ramp.wav"), &code);
    ASSERT_EQ(code, (uint32_t)MUSIC_OK);
    ASSERT_EQ(track.size(), (size_t)frames * 6);
    int halves = 0;
    for (size_t j = 0; j < track.size(); j++) {
        // The last input has no successor and stands in for it, so the final six outputs all equal
        // mean[399].
        const size_t i = j / 6, next = i + 1 < (size_t)frames ? i + 1 : i;
        const int k = (int)(j % 6);
        // Output j lies k/6 of the way from input i to the next: six times
        // the value, rounded half away from zero.
        const int six = mean[i] * (6 - k) + mean[next] * k;
        // Adding 3 before dividing by 6 rounds halves up in magnitude, and the negative branch
        // mirrors it: 2 gives 5 / 6 = 0, 3 gives 6 / 6 = 1 and -3 gives -1.
        const int expected = six >= 0 ? (six + 3) / 6 : -((-six + 3) / 6);
        // The remainder takes the sign of the dividend, so exact halves below zero show up as -3.
        if (six % 6 == 3 || six % 6 == -3) halves++;
        ASSERT_EQ(track[j], expected) << "output " << j;
    }
    // Without enough exact halves in the input, the loop would pass whichever way ties were
    // rounded.
    EXPECT_GT(halves, 10);
}

TEST_F(Music, BadFilesFailWithTheirCodes) {
    write_wav(path("empty.wav"), 48000, 1, 0, nullptr);
    // The explicit length of 28 keeps the zero bytes, at the first of which a plain C string would
    // end. The literal is split after \x20 because the f that follows would be read as another hex
    // digit.
    write_text(path("aac.m4a"), std::string("\0\0\0\x20" "ftypM4A \0\0\0\0M4A mp42isom", 28) +
                                    std::string(2000, '\x5A'));
    write_text(path("text.wav"), "not a sound file");
    // 5592406 frames at 8000 Hz come to more than 33554432 samples at 48000
    // Hz; 33554433 frames are more than a track may read in the first place.
    write_wav(path("long.wav"), 8000, 1, 5592406, [](long, int) { return (int16_t)1; });
    // At 192000 Hz the output would be a quarter of the input, about 8388608 samples and well
    // within the limit, so the refusal must come from the number of frames read.
    write_sparse_wav(path("huge.wav"), 192000, MUSIC_MAX_SAMPLES + 1);
    // Short and otherwise ordinary, this file and the next each differ in one property, the rate
    // here and the channel count there.
    write_wav(path("slow.wav"), 4000, 1, 100, [](long, int) { return (int16_t)1; });
    write_wav(path("nine.wav"), 48000, 9, 100, [](long, int) { return (int16_t)1; });
    struct Case {
        const char *file;
        uint32_t code;
    } cases[] = {
        {"empty.wav", MUSIC_E_FAIL},       {"aac.m4a", MUSIC_E_FAIL},
        {"text.wav", MUSIC_E_FAIL},        {"missing.wav", MUSIC_E_FAIL},
        {"long.wav", MUSIC_E_INVALIDARG},  {"huge.wav", MUSIC_E_INVALIDARG},
        {"slow.wav", MUSIC_E_INVALIDARG},  {"nine.wav", MUSIC_E_INVALIDARG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // A value already in the vector exposes a decoder that clears it or appends to it before
        // failing.
        std::vector<int16_t> out = {7};
        EXPECT_EQ(music_track_decode(path(c.file).c_str(), &out), c.code);
        EXPECT_EQ(out, std::vector<int16_t>{7}); // untouched
    }
}

TEST_F(Music, TheLargestTrackKeepsItsLength) {
    // 33554432 frames at 192000 Hz: the lengths pass 2^32 on the way (frames
    // x 48000), which 32-bit arithmetic would wrap.
    write_sparse_wav(path("max.wav"), 192000, MUSIC_MAX_SAMPLES);
    uint32_t code = 1;
    // 33554432 x 48000 is exactly 375 x 2^32, so a product wrapped at 32 bits would be 0 and the
    // track empty. The right length is 33554432 x 48000 / 192000 = 8388608.
    EXPECT_EQ(decode(path("max.wav"), &code).size(), (size_t)MUSIC_MAX_SAMPLES / 4);
    EXPECT_EQ(code, (uint32_t)MUSIC_OK);
}

TEST_F(Music, TheCandidatesAreTriedInOrder) {
    // The trailing slash is part of the argument: the asset paths below are appended to it
    // directly.
    const std::string program = path("program") + "/";
    // mkdir makes one level at a time, so the parents come first.
    mkdir(path("program").c_str(), 0755);
    mkdir(path("program/assets").c_str(), 0755);
    mkdir(path("program/assets/music").c_str(), 0755);
    const char *none = "[quarle music] pista no disponible (0x80004005); audio NES conservado\n";
    // Nothing anywhere: one line.
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(music_load(program.c_str())); }), none);
    EXPECT_TRUE(music_track().empty());
    // An AAC track fails before the WAV beside it is tried.
    write_text(program + "assets/music/stage1.m4a",
               std::string("\0\0\0\x20" "ftypM4A ", 12) + std::string(500, '\x11'));
    write_wav(program + "assets/music/overworld-theme.wav", 24000, 1, 24000,
              [](long, int) { return (int16_t)100; });
    // The failure line before the loaded line shows the order of the attempts. 24000 frames at
    // 24000 Hz last 1.00 s and become 48000 samples.
    EXPECT_EQ(stderr_of([&] { EXPECT_TRUE(music_load(program.c_str())); }),
              std::string(none) + "[quarle music] pista cargada: 1.00 s, mono PCM16, 48000 Hz\n");
    EXPECT_EQ(music_track().size(), 48000u);
    // The working folder's Music/stage1.m4a comes first; its content decides
    // what it is.
    mkdir("Music", 0755);
    write_wav(path("Music/stage1.m4a"), 48000, 1, 96000, [](long, int) { return (int16_t)5; });
    // No failure line is expected here although the bad AAC file is still in the program's folder:
    // the search ends at the first track that loads.
    EXPECT_EQ(stderr_of([&] { EXPECT_TRUE(music_load(program.c_str())); }),
              "[quarle music] pista cargada: 2.00 s, mono PCM16, 48000 Hz\n");
    EXPECT_EQ(music_track().size(), 96000u);
    // Without the program's folder only the working folder counts.
    unlink(path("Music/stage1.m4a").c_str());
    // The WAV in the program's folder still exists, so this failure shows that a null folder
    // leaves it out. Nothing is printed in this case, and the two-second track loaded before is
    // dropped.
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(music_load(nullptr)); }), "");
    EXPECT_TRUE(music_track().empty());
}

// Loads a 48000 Hz mono track of the given samples.
void load_track(const std::string &path, const std::vector<int16_t> &samples) {
    // The callback may capture samples by reference because write_wav finishes with it before
    // returning.
    write_wav(path, 48000, 1, (long)samples.size(), [&](long f, int) { return samples[f]; });
    // The assertion returns from the lambda alone, so a failed load is recorded but the calling
    // test continues.
    stderr_of([&] { ASSERT_TRUE(music_track_load(path.c_str())); });
}

TEST_F(Music, AFourSecondTrackWrapsOverFiveSeconds) {
    // 4 s at 44100 Hz: the resampled length (192000) is only right when
    // frames x 48000 is not wrapped at 32 bits.
    write_wav(path("four.wav"), 44100, 1, 4 * 44100,
              [](long f, int) { return (int16_t)(f % 1000 - 500); });
    stderr_of([&] { ASSERT_TRUE(music_track_load(path("four.wav").c_str())); });
    const std::vector<int16_t> track = music_track();
    // The product 176400 x 48000 is 8467200000; wrapped at 32 bits it would be 4172232704, giving
    // about 94608 samples in place of 192000.
    ASSERT_EQ(track.size(), 192000u);
    std::vector<int16_t> mixed(5 * 48000, 0);
    // The position has to carry over from call to call. The track's end at sample 192000 falls
    // inside a block, 3584 samples in, so wrapping within one call is covered too; the last block
    // is a short one of 2432.
    for (size_t at = 0; at < mixed.size(); at += 4096) {
        const int count = (int)std::min<size_t>(4096, mixed.size() - at);
        music_mix(mixed.data() + at, count, true, 100);
    }
    // Mixing into silence at full volume must reproduce the track exactly.
    for (size_t i = 0; i < mixed.size(); i++) ASSERT_EQ(mixed[i], track[i % track.size()]) << i;
    // 240000 samples mixed less one full pass of 192000.
    EXPECT_EQ(music_position(), 48000u);
    music_rewind();
    EXPECT_EQ(music_position(), 0u);
}

TEST_F(Music, TheMixScalesClampsAndObeysItsSwitch) {
    // 1001 shows the rounding at 35%: 350.35 becomes 350, and -350.35 becomes -350 where flooring
    // would give -351. 2000 added to 32000 passes the 16-bit limit and is clamped to 32767.
    load_track(path("t.wav"), {2000, -2000, 1001, -1001});
    struct Case {
        const char *what;
        bool on;
        int volume;
        std::vector<int16_t> in, out;
    } cases[] = {
        {"full volume, clamped", true, 100, {32000, -32000, 0, 0}, {32767, -32768, 1001, -1001}},
        {"35%, truncated toward zero", true, 35, {0, 0, 0, 0}, {700, -700, 350, -350}},
        {"above 100 is 100", true, 150, {0, 0, 0, 0}, {2000, -2000, 1001, -1001}},
        {"below 0 is 0", true, -5, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"off", false, 100, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case pairs sample n with track value n, so the position must be 0 whatever the case
        // before did to it.
        music_rewind();
        // The mix works in place, hence a copy of the input.
        std::vector<int16_t> samples = c.in;
        music_mix(samples.data(), (int)samples.size(), c.on, c.volume);
        EXPECT_EQ(samples, c.out);
    }
}

// The eleven bytes in their order: $0030 $0040 $0041 $0051 $06A2 $00FD $06F2
// $0300 $0316 $0320 $0336.
struct PhaseStep {
    // Indexes into this vector are the s0 to s10 of the sequence names below.
    std::vector<uint8_t> s;
    bool allow;
    // The flags returned for this step, MUSIC_ACTIVE and MUSIC_RESTART combined or 0.
    int result;
    // The state expected after the step. The two can differ: in mode 5 the track is inactive while
    // the latch stays set.
    int active, latched;
};

// The baseline in which the track plays: mode 4 in s1, a non-zero stage in s2 and the first hero
// present in s7.
std::vector<uint8_t> round_sample(uint8_t stage = 1) {
    return {0, 4, stage, 0, 0, 0, 0, 1, 0, 0, 0};
}
// Takes its sample by value, so calls nest to change several bytes and leave the baseline alone.
// The index is not checked and must be 0 to 10.
std::vector<uint8_t> with(std::vector<uint8_t> s, int index, uint8_t value) {
    s[index] = value;
    return s;
}

TEST(MusicPhase, TheRulesAsSequences) {
    const int A = MUSIC_ACTIVE, R = MUSIC_RESTART;
    struct Sequence {
        const char *what;
        // Steps build on one another. In the first sequence the change from stage 0 to 1 reports a
        // restart while starting is not allowed; the next step therefore returns active without
        // restart, and the third stays active although starting is disallowed again.
        std::vector<PhaseStep> steps;
    } sequences[] = {
        {"a round starts only where starting is allowed",
         {{round_sample(), false, R, 0, 0},
          {round_sample(), true, A, 1, 1},
          {round_sample(), false, A, 1, 1}}},
        {"a new stage restarts the track",
         {{round_sample(1), true, A | R, 1, 1}, {round_sample(2), true, A | R, 1, 1}}},
        {"the title (s0 non-zero) stops it and restarts next time",
         {{round_sample(), true, A | R, 1, 1},
          {with(round_sample(), 0, 1), true, R, 0, 0},
          {with(round_sample(), 0, 1), true, 0, 0, 0},
          {round_sample(), true, A | R, 1, 1}}},
        {"no stage (s2 0) is the same",
         {{round_sample(), true, A | R, 1, 1}, {round_sample(0), true, R, 0, 0}}},
        {"s5 bits 0-1: a restart, and the start condition needs s5 clear",
         {{round_sample(), true, A | R, 1, 1},
          {with(round_sample(), 5, 0x02), true, R, 0, 0},
          {round_sample(), true, A, 1, 1}}},
        {"the latched condition holds through s4 with s6 4 and s5 bit 4",
         {{round_sample(), true, A | R, 1, 1},
          {with(with(with(round_sample(), 4, 3), 6, 4), 5, 0x10), true, A, 1, 1},
          {with(with(round_sample(), 4, 3), 5, 0x10), true, 0, 0, 1}}},
        {"mode 11 and s5 bit 6 stop it",
         {{round_sample(), true, A | R, 1, 1},
          {with(round_sample(), 1, 11), true, 0, 0, 0},
          {round_sample(), true, A, 1, 1},
          {with(round_sample(), 5, 0x40), true, 0, 0, 0}}},
        {"a pause (s3) stops it and unlatches",
         {{round_sample(), true, A | R, 1, 1},
          {with(round_sample(), 3, 1), true, 0, 0, 0},
          {with(round_sample(), 7, 0), true, 0, 0, 0}}},
        {"modes 5 and 10 keep the latch, others drop it",
         {{round_sample(), true, A | R, 1, 1},
          {with(round_sample(), 1, 5), true, 0, 0, 1},
          {with(round_sample(), 1, 6), true, 0, 0, 0}}},
        {"the second hero alone starts it",
         {{with(with(round_sample(), 7, 0), 9, 1), true, A | R, 1, 1}}},
        {"a downed hero does not",
         {{with(round_sample(), 8, 1), true, R, 0, 0}}},
    };
    for (const Sequence &seq : sequences) {
        SCOPED_TRACE(seq.what);
        // Each sequence starts from a zeroed state, which its steps then share.
        MusicPhase state = {};
        for (size_t i = 0; i < seq.steps.size(); i++) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            const PhaseStep &step = seq.steps[i];
            // The update changes the state, so it runs once per step and before the two checks
            // that read it.
            EXPECT_EQ(music_phase_update(&state, step.s.data(), step.allow), step.result);
            EXPECT_EQ(state.active, step.active);
            EXPECT_EQ(state.latched, step.latched);
        }
    }
}

TEST_F(Music, MusicEnabledZeroLeavesTheSoundAloneWhileThePhaseIsActive) {
    ASSERT_TRUE(power_on_image(QUARLE_DEMO_ROM));
    // The order must match that of the sample bytes, since the loop below pairs them by index.
    const uint16_t addresses[MUSIC_PHASE_SAMPLE_BYTES] = {0x0030, 0x0040, 0x0041, 0x0051,
                                                          0x06A2, 0x00FD, 0x06F2, 0x0300,
                                                          0x0316, 0x0320, 0x0336};
    const std::vector<uint8_t> s = round_sample(3);
    for (int i = 0; i < MUSIC_PHASE_SAMPLE_BYTES; i++) host_poke_byte(addresses[i], s[i]);
    // Both values are equal, so the sums below do not depend on the track position.
    load_track(path("t.wav"), {1000, 1000});
    music_phase_reset();
    EXPECT_EQ(stderr_of([] { music_phase_watch(true); }),
              "[quarle music] fase=3 fondo=listo\n");
    // Without an active phase, unchanged samples would prove nothing about the switch.
    ASSERT_EQ(music_phase()->active, 1);
    std::vector<int16_t> samples = {10, 20};
    music_set(0, 100);
    music_mix_block(samples.data(), 2);
    EXPECT_EQ(samples, (std::vector<int16_t>{10, 20}));
    music_set(1, 50);
    music_mix_block(samples.data(), 2);
    // Half of 1000 is added to each sample: 10 + 500 and 20 + 500.
    EXPECT_EQ(samples, (std::vector<int16_t>{510, 520}));
    host_poke_byte(0x0030, 1); // back to the title
    // The stage byte is still 3, hence the same number in the line. The switch stays on at 50, so
    // the unchanged samples that follow are due to the phase alone.
    EXPECT_EQ(stderr_of([] { music_phase_watch(false); }),
              "[quarle music] fase=3 fondo=en espera\n");
    music_mix_block(samples.data(), 2);
    EXPECT_EQ(samples, (std::vector<int16_t>{510, 520}));
}

} // namespace
