/*
 * Builds a cartridge image that does nothing, powers the console on with it, and reduces the sound
 * output to numbers a test can compare. Samples are drained after power_on has set the rate and
 * frames have run.
 */
#include "tests/boards/console_run.h"

#include <algorithm>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "tests/cart/image_builder.h"

namespace boardtest {

std::vector<uint8_t> idle_image(uint16_t mapper, uint32_t prg_kb, uint32_t chr_kb,
                                uint8_t flags6) {
    std::vector<uint8_t> image = carttest::ines_image(mapper, prg_kb, chr_kb, flags6);
    // The last 16 bytes of PRG hold JMP $FFF0, a jump to itself, and from $FFFA the NMI, reset and
    // IRQ vectors, which all point to it.
    uint8_t *top = image.data() + 16 + prg_kb * 1024 - 16; // $FFF0
    const uint8_t code[16] = {0x4C, 0xF0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xF0, 0xFF, 0xF0, 0xFF};
    std::copy(code, code + 16, top);
    return image;
}

bool power_on(const std::vector<uint8_t> &image, int sample_rate) {
    if (!cart_load_ines(image.data(), (uint32_t)image.size())) return false;
    hw_audio_init(sample_rate);
    hw_power_on(0);
    run_power_on();
    run_set_native(false);
    return true;
}

std::vector<int16_t> drain_samples() {
    std::vector<int16_t> samples;
    int16_t buffer[4096];
    int n;
    while ((n = hw_audio_read(buffer, 4096)) > 0) samples.insert(samples.end(), buffer, buffer + n);
    return samples;
}

uint64_t samples_checksum(const std::vector<int16_t> &samples) {
    // 64-bit FNV-1a, fed low byte first so the host's byte order does not matter.
    uint64_t h = 0xCBF29CE484222325ull;
    for (int16_t sample : samples) {
        const uint16_t s = (uint16_t)sample;
        for (int b = 0; b < 2; b++) {
            h ^= (uint8_t)(s >> (8 * b));
            h *= 0x100000001B3ull;
        }
    }
    return h;
}

int rising_crossings(const std::vector<int16_t> &samples) {
    if (samples.empty()) return 0;
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    // The band gives hysteresis: for samples from -1000 to 1000, a rise counts above 500 and the
    // next needs a fall below -500 first. A constant signal gives 0.
    const int middle = (*low + *high) / 2, band = (*high - *low) / 4;
    int count = 0;
    bool above = samples[0] > middle;
    for (int16_t s : samples) {
        if (!above && s > middle + band) {
            above = true;
            count++;
        } else if (above && s < middle - band) {
            above = false;
        }
    }
    return count;
}

} // namespace boardtest
