/*
 * Checks the PNG writer from two sides: an independent decoder must return the same pixels, and
 * the bytes are walked chunk by chunk to confirm CRCs, sizes and the split into stored blocks. The
 * images come from a fixed generator, so every run sees the same data. The last test covers paths,
 * sizes and disk conditions for which the writer must report failure.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "console/crc32.h"
#include "host/png_writer.h"
#include "tests/host_outputs/test_files.h"

namespace {

std::vector<uint32_t> test_image(int width, int height) {
    std::vector<uint32_t> pixels((size_t)width * height);
    uint32_t v = 0x12345678;
    for (uint32_t &p : pixels) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and the same on
        // every run.
        v = v * 1664525u + 1013904223u;
        p = v; // alpha varies too and must be ignored
    }
    return pixels;
}

// Chunk lengths and CRCs are big-endian. The cast comes before the shift because a byte of 0x80 or
// more shifted by 24 would not fit in an int.
uint32_t be32(const unsigned char *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

TEST(PngWriter, Crc32IsTheStandardOne) {
    EXPECT_EQ(crc32_update(0, (const uint8_t *)"123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_update(0, (const uint8_t *)"IEND", 4), 0xAE426082u);
    // Running: the CRC of a whole equals the CRC continued over its parts.
    EXPECT_EQ(crc32_update(crc32_update(0, (const uint8_t *)"1234", 4), (const uint8_t *)"56789", 5),
              0xCBF43926u);
}

// A raw row is one filter byte plus three bytes per pixel, so 28 x 771 gives 85 * 771 = 65535
// bytes, the largest length a stored block can hold.
TEST(PngWriter, DecodesToTheSamePixels) {
    // 28 x 771 is a raw image of exactly one full stored block; 21846 x 1 is
    // one byte over; 256 x 240 is the machine's picture.
    const int sizes[][2] = {{1, 1},  {2, 1},    {1, 2},     {3, 3},   {5, 7},
                            {17, 3}, {28, 771}, {21846, 1}, {255, 9}, {256, 240}};
    ScratchDir dir;
    for (const auto &size : sizes) {
        int w = size[0], h = size[1];
        std::vector<uint32_t> pixels = test_image(w, h);
        std::string path = dir.file("image.png");
        ASSERT_TRUE(png_write_rgb(path.c_str(), pixels.data(), w, h)) << w << "x" << h;
        int dw = 0, dh = 0, channels = 0;
        // The last argument asks for three channels, but channels receives the number in the file,
        // so the check for 3 below shows that no alpha was stored.
        unsigned char *decoded = stbi_load(path.c_str(), &dw, &dh, &channels, 3);
        ASSERT_NE(decoded, nullptr) << w << "x" << h << ": " << stbi_failure_reason();
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        EXPECT_EQ(channels, 3);
        // Counting gives one failure per image instead of a message for each wrong pixel.
        size_t mismatches = 0;
        for (size_t i = 0; i < pixels.size(); i++) {
            uint32_t p = pixels[i];
            mismatches += decoded[3 * i] != (uint8_t)(p >> 16) ||
                          decoded[3 * i + 1] != (uint8_t)(p >> 8) ||
                          decoded[3 * i + 2] != (uint8_t)p;
        }
        EXPECT_EQ(mismatches, 0u) << w << "x" << h;
        stbi_image_free(decoded);
    }
}

// Walks the chunks of a file, checking each CRC, and returns the types.
std::vector<std::string> png_chunks(const std::vector<unsigned char> &file,
                                    std::vector<unsigned char> *idat) {
    std::vector<std::string> types;
    // Skips the signature. A chunk then has 12 bytes around its data: length, type and CRC, four
    // each.
    size_t at = 8;
    while (at + 12 <= file.size()) {
        uint32_t length = be32(&file[at]);
        std::string type(file.begin() + at + 4, file.begin() + at + 8);
        EXPECT_LE(at + 12 + length, file.size());
        // EXPECT_LE only records the failure; without the break the CRC check would read past the
        // end of the file.
        if (at + 12 + length > file.size()) break;
        // The CRC covers type and data but not the length field, hence the start at 4 and the 4
        // added to the length.
        EXPECT_EQ(be32(&file[at + 8 + length]), crc32_update(0, &file[at + 4], length + 4)) << type;
        // A later IDAT would replace an earlier one, so the contents are complete only when the
        // file has a single one.
        if (type == "IDAT") idat->assign(file.begin() + at + 8, file.begin() + at + 8 + length);
        types.push_back(type);
        at += 12 + length;
    }
    EXPECT_EQ(at, file.size());
    return types;
}

TEST(PngWriter, FileLayoutOfTheMachinePicture) {
    ScratchDir dir;
    std::vector<uint32_t> pixels = test_image(256, 240);
    std::string path = dir.file("shot.png");
    ASSERT_TRUE(png_write_rgb(path.c_str(), pixels.data(), 256, 240));
    std::vector<unsigned char> file = read_file(path);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 33 is the signature plus the 25-byte IHDR chunk, which keeps the fixed offsets below in
    // range.
    ASSERT_GT(file.size(), 33u);
    EXPECT_EQ(0, memcmp(file.data(), signature, 8));
    const unsigned char ihdr[13] = {0, 0, 1, 0, 0, 0, 0, 0xF0, 8, 2, 0, 0, 0};
    EXPECT_EQ(be32(&file[8]), 13u);
    EXPECT_EQ(0, memcmp(&file[16], ihdr, 13));

    std::vector<unsigned char> idat;
    EXPECT_EQ(png_chunks(file, &idat), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // 184,560 raw bytes: zlib header, blocks of 65535, 65535, 53490, Adler-32.
    ASSERT_EQ(idat.size(), 2u + 184560 + 3 * 5 + 4);
    EXPECT_EQ(idat[0], 0x78);
    EXPECT_EQ(idat[1], 0x01);
    size_t at = 2;
    const unsigned lengths[] = {65535, 65535, 53490};
    for (int b = 0; b < 3; b++) {
        EXPECT_EQ(idat[at], b == 2 ? 1 : 0);
        // Deflate stores these lengths low byte first, unlike the PNG chunk fields; the second is
        // the complement of the first.
        unsigned len = idat[at + 1] | idat[at + 2] << 8, nlen = idat[at + 3] | idat[at + 4] << 8;
        EXPECT_EQ(len, lengths[b]);
        EXPECT_EQ(nlen, (~lengths[b]) & 0xFFFF);
        at += 5 + len;
    }
    EXPECT_EQ(at + 4, idat.size());
    EXPECT_EQ(file.size(), 8 + 25 + 12 + idat.size() + 12);
}

// When the data ends exactly at a block boundary, the full block itself must carry the final flag,
// with no empty block after it.
TEST(PngWriter, ExactlyOneBlockIsTheFinalBlock) {
    ScratchDir dir;
    std::vector<uint32_t> pixels = test_image(28, 771);
    std::string path = dir.file("one.png");
    ASSERT_TRUE(png_write_rgb(path.c_str(), pixels.data(), 28, 771));
    std::vector<unsigned char> idat;
    png_chunks(read_file(path), &idat);
    ASSERT_EQ(idat.size(), 2u + 5 + 65535 + 4);
    EXPECT_EQ(idat[2], 1);
    EXPECT_EQ(idat[3] | idat[4] << 8, 65535);
}

TEST(PngWriter, FailuresAreNeverSuccess) {
    ScratchDir dir;
    std::vector<uint32_t> small = test_image(4, 4), large = test_image(256, 240);
    EXPECT_FALSE(png_write_rgb(dir.file("missing/shot.png").c_str(), small.data(), 4, 4));
    EXPECT_FALSE(png_write_rgb(dir.path().c_str(), small.data(), 4, 4)); // a folder
    // A full disk: the small file only fails at the flush, the large one
    // while writing.
    {
        // The braces limit the simulated full disk to these two writes.
        FullDisk full(0);
        EXPECT_FALSE(png_write_rgb(dir.file("small.png").c_str(), small.data(), 4, 4));
        EXPECT_FALSE(png_write_rgb(dir.file("large.png").c_str(), large.data(), 256, 240));
    }
    // Device nodes are no place for a picture.
    EXPECT_FALSE(png_write_rgb("/dev/null", small.data(), 4, 4));
    // The pixel buffer holds only 16 entries, so a bad size must be refused before any pixel is
    // read. 60000 x 60000 would need over 10.8 billion raw bytes, more than 32 bits can count.
    const int refused[][2] = {{0, 0}, {0, 240}, {256, 0}, {-1, 5}, {5, -1}, {60000, 60000}};
    for (const auto &size : refused) {
        std::string path = dir.file("refused.png");
        EXPECT_FALSE(png_write_rgb(path.c_str(), small.data(), size[0], size[1]))
            << size[0] << "x" << size[1];
        // A refusal must come before the file is created, so that no empty picture is left.
        EXPECT_FALSE(file_exists(path));
    }
    EXPECT_FALSE(png_write_rgb(dir.file("null.png").c_str(), nullptr, 4, 4));
}

} // namespace
