// The Datach reader: the module streams of EAN-13, UPC-A and EAN-8 codes
// against the published symbol patterns, the codes it refuses, and the
// playback of a stream against the CPU cycle.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "console/datach.h"

namespace {

// The published digit patterns, 1 a bar: the left-hand odd (L) and even (G)
// sets and the right-hand (R) set.
const char *const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const kG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                            "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const kR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                            "1001110", "1010000", "1000100", "1001000", "1110100"};
// Which set each of the six left digits of an EAN-13 symbol uses, by the
// leading digit.
const char *const kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                 "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// The symbol as bars (1) and spaces (0), quiet zones included.
std::string ean13_symbol(const std::string &code) {
    std::string s(33, '0');
    s += "101";
    for (int i = 1; i <= 6; i++)
        s += (kParity[code[0] - '0'][i - 1] == 'G' ? kG : kL)[code[i] - '0'];
    s += "01010";
    for (int i = 7; i <= 12; i++) s += kR[code[i] - '0'];
    s += "101";
    return s + std::string(32, '0');
}

std::string ean8_symbol(const std::string &code) {
    std::string s(33, '0');
    s += "101";
    for (int i = 0; i < 4; i++) s += kL[code[i] - '0'];
    s += "01010";
    for (int i = 4; i < 8; i++) s += kR[code[i] - '0'];
    s += "101";
    return s + std::string(32, '0');
}

// What the reader holds, as bars (1) and spaces (0): it stores light as 1.
std::string stream_of(const DatachReader &reader) {
    std::string s;
    for (uint32_t i = 0; i < reader.count; i++) s += reader.modules[i] ? '0' : '1';
    return s;
}

DatachReader scanned(const std::string &code, uint64_t cycles = 1000, uint64_t start = 0) {
    DatachReader reader;
    memset(&reader, 0, sizeof reader);
    EXPECT_TRUE(datach_set_barcode(&reader, code.data(), (int)code.size(), cycles, start)) << code;
    return reader;
}

TEST(DatachEncoder, StreamsAreThePublishedSymbols) {
    const DatachReader ean13 = scanned("4006381333931", 250, 77);
    EXPECT_EQ(ean13.count, 160u);
    EXPECT_EQ(stream_of(ean13), ean13_symbol("4006381333931"));
    EXPECT_EQ(ean13.cycles_per_module, 250u);
    EXPECT_EQ(ean13.start_cycle, 77u);

    // UPC-A is the EAN-13 symbol with a leading 0.
    const DatachReader upc = scanned("036000291452");
    EXPECT_EQ(upc.count, 160u);
    EXPECT_EQ(stream_of(upc), stream_of(scanned("0036000291452")));
    EXPECT_EQ(stream_of(upc), ean13_symbol("0036000291452"));

    const DatachReader ean8 = scanned("96385074");
    EXPECT_EQ(ean8.count, 132u);
    EXPECT_EQ(stream_of(ean8), ean8_symbol("96385074"));
    // Guards and quiet zones, spelled out once.
    const std::string s = stream_of(ean8);
    EXPECT_EQ(s.substr(0, 36), std::string(33, '0') + "101");
    EXPECT_EQ(s.substr(33 + 3 + 28, 5), "01010");
    EXPECT_EQ(s.substr(132 - 35), "101" + std::string(32, '0'));
    // Light is 1 in the record: the first module is quiet zone, the second
    // module of the start guard a space.
    EXPECT_EQ(ean8.modules[0], 1);
    EXPECT_EQ(ean8.modules[33], 0);
    EXPECT_EQ(ean8.modules[34], 1);
}

TEST(DatachEncoder, EveryLeadingDigitSetsItsParity) {
    for (int first = 0; first <= 9; first++) {
        // Twelve digits after the leading one, then the check digit that
        // makes the weighted sum a multiple of 10.
        std::string code = std::to_string(first) + "12345678901";
        int sum = 0;
        for (int i = 0; i < 12; i++) sum += (code[i] - '0') * (i % 2 ? 3 : 1);
        code += (char)('0' + (10 - sum % 10) % 10);
        SCOPED_TRACE(code);
        EXPECT_EQ(stream_of(scanned(code)), ean13_symbol(code));
    }
}

TEST(DatachEncoder, RefusedCodesLeaveTheReaderAsItWas) {
    struct Case {
        const char *name;
        std::string digits;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"11 digits", "03600029145", 1000},
        {"a letter", "40063813339A1", 1000},
        {"the last digit changed", "4006381333932", 1000},
        {"an EAN-8 with a wrong check digit", "96385075", 1000},
        {"no digits", "", 1000},
        {"14 digits", "04006381333931", 1000},
        {"0 cycles per module", "4006381333931", 0},
        {"1,000,001 cycles per module", "4006381333931", 1000001},
        {"a module duration that is 1 in 32 bits", "4006381333931", (1ull << 32) + 1},
    };
    DatachReader before;
    memset(&before, 0xA5, sizeof before);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DatachReader reader = before;
        EXPECT_FALSE(datach_set_barcode(&reader, c.digits.data(), (int)c.digits.size(), c.cycles, 5));
        EXPECT_FALSE(datach_code_valid(c.digits.data(), (int)c.digits.size(), c.cycles));
        EXPECT_EQ(memcmp(&reader, &before, sizeof reader), 0);
    }
    EXPECT_FALSE(datach_set_barcode(&before, nullptr, 13, 1000, 0));
    // The limits themselves are taken.
    DatachReader reader;
    EXPECT_TRUE(datach_set_barcode(&reader, "4006381333931", 13, 1, 0));
    EXPECT_TRUE(datach_set_barcode(&reader, "4006381333931", 13, 1000000, 0));
}

TEST(DatachEncoder, DigitsAreTakenByCount) {
    // No terminator after the count, and digits beyond it.
    const char buffer[16] = {'9', '6', '3', '8', '5', '0', '7', '4', '1', '2', '3', '4', '5', '6', '7', '8'};
    DatachReader reader;
    ASSERT_TRUE(datach_set_barcode(&reader, buffer, 8, 1000, 0));
    EXPECT_EQ(stream_of(reader), ean8_symbol("96385074"));
    // The first 13 of them are no valid EAN-13 code.
    EXPECT_FALSE(datach_set_barcode(&reader, buffer, 13, 1000, 0));
}

TEST(DatachPlayback, AStreamPlaysFromItsStartCycle) {
    // A start past 2^32 cycles: the count is 64 bits wide all the way.
    const uint64_t start = (1ull << 32) + 12345;
    const DatachReader reader = scanned("96385074", 7, start);
    EXPECT_EQ(datach_module_bit(&reader, start - 1), 0);
    for (uint32_t m = 0; m < reader.count; m++) {
        EXPECT_EQ(datach_module_bit(&reader, start + m * 7), reader.modules[m]) << m;
        EXPECT_EQ(datach_module_bit(&reader, start + m * 7 + 6), reader.modules[m]) << m;
    }
    EXPECT_EQ(datach_module_bit(&reader, start + reader.count * 7), 0);
}

TEST(DatachPlayback, ModuleUnderTheReaderByCycle) {
    DatachReader reader;
    memset(&reader, 0, sizeof reader);
    for (uint32_t i = 0; i < 160; i++) reader.modules[i] = (i % 3 == 0) ? 1 : 0;
    reader.count = 160;
    reader.cycles_per_module = 50;
    reader.start_cycle = 1000;
    struct Case {
        const char *name;
        uint64_t cycle;
        uint8_t bit;
    };
    const Case cases[] = {
        {"before the start", 999, 0},        {"module 0 at the start", 1000, 1},
        {"module 0 to its end", 1049, 1},     {"module 1", 1050, 0},
        {"module 3", 1150, 1},                {"the last module (159)", 1000 + 159 * 50 + 49, 1},
        {"after the last module", 1000 + 160 * 50, 0}, {"long after", 1ull << 40, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(datach_module_bit(&reader, c.cycle), c.bit);
    }
    reader.cycles_per_module = 0; // no swipe
    EXPECT_EQ(datach_module_bit(&reader, 1000), 0);
}

TEST(DatachPlayback, ALoadedCountNeverReadsPastTheStream) {
    DatachReader reader;
    memset(&reader, 0xFF, sizeof reader.modules);
    reader.count = 0xFFFFFFFFu;
    reader.cycles_per_module = 1;
    reader.start_cycle = 0;
    EXPECT_EQ(datach_module_bit(&reader, 191), 1);
    EXPECT_EQ(datach_module_bit(&reader, 192), 0);
    EXPECT_EQ(datach_module_bit(&reader, 100000), 0);
}

} // namespace
