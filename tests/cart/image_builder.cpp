/*
 * Builds cartridge images whose every 1 KB page carries its own number, runs them on the cartridge
 * code and reads back which page each window shows. A test makes an image, passes it to load(),
 * drives registers and clocks, then compares the bank lists. The results live in the globals cart
 * and hw, so load() comes before any helper that writes, clocks or inspects. cpu_write() moves the
 * time without clocking the board; cpu_cycles() and clock_with_audio() do both.
 */
#include "tests/cart/image_builder.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include "console/boards/board.h"
#include "console/machine.h"
#include "console/mapper.h"

namespace carttest {

// Even bytes hold the low eight bits of the page number; odd bytes hold bits 8-11 below the seed.
// Page 300 ($12C) with seed 2 is $2C $21 repeated. Numbers repeat after 4096 pages.
std::vector<uint8_t> tagged_pages(uint32_t kb, uint8_t seed) {
    std::vector<uint8_t> bytes(kb * 1024);
    for (uint32_t k = 0; k < kb; k++)
        for (uint32_t j = 0; j < 1024; j += 2) {
            bytes[k * 1024 + j] = (uint8_t)(k & 0xFF);
            bytes[k * 1024 + j + 1] = (uint8_t)(((k >> 8) & 0x0F) | (seed << 4));
        }
    return bytes;
}

// The header counts PRG in 16 KB and CHR in 8 KB units, one byte each, so sizes must be multiples
// of these and stay within 4080 and 2040 KB. Board bits above 7 are not stored.
std::vector<uint8_t> ines_image(uint16_t mapper, uint32_t prg_kb, uint32_t chr_kb, uint8_t flags6,
                                uint8_t seed) {
    std::vector<uint8_t> image(16, 0);
    image[0] = 'N';
    image[1] = 'E';
    image[2] = 'S';
    image[3] = 0x1A;
    image[4] = (uint8_t)(prg_kb / 16);
    image[5] = (uint8_t)(chr_kb / 8);
    image[6] = (uint8_t)(((mapper & 0x0F) << 4) | (flags6 & 0x0F));
    image[7] = (uint8_t)(mapper & 0xF0);
    std::vector<uint8_t> prg = tagged_pages(prg_kb, seed), chr = tagged_pages(chr_kb, seed);
    image.insert(image.end(), prg.begin(), prg.end());
    image.insert(image.end(), chr.begin(), chr.end());
    return image;
}

// Sets bits 2-3 of byte 7 to binary 10, the NES 2.0 mark. The board number is read back from bytes
// 6 and 7, so it is at most 255 here; a caller adds higher bits to byte 8 afterwards.
void make_nes2(std::vector<uint8_t> &image, uint8_t submapper) {
    const uint16_t mapper = (uint16_t)((image[7] & 0xF0) | (image[6] >> 4));
    image[7] = (uint8_t)((image[7] & 0xF3) | 0x08);
    image[8] = (uint8_t)((submapper << 4) | ((mapper >> 8) & 0x0F));
}

void load(const std::vector<uint8_t> &image) {
    hw.cycles = 1000;
    ASSERT_TRUE(cart_load_ines(image.data(), (uint32_t)image.size())) << cart_load_error();
}

// For $8000 and up only: each entry of prg_map covers 4 KB and the index drops address bit 15. The
// flags are tested first, since an entry is a ROM offset only without them. Returns -2 for
// unmapped and -1 for RAM.
int prg_kb_at(uint16_t address) {
    const uint32_t entry = cart.prg_map[(address >> 12) & 7];
    if (entry & PRG_MAP_UNMAPPED) return -2;
    if (entry & PRG_MAP_RAM) return -1;
    // Address bits 10-11 pick the 1 KB page within the 4 KB. The tag is read from bytes 2 and 3,
    // so the $FF that cpu_write() may put at byte 0 or 1 does not disturb it.
    const uint32_t offset = entry | (address & 0xC00);
    return cart.prg[offset + 2] | ((cart.prg[offset + 3] & 0x0F) << 8);
}

// A bank number needs eight consecutive tags starting at a multiple of 8: tags 40-47 give 5.
// Anything else in ROM gives -3; a window starting in RAM or unmapped space keeps its negative
// code.
std::vector<int> prg_banks8() {
    std::vector<int> banks;
    // 32 bits wide, because a 16-bit address would wrap to 0 before reaching the end.
    for (uint32_t address = 0x8000; address < 0x10000; address += 0x2000) {
        const int first = prg_kb_at((uint16_t)address);
        bool whole = first >= 0 && first % 8 == 0;
        for (int kb = 1; kb < 8 && whole; kb++)
            whole = prg_kb_at((uint16_t)(address + kb * 0x400)) == first + kb;
        banks.push_back(whole ? first / 8 : first < 0 ? first : -3);
    }
    return banks;
}

// CHR RAM has no tags, so its page comes from the map offset. On a board with both kinds, RAM
// pages count from 1000, which stays distinct while the ROM has at most 1000 pages.
std::vector<int> chr_pages() {
    std::vector<int> pages;
    for (int page = 0; page < 8; page++) {
        const uint32_t offset = cart.chr_map[page];
        if (cart.chr_is_ram)
            pages.push_back((int)(offset / 1024));
        else if (cart.chr_ram_size && offset >= cart.chr_ram_offset)
            pages.push_back(1000 + (int)((offset - cart.chr_ram_offset) / 1024));
        else
            pages.push_back(cart.chr[offset + 2] | ((cart.chr[offset + 3] & 0x0F) << 8));
    }
    return pages;
}

void poke_prg(uint16_t address, uint8_t value) {
    const uint32_t entry = cart.prg_map[(address >> 12) & 7];
    ASSERT_EQ(entry & (PRG_MAP_RAM | PRG_MAP_UNMAPPED), 0u);
    cart.prg[entry | (address & 0xFFF)] = value;
}

// On a board with bus conflicts the ROM byte under the write is ANDed with the value, so it is
// first made $FF to let the value through unchanged. The byte stays changed, which would spoil a
// page's tag at its bytes 2 and 3.
void cpu_write(uint16_t address, uint8_t value) {
    hw.cycles += 2;
    if (address >= 0x8000 && board_has_bus_conflicts()) poke_prg(address, 0xFF);
    mapper_cpu_write(address, value);
}

void cpu_cycles(uint32_t n) {
    for (uint32_t i = 0; i < n; i++) {
        hw.cycles++;
        mapper_cpu_clock();
    }
}

void cpu_writes(const std::vector<Write> &list) {
    for (const Write &w : list) cpu_write(w.address, w.value);
}

// Holds PPU address line A12 low for the given cycles, then raises it, which is the edge scanline
// counters watch for. A12 is left high.
void a12_pulse(uint64_t low_cycles) {
    mapper_ppu_bus_watch(0x0000);
    hw.cycles += low_cycles;
    mapper_ppu_bus_watch(0x1000);
    hw.cycles += 1;
}

std::vector<uint8_t> board_image(uint16_t mapper, uint8_t submapper, uint32_t prg_kb,
                                 uint32_t chr_kb) {
    std::vector<uint8_t> image = ines_image(mapper, prg_kb, chr_kb);
    if (submapper) make_nes2(image, submapper);
    return image;
}

void expect_banks(const std::vector<uint8_t> &image, const std::vector<Write> &writes,
                  const std::vector<int> &prg, const std::vector<int> &chr, int mirroring) {
    load(image);
    cpu_writes(writes);
    EXPECT_EQ(prg_banks8(), prg);
    EXPECT_EQ(chr_pages(), chr);
    if (mirroring >= 0) {
        EXPECT_EQ(cart.mirroring, mirroring);
    }
}

std::vector<int> chr8(int bank) {
    std::vector<int> pages;
    for (int i = 0; i < 8; i++) pages.push_back(bank * 8 + i);
    return pages;
}

std::vector<int> chr4(int low, int high) {
    std::vector<int> pages;
    for (int i = 0; i < 4; i++) pages.push_back(low * 4 + i);
    for (int i = 0; i < 4; i++) pages.push_back(high * 4 + i);
    return pages;
}

// A missing or empty file records a failure but still returns, so the caller gets an empty image.
std::vector<uint8_t> read_test_rom(const char *relative) {
    const std::string path = testroms_path(relative);
    std::vector<uint8_t> image = read_file(path);
    if (image.empty()) ADD_FAILURE() << "missing test ROM " << path;
    return image;
}

// A negative mirroring is not checked. A wrong board number ends the whole run, not just its case.
void run_bank_cases(const std::vector<BankCase> &cases, uint32_t chr_kb) {
    for (const BankCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = ines_image(c.mapper, 256, chr_kb);
        if (c.submapper || c.mapper > 255) make_nes2(image, c.submapper);
        image[8] |= (uint8_t)(c.mapper >> 8); // board numbers above 255 exist in NES 2.0 only
        load(image);
        ASSERT_EQ(cart.mapper, c.mapper);
        cpu_writes(c.writes);
        EXPECT_EQ(prg_banks8(), c.prg);
        EXPECT_EQ(chr_pages(), c.chr);
        if (c.mirroring >= 0) {
            EXPECT_EQ(cart.mirroring, c.mirroring);
        }
    }
}

// Returns -1 when nothing drives the bus, which no byte value can equal.
int write_then_read(uint16_t address, uint8_t value) {
    cpu_write(address, value);
    uint8_t byte = 0;
    return mapper_cpu_read(address, &byte) ? byte : -1;
}

std::vector<double> clock_with_audio(int cycles) {
    std::vector<double> samples;
    for (int i = 0; i < cycles; i++) {
        hw.cycles++;
        mapper_cpu_clock();
        samples.push_back(mapper_audio_sample());
    }
    return samples;
}

std::string cart_dump_text() {
    FILE *file = tmpfile();
    std::string text;
    if (!file) return text;
    cart_dump(file);
    rewind(file);
    // An int, so that a $FF byte is not taken for EOF.
    int ch;
    while ((ch = fgetc(file)) != EOF) text += (char)ch;
    fclose(file);
    return text;
}

std::string testroms_path(const char *relative) {
    // Appended piece by piece: g++ 12's link-time view of operator+ on a
    // literal warns of an overflow that cannot happen.
    std::string path(QUARLE_TESTROMS_DIR);
    path.append("/").append(relative);
    return path;
}

// Empty both for a file that can't be opened and for one with no bytes.
std::vector<uint8_t> read_file(const std::string &path) {
    std::vector<uint8_t> bytes;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(file);
    return bytes;
}

} // namespace carttest
