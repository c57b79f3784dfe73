// Whole-console frames per second on the interpreter while a board's sound
// chip plays, with the sound output on at 48 kHz as the player runs: the
// VRC7 with six FM channels keyed, the Namco 163 with all eight wavetable
// channels, the Sunsoft 5B with three tones, noise and the envelope, and for
// comparison the same program loop on a board without a sound chip. The
// chips step every CPU cycle in the board's clock hook.
#include <vector>

#include "bench/audio_frames.h"
#include "tests/common/register_program.h"

namespace {

std::vector<RegisterWrite> vrc7_six_channels(void) {
    std::vector<RegisterWrite> w;
    for (uint8_t ch = 0; ch < 6; ch++) {
        const uint8_t regs[3][2] = {{(uint8_t)(0x30 + ch), (uint8_t)((ch + 1) << 4 | ch)},
                                    {(uint8_t)(0x10 + ch), (uint8_t)(0x40 + 23 * ch)},
                                    {(uint8_t)(0x20 + ch), (uint8_t)(0x30 | (ch % 4 + 2) << 1)}};
        add_port_writes(w, 0x9010, 0x9030, regs);
    }
    return w;
}

std::vector<RegisterWrite> n163_eight_channels(void) {
    std::vector<RegisterWrite> w = {{0xF800, 0x80}};
    for (int i = 0; i < 32; i++) w.push_back({0x4800, (uint8_t)(i * 37 + 5)}); // 64 samples
    for (int ch = 0; ch < 8; ch++) {
        w.push_back({0xF800, (uint8_t)(0x80 | (0x40 + 8 * ch))});
        const uint32_t frequency = 0x2000 + 0x1234 * (uint32_t)ch;
        const uint8_t regs[8] = {(uint8_t)frequency,
                                 0,
                                 (uint8_t)(frequency >> 8),
                                 0,
                                 (uint8_t)((256 - 64) | ((frequency >> 16) & 3)),
                                 0,
                                 (uint8_t)(ch * 8),
                                 (uint8_t)(ch == 7 ? 0x7F : 8 + ch)};
        for (uint8_t v : regs) w.push_back({0x4800, v});
    }
    return w;
}

std::vector<RegisterWrite> sunsoft5b_three_tones(void) {
    const uint8_t regs[][2] = {{0, 0x40}, {1, 0},     {2, 0x77}, {3, 1},    {4, 0x13},
                               {5, 0},    {6, 7},     {7, 0x30}, {8, 15},   {9, 0x10},
                               {10, 9},   {11, 0x80}, {12, 0},   {13, 0x0E}};
    std::vector<RegisterWrite> w;
    add_port_writes(w, 0xC000, 0xE000, regs);
    return w;
}

void frames(benchmark::State &state, uint16_t mapper, const std::vector<RegisterWrite> &writes) {
    if (!start_with_audio(state, register_program_image(mapper, -1, writes))) return;
    for (int i = 0; i < 30; i++) frame_with_audio(); // past the writes: every channel sounding
    audio_frames(state);
}

void BM_Vrc7SixChannelsAudio(benchmark::State &state) {
    frames(state, 85, vrc7_six_channels());
}
void BM_Namco163EightChannelsAudio(benchmark::State &state) {
    frames(state, 19, n163_eight_channels());
}
void BM_Sunsoft5bAudio(benchmark::State &state) {
    frames(state, 69, sunsoft5b_three_tones());
}
void BM_NoExpansionAudio(benchmark::State &state) {
    frames(state, 0, {});
}
BENCHMARK(BM_NoExpansionAudio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vrc7SixChannelsAudio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Namco163EightChannelsAudio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sunsoft5bAudio)->Unit(benchmark::kMillisecond);

} // namespace
