/*
 * Fills the interpreter's miss counters by hand, writes the log and compares the whole text with
 * what is expected. The log is both output and input: an existing file is parsed, added to this
 * run's counts and replaced, so several tests write an old file first. The fake machine supplies
 * the bank mapping needed by old lines that name no bank, and is reset before each test.
 */
#include <gtest/gtest.h>

#include "host/miss_log.h"
#include "platform/atomic_file_seam.h"
#include "tests/host_outputs/fake_machine.h"
#include "tests/host_outputs/test_files.h"

namespace {

constexpr uint32_t kBanks = 4; // a 16 KB PRG ROM

class MissLog : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_machine_reset();
        // Each 4 KB bank gets a counter for all 32768 addresses from $8000 up, because a bank may
        // be mapped at any page.
        ASSERT_TRUE(miss_log_tables_alloc(&tables, kBanks * 32768));
        path = dir.file("misses.txt");
    }
    void TearDown() override { miss_log_tables_free(&tables); }
    void count(uint32_t bank, uint16_t address, uint32_t n) {
        // Bank 2 at $A123 is entry 2 * 32768 + 0x2123 = 74019.
        tables.rom[bank * 32768 + (address & 0x7FFF)] = n;
    }
    void opcode(uint16_t address, uint8_t op) {
        // One bit per opcode value, so repeats are not counted twice: 0xA9 (169) sets bit 1 of
        // byte 21 in the row of its address.
        tables.ram_opcodes[address * MISS_LOG_OPCODE_ROW + op / 8] |= (uint8_t)(1 << (op % 8));
    }
    std::string write(const char *game) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(miss_log_write(path.c_str(), game, &tables));
        return testing::internal::GetCapturedStdout();
    }
    ScratchDir dir;
    MissLogTables tables{};
    std::string path;
};

const char kHeader[] =
    "# ROM instruction starts executed by the interpreter: PRG bank, address, count.\n"
    "# Written by %s --miss-log (merged across runs).\n";

std::string header(const char *game) {
    char text[512];
    snprintf(text, sizeof text, kHeader, game);
    return text;
}

// Without a game name the header falls back to "cyc_interp".
TEST_F(MissLog, FirstRunWritesThisRunsCounts) {
    count(0, 0x8000, 3);
    count(2, 0xA123, 1);
    std::string out = write(nullptr);
    EXPECT_EQ(out,
              "miss-log: 2 ROM addresses started an instruction on the interpreter this run -> " +
                  path + "\n");
    EXPECT_EQ(read_text(path), header("cyc_interp") + "4k:00:8000 3\n4k:02:A123 1\n");
    // No temporary file may be left beside the log.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"misses.txt"});
}

TEST_F(MissLog, MergesEveryOldFormWithThisRunAndListsRamStarts) {
    count(0, 0x8000, 3);
    count(1, 0x9234, 1);
    // With the 100 from the old file the sum would pass 32 bits (4294967280 + 100), so it must
    // stop at 4294967295 and not wrap.
    count(3, 0xFFFC, 0xFFFFFFF0u);
    tables.ram[0x0300] = 5;
    opcode(0x0300, 0xA9);
    tables.ram[0x6000] = 2;
    opcode(0x6000, 0x4C);
    opcode(0x6000, 0x20);
    tables.ram[0x0010] = 1;     // its opcode could not be read
    // Read by the bare "C000 6" line: page 4 holds bank 1, so it comes out as 4k:01:C000.
    fake.bank_at[4] = 1;        // $C000-$CFFF maps bank 1
    fake.bank_at[6] = 1u << 19; // $E000-$EFFF is cartridge RAM
    // In the two-bank form the bank is twice the number plus bit 12 of the address: 1:A000 gives 2
    // and 1:B000 gives 3, while 2:8000 would need bank 4 of a ROM that has banks 0 to 3.
    write_text(path, "# an earlier run\n"
                     "4k:00:8000 2\n"
                     "4k:1:9234\n"      // no count: one
                     "1:A000 4\n"       // two-bank form, bit 12 clear: bank 2
                     "1:B000 1\n"       // bit 12 set: bank 3
                     "2:8000 9\n"       // no such bank in that form
                     "C000 6\n"         // bank from the current mapping
                     "E000\n"           // mapped to RAM: no bank
                     "4k:03:FFFC 100\n" // saturates
                     "4k:04:8000 1\n"   // no bank 4
                     "4k:00:7FFF 1\n"   // below $8000
                     "6000 3\n" +
                         std::string("4k:00:8000 1000") + std::string(200, 'x') +
                         "\n" // longer than any line of the log
                         "not a line\n"
                         "\n");
    // The message counts this run's three addresses only, although the merged file lists six.
    std::string out = write("Quarle");
    EXPECT_EQ(out,
              "miss-log: 3 ROM addresses started an instruction on the interpreter this run -> " +
                  path + "\n");
    EXPECT_EQ(read_text(path),
              header("Quarle") +
                  "4k:00:8000 5\n"
                  "4k:01:9234 2\n"
                  "4k:01:C000 6\n"
                  "4k:02:A000 4\n"
                  "4k:03:B000 1\n"
                  "4k:03:FFFC 4294967295\n"
                  "#\n"
                  "# 3 RAM addresses also started an instruction this run (not seedable).\n"
                  "# 'opcodes' is how many distinct opcode bytes ever began an instruction\n"
                  "# there; 1 means only operands change at that address.\n"
                  "# address count opcodes\n"
                  "# 0010 1 0\n"
                  "# 0300 5 1\n"
                  "# 6000 2 2\n"
                  "# 1 addresses with one opcode, 1 with several\n");

    // A second run merges with the file it wrote.
    memset(tables.ram, 0, MISS_LOG_RAM_ADDRESSES * sizeof(uint32_t));
    // The opcode bits are left set; with the RAM counts cleared, the RAM section must still
    // disappear.
    memset(tables.rom, 0, kBanks * 32768 * sizeof(uint32_t));
    count(0, 0x8000, 1);
    write("Quarle");
    std::string again = read_text(path);
    // 5 from the file plus 1 now makes 6, and the address not met this time keeps its 2.
    EXPECT_NE(again.find("4k:00:8000 6\n4k:01:9234 2\n"), std::string::npos) << again;
    EXPECT_EQ(again.find("RAM addresses"), std::string::npos);
}

TEST_F(MissLog, AFailedWriteKeepsTheOldFile) {
    write_text(path, "4k:00:8000 2\n");
    count(0, 0x8000, 1);
    atomic_file_fail_at(ATOMIC_FAIL_WRITE);
    testing::internal::CaptureStderr();
    bool ok = miss_log_write(path.c_str(), "Quarle", &tables);
    std::string err = testing::internal::GetCapturedStderr();
    // The failure switch outlives the call, so it is put back before the checks to keep later
    // writes working.
    atomic_file_fail_at(ATOMIC_FAIL_NONE);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "cannot write " + path + "\n");
    EXPECT_EQ(read_text(path), "4k:00:8000 2\n");

    std::string missing = dir.file("none/misses.txt");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(miss_log_write(missing.c_str(), "Quarle", &tables));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot write " + missing + "\n");
}

} // namespace
