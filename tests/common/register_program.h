// A cartridge image whose program writes a fixed register sequence and then
// loops: 32 KB of PRG whose last 8 KB bank (fixed at $E000 on the boards that
// use it) holds SEI, one LDA # / STA abs per write and a JMP to itself, with
// the NMI and IRQ vectors on an RTI; 8 KB of CHR ROM. Shared by the sound
// tests and benchmarks, which play the boards' chips on the whole console.
#pragma once

#include <stdint.h>

#include <vector>

struct RegisterWrite {
    uint16_t address;
    uint8_t value;
};

// An iNES header, or NES 2.0 with the submapper when it is 0 or more. Empty
// when the program does not fit the bank.
inline std::vector<uint8_t> register_program_image(uint16_t mapper, int submapper,
                                                   const std::vector<RegisterWrite> &writes) {
    const size_t prg = 32 * 1024, chr = 8 * 1024, bank = 16 + prg - 8 * 1024;
    std::vector<uint8_t> image(16 + prg + chr, 0);
    const uint8_t header[8] = {
        'N', 'E', 'S', 0x1A, 2, 1, (uint8_t)((mapper & 0x0F) << 4), (uint8_t)(mapper & 0xF0)};
    for (int i = 0; i < 8; i++) image[i] = header[i];
    if (submapper >= 0) {
        image[7] |= 0x08;
        image[8] = (uint8_t)((submapper << 4) | ((mapper >> 8) & 0x0F));
    }
    size_t pc = bank;
    auto emit = [&](uint8_t byte) { image[pc++] = byte; };
    if (writes.size() * 5 + 4 > 0x1FF0) return {};
    emit(0x78); // SEI
    for (const RegisterWrite &w : writes) {
        emit(0xA9); // LDA #
        emit(w.value);
        emit(0x8D); // STA abs
        emit((uint8_t)w.address);
        emit((uint8_t)(w.address >> 8));
    }
    const uint16_t loop = (uint16_t)(0xE000 + (pc - bank));
    emit(0x4C); // JMP loop
    emit((uint8_t)loop);
    emit((uint8_t)(loop >> 8));
    image[bank + 0x1FF0] = 0x40; // RTI
    const uint8_t vectors[6] = {0xF0, 0xFF, 0x00, 0xE0, 0xF0, 0xFF};
    for (int i = 0; i < 6; i++) image[bank + 0x1FFA + i] = vectors[i];
    return image;
}

// Register writes through a chip's select / data port pair.
template <size_t N>
void add_port_writes(std::vector<RegisterWrite> &w, uint16_t select, uint16_t data,
                     const uint8_t (&regs)[N][2]) {
    for (const auto &r : regs) {
        w.push_back({select, r[0]});
        w.push_back({data, r[1]});
    }
}
