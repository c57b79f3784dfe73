// The capture log's merge reader on logs with faults: every good line is
// merged and written back, every bad one passed over, whatever its length or
// line endings.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "console/capture_log.h"
#include "tests/common/temp_folder.h"
#include "tests/host_outputs/test_files.h"

namespace {

const char *const kHeader =
    "# RAM code that ran on the interpreter with no compiled view (cycle backend).\n"
    "# Written by cyc_interp --capture-log (merged across runs); game.toml [game] "
    "cycle_capture_file.\n"
    "# insn ADDR BYTES COUNT | code ADDR HASH COUNT PCS + data HEX (1026 bytes) | volatile ADDR "
    "VALUE IMAGE COUNT\n";

// 1,026 bytes as the data line spells them.
std::string data_hex(uint8_t seed) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int i = 0; i < 1026; i++) {
        const uint8_t byte = (uint8_t)(i * 3 + seed);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

uint32_t data_hash(uint8_t seed) {
    uint32_t h = 0x811C9DC5u;
    for (int i = 0; i < 1026; i++) h = (h ^ (uint8_t)(i * 3 + seed)) * 16777619u;
    return h;
}

std::string hash_text(uint32_t hash) {
    char text[16];
    snprintf(text, sizeof text, "%08X", hash);
    return text;
}

// PCs first..last of a chunk, as a code line lists them.
std::string pc_list(unsigned first, unsigned last) {
    std::string list;
    char pc[8];
    for (unsigned a = first; a <= last; a++) {
        snprintf(pc, sizeof pc, "%s%04X", a == first ? "" : ",", a);
        list += pc;
    }
    return list;
}

// Merges `log` into empty tables and writes it back; the text written.
std::string merged(const std::string &log, long *lines) {
    TempFolder dir;
    const std::string path = (dir.path() / "capture.txt").string();
    write_text(path, log);
    EXPECT_TRUE(capture_log_enable());
    capture_log_disable();
    char why[512] = "";
    *lines = capture_log_write(path.c_str(), nullptr, why, sizeof why);
    EXPECT_GE(*lines, 0) << why;
    return read_text(path);
}

TEST(CaptureMerge, GoodLinesCountAndBadOnesArePassedOver) {
    // A code line of 1,000 program counters: 5,020 characters.
    const std::string long_pcs = pc_list(0x0400, 0x0400 + 999);
    ASSERT_GT(long_pcs.size(), 4990u);
    const std::string good =
        "insn 0300 A901 2\n"
        "insn 0302 8510 3\n"
        "insn 0304 60 99999999999\n"
        "code 0000 " + hash_text(data_hash(1)) + " 2 0300,0302\n"
        "data " + data_hex(1) + "\n"
        "code 0400 XYZ 7 " + long_pcs + "\n"
        "data " + data_hex(2) + "\n"
        "volatile 0310 05 0000ABCD 4\n";
    const std::string bad =
        // Addresses past the index, at a mirror, in the stack page, too large.
        "insn E000 60 1\ninsn 0800 60 1\ninsn 10000 60 1\ninsn 0150 60 1\ninsn 6000 60 1x\n"
        "volatile E000 01 00000000 1\nvolatile 0310 100 00000000 1\nvolatile 0150 01 0 1\n"
        // Odd hex lengths, four bytes, no bytes, no count.
        "insn 0300 A90 1\ninsn 0300 A9010203 1\ninsn 0300  1\ninsn 0300 A901\n"
        // An unaligned code line, and one outside the index: their data lines
        // go with them.
        "code 0300 0 1 0300\ndata " + data_hex(3) + "\n"
        "code E000 0 1 E000\ndata " + data_hex(3) + "\n"
        // A code line whose data line is missing: the next line is its own.
        "code 0000 0 5 0300\n"
        "insn 0302 8510 4\n"
        // Data lines one digit short and one digit long, and a stray one.
        "code 0000 0 9 0304\ndata " + data_hex(4).substr(1) + "\n"
        "code 0000 0 9 0304\ndata " + data_hex(4) + "0\n"
        "data " + data_hex(4) + "\n"
        // Program counters outside the chunk or in the stack page only.
        "code 0000 0 9 0400,0150\ndata " + data_hex(5) + "\n"
        "unknown line\n";
    long lines = 0;
    const std::string text = merged(bad + good, &lines);
    const std::string expected =
        std::string(kHeader) +
        "insn 0300 A901 2\n"
        "insn 0302 8510 7\n"
        "insn 0304 60 4294967295\n"
        "code 0000 " + hash_text(data_hash(1)) + " 2 0300,0302\n"
        "data " + data_hex(1) + "\n"
        "code 0400 " + hash_text(data_hash(2)) + " 7 " + long_pcs + "\n"
        "data " + data_hex(2) + "\n"
        "volatile 0310 05 0000ABCD 4\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(lines, 3);

    // The same log with CR LF endings, and with CR alone.
    std::string crlf, cr;
    for (char c : good) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    const std::string clean = merged(good, &lines);
    EXPECT_EQ(merged(crlf, &lines), clean);
    EXPECT_EQ(merged(cr, &lines), clean);
}

TEST(CaptureMerge, AnEarlierLogIsAddedToThisRun) {
    TempFolder dir;
    const std::string path = (dir.path() / "capture.txt").string();
    const std::string log = "insn 0300 A901 2\ncode 0400 0 3 0400,0404\ndata " + data_hex(7) +
                            "\nvolatile 0310 05 00000001 4\n";
    write_text(path, log);
    ASSERT_TRUE(capture_log_enable());
    capture_log_disable();
    char why[512] = "";
    // Merged once into the tables, then the file twice more by two writes.
    ASSERT_EQ(capture_log_merge(path.c_str(), why, sizeof why), 1) << why;
    ASSERT_EQ(capture_log_write(path.c_str(), "merger", why, sizeof why), 1) << why;
    const std::string text = read_text(path);
    EXPECT_NE(text.find("# Written by merger --capture-log"), std::string::npos);
    EXPECT_NE(text.find("insn 0300 A901 4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("code 0400 " + hash_text(data_hash(7)) + " 6 0400,0404\n"),
              std::string::npos);
    EXPECT_NE(text.find("volatile 0310 05 00000001 8\n"), std::string::npos);

    // A missing log merges as nothing.
    EXPECT_EQ(capture_log_merge((dir.path() / "none.txt").string().c_str(), why, sizeof why), 0);
}

} // namespace
