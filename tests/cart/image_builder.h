// Bank-tagged cartridge images for the loader and board tests: every 1 KB of
// PRG and of CHR holds its own index, so reading any mapped page tells which
// bank the board put there.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "console/cart.h"

namespace carttest {

// Byte j of tagged page k: even j the low index byte, odd j the index bits
// 8-11 with the seed in the high nibble.
std::vector<uint8_t> tagged_pages(uint32_t kb, uint8_t seed = 0);

// An iNES image: header, PRG of prg_kb, CHR of chr_kb (0: CHR RAM).
std::vector<uint8_t> ines_image(uint16_t mapper, uint32_t prg_kb, uint32_t chr_kb,
                                uint8_t flags6 = 0, uint8_t seed = 0);
// Turns the header into NES 2.0 with this submapper (sizes and mapper kept;
// bytes 10-12 are the caller's to set).
void make_nes2(std::vector<uint8_t> &image, uint8_t submapper);

// Loads an image and fails the test (with the loader's reason) if it is refused.
void load(const std::vector<uint8_t> &image);

// The 1 KB PRG index at a CPU address; -1 for cartridge RAM, -2 for open bus.
int prg_kb_at(uint16_t address);
// PRG banks at $8000, $A000, $C000, $E000 in 8 KB units; -3 when a bank is not
// one whole 8 KB bank.
std::vector<int> prg_banks8();
// The 1 KB CHR index of each pattern page; CHR-RAM pages behind CHR ROM read
// 1000 + their RAM page, and an all-RAM CHR gives its RAM page.
std::vector<int> chr_pages();

// A CPU write two cycles after the last one (so MMC1 takes every write). On a
// board with bus conflicts the ROM byte at the address is made $FF first.
void cpu_write(uint16_t address, uint8_t value);
// n CPU cycles of the board's clock hook, one cycle apart.
void cpu_cycles(uint32_t n);

// One CPU write of a board test, and a list of them in turn.
struct Write {
    uint16_t address;
    uint8_t value;
};
void cpu_writes(const std::vector<Write> &list);
// One A12 low-to-high pulse: low, `low_cycles` CPU cycles, high.
void a12_pulse(uint64_t low_cycles = 8);
// Sets the PRG ROM byte the map shows at a CPU address.
void poke_prg(uint16_t address, uint8_t value);

// An image of the mapper at these sizes, NES 2.0 with the submapper when it
// is non-zero.
std::vector<uint8_t> board_image(uint16_t mapper, uint8_t submapper, uint32_t prg_kb,
                                 uint32_t chr_kb);
// Loads the image, performs the writes and checks the PRG banks (8 KB units,
// as prg_banks8), the CHR pages (as chr_pages) and the mirroring code (-1:
// not checked).
void expect_banks(const std::vector<uint8_t> &image, const std::vector<Write> &writes,
                  const std::vector<int> &prg, const std::vector<int> &chr, int mirroring);

// The CHR pages of one 8 KB bank, and of two 4 KB banks.
std::vector<int> chr8(int bank);
std::vector<int> chr4(int low, int high);

// Bank tables: each case loads a 256 KB PRG image of its board (NES 2.0 with
// the submapper when one is given, and always for boards above 255), makes
// its writes and checks the 8 KB PRG banks, the CHR pages and, unless -1, the
// mirroring code.
struct BankCase {
    const char *name;
    uint16_t mapper;
    uint8_t submapper;
    std::vector<Write> writes;
    std::vector<int> prg, chr;
    int mirroring;
};
void run_bank_cases(const std::vector<BankCase> &cases, uint32_t chr_kb = 256);

// A CPU write at an address, then a read there: the byte read, or -1 when the
// board leaves the bus open.
int write_then_read(uint16_t address, uint8_t value);
// `cycles` board clocks, each a CPU cycle after the last, with the board's
// audio sample after each.
std::vector<double> clock_with_audio(int cycles);
// The board's "cart." dump lines.
std::string cart_dump_text();

std::string testroms_path(const char *relative);
// The bytes of a public test ROM; empty, with the test failed by one line
// naming the file, when it cannot be read.
std::vector<uint8_t> read_test_rom(const char *relative);
std::vector<uint8_t> read_file(const std::string &path);

} // namespace carttest
