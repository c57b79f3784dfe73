// Running the whole console on a test image: a bank-tagged cartridge whose
// CPU idles in a loop while the test writes the board's registers, the sound
// ring's samples, and frame pictures.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace boardtest {

// A bank-tagged image (tests/cart/image_builder.h) whose last PRG bank ends
// in "JMP $FFF0" at $FFF0, with every vector pointing there.
std::vector<uint8_t> idle_image(uint16_t mapper, uint32_t prg_kb, uint32_t chr_kb,
                                uint8_t flags6 = 0);
// Loads an image and powers the console on (alignment 0, sound at the rate,
// 0 for none); false with the loader's reason on failure.
bool power_on(const std::vector<uint8_t> &image, int sample_rate);
// Everything in the sound ring now.
std::vector<int16_t> drain_samples();
// FNV-1a 64 over the samples' bytes, little-endian.
uint64_t samples_checksum(const std::vector<int16_t> &samples);
// Rising crossings of the signal's middle (with hysteresis) in the samples.
int rising_crossings(const std::vector<int16_t> &samples);

} // namespace boardtest
