/*
 * Checks what the host's frame log, WAV writer, hash line and screenshot code put out, by decoding
 * the bytes or text afresh. The machine behind them is the global `fake`, which the tests that
 * need machine data reset or fill first. The file tests open an output in a scratch folder, feed
 * it, close it and only then read it back, since data may still be buffered until the close.
 * Failures are provoked with a missing folder, a zero sample rate, a short buffer or a zero
 * file-size limit.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "console/host_interface.h"
#include "host/frame_log.h"
#include "host/hash_line.h"
#include "host/screenshot.h"
#include "host/wav_writer.h"
#include "tests/host_outputs/fake_machine.h"
#include "tests/host_outputs/test_files.h"

namespace {

// Builds the value byte by byte, so the host's own byte order plays no part: 89 67 45 23 gives
// 0x23456789. The casts must come before the shifts, because a byte promotes to int, where 0x80 <<
// 24 does not fit.
uint32_t le32(const unsigned char *p) {
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t le16(const unsigned char *p) {
    return (uint16_t)(p[0] | p[1] << 8);
}

// Fills every memory of the fake with a pattern of its own.
void fake_fill(void) {
    fake_machine_reset();
    for (int i = 0; i < 2048; i++) fake.cpu_ram[i] = (uint8_t)(i ^ 0x5A);
    for (int i = 0; i < 4096; i++) fake.ciram[i] = (uint8_t)(i * 3);
    for (int i = 0; i < 8192; i++) fake.prg_ram[i] = (uint8_t)(i * 5 + 1);
    for (int i = 0; i < 8192; i++) fake.chr_ram[i] = (uint8_t)(i * 11 + 2);
    for (int i = 0; i < 256; i++) fake.oam[i] = (uint8_t)(255 - i);
    for (int i = 0; i < 32; i++) fake.palette[i] = (uint8_t)(i | 0x40);
    // Values reach 0x1FF, so both bytes of a 16-bit pixel count: i = 73 gives 511 and i = 74 wraps
    // to 6.
    for (int i = 0; i < 256 * 240; i++) fake.ppu_frame[i] = (uint16_t)((i * 7) & 0x1FF);
    // Needs more than 32 bits, so a record holds it as two words, 0x23456789 and then 1.
    fake.cycles = 0x123456789ull;
}

// Returns 171 whatever the capacity, but writes no further than `capacity`. The bytes wrap: i = 95
// gives 0xFF and i = 96 gives 0.
uint32_t disk_sound_source(uint8_t *out, uint32_t capacity) {
    for (uint32_t i = 0; i < 171 && i < capacity; i++) out[i] = (uint8_t)(0xA0 + i);
    return 171;
}

// Decodes one record at `at`, checking every field against the fake.
size_t check_record(const std::vector<unsigned char> &f, size_t at, uint32_t frame, uint32_t ciram,
                    uint32_t prg, uint32_t chr, uint32_t disk) {
    // Nine 32-bit words open a record: the frame, the cycle count in two halves, then block sizes.
    // Callers assert the file size first, which keeps the indexing here in bounds.
    EXPECT_EQ(le32(&f[at]), frame);
    EXPECT_EQ(le32(&f[at + 4]), 0x23456789u);
    EXPECT_EQ(le32(&f[at + 8]), 1u);
    EXPECT_EQ(le32(&f[at + 12]), 2048u);
    EXPECT_EQ(le32(&f[at + 16]), ciram);
    EXPECT_EQ(le32(&f[at + 20]), prg);
    EXPECT_EQ(le32(&f[at + 24]), chr);
    EXPECT_EQ(le32(&f[at + 28]), 122880u);
    EXPECT_EQ(le32(&f[at + 32]), disk);
    // Palette and OAM have no size word, so their places are fixed: 36 + 32 = 68, 68 + 256 = 324,
    // and CPU RAM ends at 324 + 2048 = 2372.
    EXPECT_EQ(0, memcmp(&f[at + 36], fake.palette, 32));
    EXPECT_EQ(0, memcmp(&f[at + 68], fake.oam, 256));
    EXPECT_EQ(0, memcmp(&f[at + 324], fake.cpu_ram, 2048));
    // From here offsets depend on the sizes, so `p` must move past the blocks in file order.
    size_t p = at + 2372;
    EXPECT_EQ(0, memcmp(&f[p], fake.ciram, ciram));
    p += ciram;
    if (prg) {
        EXPECT_EQ(0, memcmp(&f[p], fake.prg_ram, prg));
    }
    p += prg;
    if (chr) {
        EXPECT_EQ(0, memcmp(&f[p], fake.chr_ram, chr));
    }
    p += chr;
    // One flag covers all 61440 pixels, so a bad picture gives one failure, not thousands.
    bool picture_same = true;
    for (int i = 0; i < 256 * 240; i++) picture_same &= le16(&f[p + 2 * i]) == fake.ppu_frame[i];
    EXPECT_TRUE(picture_same);
    p += 122880;
    for (uint32_t i = 0; i < disk; i++) EXPECT_EQ(f[p + i], (uint8_t)(0xA0 + i));
    // The offset just past this record, where the next one starts or the file ends.
    return p + disk;
}

TEST(FrameLog, HeaderAndRecordsAfterEachFrameInsideTheWindow) {
    fake_fill();
    ScratchDir dir;
    std::string path = dir.file("frames.bin");
    // Both ends of the window count: of frames 0 to 5, only 2 and 3 are written.
    ASSERT_TRUE(frame_log_open(path.c_str(), false, 2, 3));
    EXPECT_EQ(hw_observe_line, -1);
    for (long f = 0; f < 6; f++) {
        frame_log_frame_begin(f);
        frame_log_frame_end(f);
    }
    ASSERT_TRUE(frame_log_close());
    std::vector<unsigned char> file = read_file(path);
    // This makes 127300 bytes, so the 12-byte header and two records give 254612.
    const size_t record = 2372 + 2048 + 122880;
    ASSERT_EQ(file.size(), 12 + 2 * record);
    EXPECT_EQ(0, memcmp(file.data(), "CYCFRAME", 8));
    EXPECT_EQ(le32(&file[8]), 2u);
    size_t at = check_record(file, 12, 2, 2048, 0, 0, 0);
    EXPECT_EQ(check_record(file, at, 3, 2048, 0, 0, 0), file.size());
}

TEST(FrameLog, OptionalMemoriesAndDiskSoundFollowTheirSizes) {
    fake_fill();
    // The sizes are set after fake_fill, which begins by resetting the fake.
    fake.ciram_size = 4096;
    fake.prg_ram_size = 8192;
    fake.chr_ram_size = 8192;
    frame_log_set_disk_sound(disk_sound_source);
    ScratchDir dir;
    std::string path = dir.file("frames.bin");
    // A last frame of -1 leaves the window open, so frame 7 is recorded.
    ASSERT_TRUE(frame_log_open(path.c_str(), false, 0, -1));
    frame_log_frame_end(7);
    ASSERT_TRUE(frame_log_close());
    // Cleared before the size check, whose failure would end the test with the source still set.
    frame_log_set_disk_sound(nullptr);
    std::vector<unsigned char> file = read_file(path);
    ASSERT_EQ(file.size(), 12u + 2372 + 4096 + 8192 + 8192 + 122880 + 171);
    EXPECT_EQ(check_record(file, 12, 7, 4096, 8192, 8192, 171), file.size());
}

TEST(FrameLog, Line240RecordsComeFromTheObserverWithTheLoopsFrame) {
    fake_fill();
    ScratchDir dir;
    std::string path = dir.file("frames.bin");
    ASSERT_TRUE(frame_log_open(path.c_str(), true, 1, -1));
    EXPECT_EQ(hw_observe_line, 240);
    ASSERT_NE(fake.observer, nullptr);
    for (long f = 0; f < 3; f++) {
        frame_log_frame_begin(f);
        // The observer takes no argument, so its record gets the frame number from
        // frame_log_frame_begin.
        fake.observer();        // the picture reached line 240
        frame_log_frame_end(f); // writes nothing in this mode
    }
    ASSERT_TRUE(frame_log_close());
    EXPECT_EQ(fake.observer, nullptr);
    EXPECT_EQ(hw_observe_line, -1);
    std::vector<unsigned char> file = read_file(path);
    const size_t record = 2372 + 2048 + 122880;
    ASSERT_EQ(file.size(), 12 + 2 * record);
    EXPECT_EQ(le32(&file[12]), 1u);
    EXPECT_EQ(le32(&file[12 + record]), 2u);
}

TEST(FrameLog, WriteFailuresAreReported) {
    fake_fill();
    ScratchDir dir;
    EXPECT_FALSE(frame_log_open(dir.file("none/frames.bin").c_str(), false, 0, -1));
    // Declared after `dir`, so the size limit is lifted before `dir` is destroyed.
    FullDisk full(0);
    ASSERT_TRUE(frame_log_open(dir.file("frames.bin").c_str(), false, 0, -1)); // header buffered
    frame_log_frame_end(0);
    EXPECT_FALSE(frame_log_close());
}

TEST(WavWriter, HeaderAndSamplesDecode) {
    ScratchDir dir;
    std::string path = dir.file("run.wav");
    ASSERT_TRUE(wav_open(path.c_str(), 48000));
    std::vector<int16_t> samples(10000);
    // The sum is cut to 16 bits, so samples start at -20000 and wrap several times through both
    // signs.
    for (size_t i = 0; i < samples.size(); i++) samples[i] = (int16_t)(i * 37 - 20000);
    ASSERT_TRUE(wav_write(samples.data(), 3000));
    ASSERT_TRUE(wav_write(samples.data() + 3000, 7000));
    ASSERT_TRUE(wav_close());
    std::vector<unsigned char> f = read_file(path);
    ASSERT_EQ(f.size(), 44u + 20000);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, plus 10000 samples of 2 bytes.
    EXPECT_EQ(le32(&f[4]), 36u + 20000);
    EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(&f[16]), 16u);
    EXPECT_EQ(le16(&f[20]), 1);
    EXPECT_EQ(le16(&f[22]), 1);
    EXPECT_EQ(le32(&f[24]), 48000u);
    EXPECT_EQ(le32(&f[28]), 96000u);
    EXPECT_EQ(le16(&f[32]), 2);
    EXPECT_EQ(le16(&f[34]), 16);
    EXPECT_EQ(std::string(f.begin() + 36, f.begin() + 40), "data");
    EXPECT_EQ(le32(&f[40]), 20000u);
    for (size_t i = 0; i < samples.size(); i++)
        ASSERT_EQ((int16_t)le16(&f[44 + 2 * i]), samples[i]) << i;
}

TEST(WavWriter, EmptyRunAndFailures) {
    ScratchDir dir;
    std::string path = dir.file("silent.wav");
    ASSERT_TRUE(wav_open(path.c_str(), 44100));
    ASSERT_TRUE(wav_close());
    std::vector<unsigned char> f = read_file(path);
    ASSERT_EQ(f.size(), 44u);
    EXPECT_EQ(le32(&f[4]), 36u);
    EXPECT_EQ(le32(&f[40]), 0u);

    EXPECT_FALSE(wav_open(dir.file("none/x.wav").c_str(), 48000));
    EXPECT_FALSE(wav_open(path.c_str(), 0));
    FullDisk full(0);
    ASSERT_TRUE(wav_open(dir.file("full.wav").c_str(), 48000));
    int16_t block[4096] = {};
    // The results are ignored, as a write may only reach a buffer; the close must still report the
    // failure.
    for (int i = 0; i < 8; i++) wav_write(block, 4096);
    EXPECT_FALSE(wav_close());
}

TEST(HashLine, Format) {
    fake_machine_reset();
    cyc_trace_hash = 0x0123456789ABCDEFull;
    fake.memory_hash = 0xFEDCBA9876543210ull;
    fake.state_hash = 0xABCull;
    fake.pc = 0xC123;
    fake.a = 0x01;
    fake.x = 0xFF;
    fake.y = 0x10;
    fake.s = 0xFD;
    fake.p = 0x24;
    fake.nmi_pending = 1;
    fake.irq_pending = 0;
    fake.cycles = 29781;
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    ASSERT_TRUE(hash_line_write(out, 42));
    // Closing the stream brings `text` up to date; the buffer then belongs to the test, which
    // frees it.
    fclose(out);
    // The int= digits are NMI, then IRQ. Hashes are padded to 16 digits, so 0xABC gains 13 zeros.
    EXPECT_STREQ(text, "42 trace=0123456789ABCDEF mem=FEDCBA9876543210 PC=C123 A=01 X=FF Y=10 "
                       "S=FD P=24 int=10 cycles=29781 hw=0000000000000ABC\n");
    free(text);
}

TEST(Screenshot, SequenceNames) {
    // The number goes before the last dot of the file name. Dots in folder names do not count,
    // with either slash as separator, and a missing extension becomes .png. Five digits is a
    // minimum: 123456 stays whole.
    struct Case {
        const char *path;
        long frame;
        const char *expected;
    } cases[] = {
        {"shots/run.png", 5, "shots/run_00005.png"},
        {"shots/run", 120, "shots/run_00120.png"},
        {"out.v2/run", 7, "out.v2/run_00007.png"},
        {"C:\\shots.d\\run.bmp", 7, "C:\\shots.d\\run_00007.bmp"},
        {"run.tar.png", 123456, "run.tar_123456.png"},
        {"", 1, "_00001.png"},
    };
    for (const Case &c : cases) {
        char out[256];
        ASSERT_TRUE(shot_sequence_name(out, sizeof out, c.path, c.frame));
        EXPECT_STREQ(out, c.expected);
    }
    // The full name takes 19 characters and a terminator, so 8 bytes cannot hold it.
    char tiny[8];
    EXPECT_FALSE(shot_sequence_name(tiny, sizeof tiny, "shots/run.png", 5));
}

TEST(Screenshot, WritesTheMachinePicture) {
    fake_machine_reset();
    // The product wraps at 32 bits and the shift leaves a 24-bit colour under the 0xFF top byte: i
    // = 1 gives red 0x9E, green 0x37, blue 0x79.
    for (int i = 0; i < 256 * 240; i++)
        fake.frame_rgb[i] = 0xFF000000u | (uint32_t)i * 2654435761u >> 8;
    ScratchDir dir;
    std::string path = dir.file("shot.png");
    ASSERT_TRUE(screenshot_write(path.c_str()));
    int w, h, n;
    // Asking for 3 channels gives RGB triples whatever the file holds; `n` receives the file's own
    // count.
    unsigned char *decoded = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 240);
    bool same = true;
    for (int i = 0; i < 256 * 240; i++) {
        uint32_t p = fake.frame_rgb[i];
        same &= decoded[3 * i] == (uint8_t)(p >> 16) && decoded[3 * i + 1] == (uint8_t)(p >> 8) &&
                decoded[3 * i + 2] == (uint8_t)p;
    }
    EXPECT_TRUE(same);
    stbi_image_free(decoded);

    std::string bad = dir.file("none/shot.png");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(screenshot_write(bad.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot write " + bad + "\n");
}

} // namespace
