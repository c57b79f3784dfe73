// Test ROMs whose verdict is what they draw: the VRC2a CHR banking test,
// compared with its reference picture, and the MMC5 program that runs from
// ExRAM.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "console/cart.h"
#include "console/cpu.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/trace.h"
#include "tests/boards/console_run.h"
#include "tests/cart/image_builder.h"

using namespace boardtest;

namespace {

unsigned luma(uint32_t rgb) {
    const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (r * 299 + g * 587 + b * 114) / 1000;
}

// m22chrbankingtest steps CHR register 1 through all 256 values, 8 frames
// each, and shows that 1 KB page (tiles 0x40-0x7F) as a 4 x 16 block at
// nametable columns 14-17, rows 7-22. VRC2a drops the value's bit 0, so the
// block must be slice (value >> 1) of the 32 x 128 slices of 0-127.png.
TEST(RomPictures, Vrc2aChrBankingMatchesItsReference) {
    const std::string dir = carttest::testroms_path("m22chrbankingtest/");
    int width = 0, height = 0, channels = 0;
    unsigned char *png = stbi_load((dir + "0-127.png").c_str(), &width, &height, &channels, 3);
    ASSERT_NE(png, nullptr) << dir << "0-127.png";
    ASSERT_EQ(width, 128 * 32);
    ASSERT_EQ(height, 128);
    const std::vector<uint8_t> image = carttest::read_file(dir + "0-127.nes");
    ASSERT_TRUE(power_on(image, 0)) << cart_load_error();

    // The ROM's first setting (0) equals the power-on value, so the count
    // starts at the first change and takes setting 0 when the loop comes round.
    std::vector<bool> checked(256, false);
    int frames_since_change = -1;
    uint16_t value = 0;
    for (int frame = 0; frame < 2200; frame++) {
        run_frame();
        const uint16_t now = cart.regs.vrc_chr[1];
        if (now != value) {
            value = now;
            frames_since_change = 0;
            continue;
        }
        if (frames_since_change < 0) continue;
        // Four frames into a setting, well inside its eight.
        if (++frames_since_change != 4 || checked[value & 0xFF]) continue;
        checked[value & 0xFF] = true;
        const uint32_t *frame_rgb = hw_frame_rgb();
        const unsigned slice = (value & 0xFF) >> 1;
        int differing = 0;
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 32; x++) {
                const uint32_t shown = frame_rgb[(56 + y) * 256 + 112 + x];
                const unsigned char *ref = png + ((size_t)y * width + slice * 32 + x) * 3;
                const uint32_t ref_rgb = (uint32_t)ref[0] << 16 | ref[1] << 8 | ref[2];
                // The reference is the font in greys; the tiles hold it in
                // four levels, level 0 below grey 64. The screen shows level
                // 0 as black and the others in colours the emphasis bits
                // darken.
                if ((luma(shown) > 4) != (luma(ref_rgb) >= 64)) differing++;
            }
        EXPECT_EQ(differing, 0) << "value " << value << " (slice " << slice << ")";
    }
    stbi_image_free(png);
    int missing = 0;
    for (bool c : checked) missing += c ? 0 : 1;
    EXPECT_EQ(missing, 0) << "settings never shown for four frames";
}

uint64_t picture_hash(const uint32_t *rgb) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (int i = 0; i < 256 * 240; i++) {
        h ^= rgb[i] & 0xFFFFFF;
        h *= 0x100000001B3ull;
    }
    return h;
}

// MMC5's ExRAM as CPU RAM (mode 2): the demo copies its raster code to
// $5C00 and calls it every vertical blank.
TEST(RomPictures, Mmc5RunsCodeFromExram) {
    const std::vector<uint8_t> image = carttest::read_file(carttest::testroms_path("exram/mmc5exram.nes"));
    ASSERT_TRUE(power_on(image, 0)) << cart_load_error();
    for (int frame = 0; frame < 599; frame++) run_frame();
    EXPECT_EQ(cpu.jammed, 0);

    // The 600th frame traced: instructions fetched from ExRAM.
    char *text = nullptr;
    size_t size = 0;
    FILE *trace = open_memstream(&text, &size);
    ASSERT_NE(trace, nullptr);
    cyc_trace_enabled = 1;
    cyc_trace_file = trace;
    run_frame();
    cyc_trace_enabled = 0;
    cyc_trace_file = nullptr;
    fclose(trace);
    const std::string lines(text, size);
    free(text);
    int exram_instructions = 0;
    for (size_t at = lines.find("INSN PC=5"); at != std::string::npos; at = lines.find("INSN PC=5", at + 1)) {
        const unsigned pc = (unsigned)strtoul(lines.c_str() + at + 8, nullptr, 16);
        if (pc >= 0x5C00 && pc < 0x6000) exram_instructions++;
    }
    EXPECT_GT(exram_instructions, 100);
    EXPECT_EQ(cpu.jammed, 0);

    const uint32_t *rgb = hw_frame_rgb();
    const char *shot = getenv("QUARLE_BOARD_SHOTS"); // a folder to look at the picture in
    if (shot) {
        std::vector<uint8_t> bytes(256 * 240 * 3);
        for (int i = 0; i < 256 * 240; i++) {
            bytes[3 * i] = (uint8_t)(rgb[i] >> 16);
            bytes[3 * i + 1] = (uint8_t)(rgb[i] >> 8);
            bytes[3 * i + 2] = (uint8_t)rgb[i];
        }
        stbi_write_png((std::string(shot) + "/mmc5exram.png").c_str(), 256, 240, 3, bytes.data(), 256 * 3);
    }
    // The title, the text and the six colour bars of frame 600.
    EXPECT_EQ(picture_hash(rgb), 0xb52a7c70274e188bull) << std::hex << "got 0x" << picture_hash(rgb);
}

} // namespace
