// The AccuracyCoin image, NROM images around test PRG bytes, and the text a
// function prints to a stream. Images are built and loaded with the
// cartridge tests' builder.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "console/machine.h"
#include "tests/cart/image_builder.h"

// Loads the real AccuracyCoin image; a fatal failure naming the file when
// it cannot be read.
inline void load_accuracycoin(void) {
    const std::string path = carttest::testroms_path("AccuracyCoin/AccuracyCoin.nes");
    const std::vector<uint8_t> image = carttest::read_file(path);
    if (image.empty()) FAIL() << "missing test ROM " << path;
    carttest::load(image);
}

// An NROM image (8 KB of CHR ROM) whose PRG is the bytes given (16 or 32 KB).
inline std::vector<uint8_t> nrom_image(const std::vector<uint8_t> &prg) {
    std::vector<uint8_t> image = carttest::ines_image(0, (uint32_t)prg.size() / 1024, 8);
    memcpy(image.data() + 16, prg.data(), prg.size());
    return image;
}

// Runs fn with a stream and returns what it wrote there.
template <typename Fn>
std::string printed(Fn fn) {
    char *text = nullptr;
    size_t length = 0;
    FILE *out = open_memstream(&text, &length);
    fn(out);
    fclose(out);
    std::string s(text, length);
    free(text);
    return s;
}

inline void clear_cpu_ram(uint8_t value = 0) {
    memset(hw.ram, value, sizeof hw.ram);
}
