// Whole-console frames per second with the sound output on at 48 kHz, as the
// player runs, on two boards that do work of their own every CPU cycle and
// every fetch: a board-5 test ROM (MMC5: it runs code from ExRAM and draws a
// rendered screen, with the scanline detector watching every fetch) and a
// board-24 image (VRC6: its three channels playing under a rendered screen).
#include <stdio.h>

#include <vector>

#include "bench/audio_frames.h"

namespace {

const char *const kMmc5Rom = QUARLE_TESTROMS_DIR "/exram/mmc5exram.nes";

void BM_Mmc5RomFramesAudio(benchmark::State &state) {
    std::vector<uint8_t> image(1 << 20);
    FILE *f = fopen(kMmc5Rom, "rb");
    image.resize(f ? fread(image.data(), 1, image.size(), f) : 0);
    if (f) fclose(f);
    if (!start_with_audio(state, image)) return;
    for (int i = 0; i < 120; i++) run_frame(); // the demo running, its bars moving
    audio_frames(state);
}

// 128 KB of PRG that idles in a loop at $FFF0, 128 KB of CHR with a busy
// pattern; rendering on, and the two pulses and the sawtooth playing.
void BM_Vrc6FramesAudio(benchmark::State &state) {
    std::vector<uint8_t> image(16, 0);
    image[0] = 'N', image[1] = 'E', image[2] = 'S', image[3] = 0x1A;
    image[4] = 8, image[5] = 16, image[6] = 0x80, image[7] = 0x10; // board 24
    std::vector<uint8_t> prg(128 * 1024, 0xEA), chr(128 * 1024);
    const uint8_t top[16] = {0x4C, 0xF0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xF0, 0xFF, 0xF0, 0xFF};
    for (int i = 0; i < 16; i++) prg[prg.size() - 16 + i] = top[i];
    for (size_t i = 0; i < chr.size(); i++) chr[i] = (uint8_t)(i * 37 + (i >> 10));
    image.insert(image.end(), prg.begin(), prg.end());
    image.insert(image.end(), chr.begin(), chr.end());
    if (!start_with_audio(state, image)) return;
    const uint16_t writes[][2] = {{0x9000, 0x5A}, {0x9001, 0x80}, {0x9002, 0x81}, {0xA000, 0x37},
                                  {0xA001, 0x40}, {0xA002, 0x82}, {0xB000, 0x0C}, {0xB001, 0x00},
                                  {0xB002, 0x83}, {0xD001, 0x09}, {0xE002, 0x21}, {0x2001, 0x1E}};
    for (const auto &w : writes) hw_write(w[0], (uint8_t)w[1]);
    for (int i = 0; i < 10; i++) run_frame();
    audio_frames(state);
}

BENCHMARK(BM_Mmc5RomFramesAudio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vrc6FramesAudio)->Unit(benchmark::kMillisecond);

} // namespace
