// The table walk and the report over the real AccuracyCoin image with result
// bytes set by hand, and the walk over images that are not AccuracyCoin.
#include <gtest/gtest.h>

#include <random>

#include "console/cart.h"
#include "host/acccoin.h"
#include "tests/acccoin/acccoin_support.h"

namespace {

// Both groups of tests share this one object, and each acccoin_read_tables call refills it, so its
// contents belong to whichever image was walked last. A test that looks at pages or entries has to
// walk its own image first.
AccCoinTables tables; // 40 KB: kept off the stack

class RealRom : public ::testing::Test {
  protected:
    void SetUp() override {
        load_accuracycoin();
        // A fatal assertion inside load_accuracycoin returns from that function only, so the
        // failure has to be looked for here before the RAM is touched.
        if (HasFatalFailure()) return; // the missing ROM is named, the body does not run
        // Cleared result bytes read as "not run", so a test starts with no results and sets just
        // the bytes it needs.
        clear_cpu_ram();
    }

    // The RAM index of the named test's result byte.
    static uint16_t result_of(const char *name) {
        char why[160];
        EXPECT_TRUE(acccoin_read_tables(cart.prg, cart.prg_size, &tables, why, sizeof why));
        // The first entry with this name wins. The mask turns the CPU address into an index into
        // the 2 KB of RAM: "Open Bus" at $0408 gives 0x408.
        for (int i = 0; i < tables.entry_count; i++)
            if (strcmp(tables.entries[i].name, name) == 0) return tables.entries[i].address & 0x7FF;
        // The 0 returned after this is only a valid index to carry on with; the test has already
        // been marked as failed.
        ADD_FAILURE() << "no test named " << name;
        return 0;
    }

    static void pass_everything() {
        char why[160];
        ASSERT_TRUE(acccoin_read_tables(cart.prg, cart.prg_size, &tables, why, sizeof why));
        // Bit 0 alone is a pass without a code. Uncounted rows keep the byte they had.
        for (int i = 0; i < tables.entry_count; i++)
            if (tables.entries[i].counted) hw.ram[tables.entries[i].address & 0x7FF] = 0x01;
    }
};

TEST_F(RealRom, TablesHoldTheReadmesPagesAndTests) {
    char why[160];
    ASSERT_TRUE(acccoin_read_tables(cart.prg, cart.prg_size, &tables, why, sizeof why)) << why;
    printf("AccuracyCoin tables: %d pages, %d rows, %d counted tests\n", tables.page_count,
           tables.entry_count, tables.counted_count);
    // The ROM's README: 141 tests and 5 "DRAW" rows (page 15), and the rows of
    // each page it lists one by one (pages 3-11 are the unofficial opcodes).
    EXPECT_EQ(tables.page_count, 20);
    EXPECT_EQ(tables.entry_count, 146);
    EXPECT_EQ(tables.counted_count, 141);
    // The rows add up to 146. Page 15, at index 14, has 5 of them, which leaves the 141 counted
    // tests.
    const int rows[20] = {9, 6, 7, 7, 7, 7, 10, 7, 7, 6, 8, 3, 10, 9, 5, 8, 7, 9, 9, 5};
    for (int p = 0; p < 20; p++) EXPECT_EQ(tables.pages[p].rows, rows[p]) << "page " << p + 1;

    EXPECT_STREQ(tables.pages[0].name, "CPU Behavior");
    EXPECT_STREQ(tables.pages[14].name, "Power On State");
    EXPECT_STREQ(tables.pages[19].name, "CPU Behavior 2");
    const AccCoinEntry &first = tables.entries[0];
    EXPECT_STREQ(first.name, "ROM is not writable");
    EXPECT_EQ(first.address, 0x0405);
    const AccCoinEntry &last = tables.entries[tables.entry_count - 1];
    EXPECT_STREQ(last.name, "Internal Data Bus");
    // Page and row count from 0, so this is the fifth and last row of page 20.
    EXPECT_EQ(last.page, 19);
    EXPECT_EQ(last.row, 4);

    // The uncounted rows are exactly page 15's; every test has a result byte
    // of its own.
    bool seen[2048] = {};
    for (int i = 0; i < tables.entry_count; i++) {
        const AccCoinEntry &e = tables.entries[i];
        // Comparing the two conditions checks both directions: an uncounted row outside page 15
        // fails, and so does a counted row on it.
        EXPECT_EQ(e.counted == 0, e.page == 14) << e.name;
        if (!e.counted) continue;
        // If two tests shared a byte, one result would be counted twice. The index is masked, so
        // addresses that mirror the same RAM byte would also be caught.
        EXPECT_FALSE(seen[e.address & 0x7FF]) << e.name;
        seen[e.address & 0x7FF] = true;
    }
}

TEST_F(RealRom, NothingRunListsEveryTestAsNotRun) {
    AccCoinCounts c;
    // The start value is the opposite of the expected one, so the check below cannot pass unless
    // the report's return value was stored.
    int result = 0;
    const std::string text = printed([&](FILE *out) { result = acccoin_report(out, false, &c); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(c.tables_found, 1);
    EXPECT_EQ(c.total, 141);
    EXPECT_EQ(c.not_run, 141);
    EXPECT_EQ(c.passed + c.failed + c.skipped, 0);
    // Position 0 means that the output begins with this line, with no page header before it in the
    // brief form.
    EXPECT_EQ(text.find("  [----] ROM is not writable          $405=00\n"), 0u) << text;
    EXPECT_NE(text.find("  [----] Internal Data Bus            $490=00\n"), std::string::npos);
    EXPECT_NE(text.find("\nAccuracyCoin: 0/141 passed, 0 failed, 0 skipped, 141 not run\n"),
              std::string::npos);
    size_t lines = 0;
    for (char ch : text) lines += ch == '\n';
    // One line for each of the 141 tests and one for the totals.
    EXPECT_EQ(lines, 142u);
}

TEST_F(RealRom, AllPassedIsTheFinalLineAlone) {
    pass_everything();
    // Page 15's rows are not counted, whatever their bytes say.
    hw.ram[0x3FF] = 0x02;
    AccCoinCounts c;
    int result = 1;
    const std::string text = printed([&](FILE *out) { result = acccoin_report(out, false, &c); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text, "AccuracyCoin: 141/141 passed, 0 failed, 0 skipped, 0 not run\n");
    EXPECT_EQ(c.passed, 141);
}

TEST_F(RealRom, MixedResultsGiveTheirLinesAndTotals) {
    pass_everything();
    // A result byte holds a code above two outcome bits: 10 * 4 + 2 is 42, printed as $2A, with
    // the code shown as the hex digit A.
    hw.ram[result_of("Open Bus")] = 10 * 4 + 2;          // fail, error A
    hw.ram[result_of("NMI Timing")] = 3 * 4 + 2;         // fail, error 3
    hw.ram[result_of("The B Flag")] = 2 * 4 + 1;         // pass with code 2
    // $FF has both outcome bits set, yet it must come out as skipped and not as a pass or a
    // failure with a code.
    hw.ram[result_of("$2007 read w/ rendering")] = 0xFF; // skipped
    hw.ram[result_of("Internal Data Bus")] = 0x00;       // not run
    hw.ram[result_of("Length Table")] = 0x04;            // a code but neither bit: not run

    AccCoinCounts c;
    int result = 0;
    std::string text = printed([&](FILE *out) { result = acccoin_report(out, false, &c); });
    EXPECT_EQ(result, 1);
    // Lines follow the order of the tables, not the order of the writes above. The brief form
    // leaves out passes, even one with a code, and skipped tests. The B Flag still counts as
    // passed: 141 - 2 - 1 - 2 = 136.
    EXPECT_EQ(text, "  [FAIL] Open Bus                     $408=2A (error A)\n"
                    "  [----] Length Table                 $466=04\n"
                    "  [FAIL] NMI Timing                   $453=0E (error 3)\n"
                    "  [----] Internal Data Bus            $490=00\n"
                    "AccuracyCoin: 136/141 passed, 2 failed, 1 skipped, 2 not run\n");
    EXPECT_EQ(c.total, 141);
    EXPECT_EQ(c.passed, 136);
    EXPECT_EQ(c.failed, 2);
    EXPECT_EQ(c.skipped, 1);
    EXPECT_EQ(c.not_run, 2);

    // Verbose: every counted row under its page's header.
    text = printed([&](FILE *out) { result = acccoin_report(out, true, nullptr); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text.find("Page 1: CPU Behavior\n  [PASS] ROM is not writable          $405=01\n"),
              0u);
    EXPECT_NE(text.find("  [PASS] The B Flag                   $475=09 (code 2)\n"),
              std::string::npos);
    EXPECT_NE(text.find("  [SKIP] $2007 read w/ rendering      $48A=FF\n"), std::string::npos);
    // A page whose rows are all uncounted still prints its header, directly followed by the next
    // one.
    EXPECT_NE(text.find("Page 15: Power On State\nPage 16: PPU Behavior\n"), std::string::npos);
    EXPECT_EQ(text.find("PPU Reset Flag"), std::string::npos);
    size_t headers = 0, rows = 0;
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at++) {
        // Finds the start of the line that ends at this newline. For the first line rfind gives
        // npos, and adding 1 wraps it to 0. The totals line matches neither prefix below.
        const size_t begin = text.rfind('\n', at - 1) + 1;
        headers += text.compare(begin, 5, "Page ") == 0;
        rows += text.compare(begin, 3, "  [") == 0;
    }
    EXPECT_EQ(headers, 20u);
    EXPECT_EQ(rows, 141u);
}

TEST_F(RealRom, OnlySkippedTestsStillPass) {
    pass_everything();
    hw.ram[result_of("Open Bus")] = 0xFF;
    EXPECT_EQ(printed([](FILE *out) { EXPECT_EQ(acccoin_report(out, false, nullptr), 0); }),
              "AccuracyCoin: 140/141 passed, 0 failed, 1 skipped, 0 not run\n");
}

// ---- images that are not AccuracyCoin ----------------------------------------

void put_word(std::vector<uint8_t> &prg, uint32_t address, uint16_t value) {
    // Low byte first. The modulo mirrors a small PRG through $8000-$FFFF: in a 16 KB image $FFF8
    // lands at offset 0x3FF8.
    prg[(address - 0x8000) % prg.size()] = (uint8_t)value;
    prg[(address + 1 - 0x8000) % prg.size()] = (uint8_t)(value >> 8);
}

void put_text(std::vector<uint8_t> &prg, uint32_t address, const char *text) {
    // The loop includes the terminating zero and stores $FF in its place, so "Page" takes 5 bytes.
    for (size_t i = 0; i <= strlen(text); i++)
        prg[(address - 0x8000 + i) % prg.size()] = text[i] ? (uint8_t)text[i] : 0xFF;
}

// A well-formed table for the cases to break: page 1 at $8104 and page 2 at
// $8120, each with one test.
std::vector<uint8_t> one_test_per_page(size_t size) {
    std::vector<uint8_t> prg(size, 0xEA);
    // The first pointer also marks the end of the page list: ($8104 - $8100) / 2 gives 2 pages.
    put_word(prg, 0x8100, 0x8104);
    put_word(prg, 0x8102, 0x8120);
    for (uint32_t page : {0x8104u, 0x8120u}) {
        put_text(prg, page, "Page");
        put_text(prg, page + 5, "Test");
        // After the 5-byte page name and the 5-byte test name come two words, the first being the
        // result address. The $FF at offset 14, where another name would start, ends the page.
        put_word(prg, page + 10, 0x0400);
        put_word(prg, page + 12, 0x9000);
        prg[(page + 14 - 0x8000) % size] = 0xFF;
    }
    return prg;
}

struct CorruptCase {
    const char *label;
    size_t size;                               // of the one_test_per_page image it changes
    void (*change)(std::vector<uint8_t> &prg); // null: the image as it is
    const char *reason;                        // part of the reason given
};

void fill(std::vector<uint8_t> &prg, uint8_t value) {
    memset(prg.data(), value, prg.size());
}

// Each reason names the check that must stop the walk, so a case that fails for some other cause
// is noticed. For all $FE the page count is ($FEFE - $8100) / 2 = 16127.
const CorruptCase corrupt_cases[] = {
    {"all zero", 32768, [](std::vector<uint8_t> &prg) { fill(prg, 0x00); },
     "the page list at $8100 begins with $0000, not a page address"},
    {"all $FE", 32768, [](std::vector<uint8_t> &prg) { fill(prg, 0xFE); },
     "the page list at $8100 would hold 16127 pages, more than 64"},
    {"odd page list", 16384, [](std::vector<uint8_t> &prg) { put_word(prg, 0x8100, 0x8105); },
     "begins with $8105"},
    {"page pointer below the ROM", 16384,
     [](std::vector<uint8_t> &prg) { put_word(prg, 0x8102, 0x6000); },
     "page 2 points to $6000, outside the ROM"},
    {"page name running past $FFFF", 16384,
     [](std::vector<uint8_t> &prg) { put_word(prg, 0x8102, 0xFFF8); }, "the tables run past $FFFF"},
    {"no $FF anywhere", 32768,
     [](std::vector<uint8_t> &prg) {
         // The page list contains no $FF and stays intact, so the walk gets as far as the first
         // page name.
         for (uint8_t &b : prg)
             if (b == 0xFF) b = 'x';
     },
     "the name of page 1 has no $FF end within 63 bytes"},
    {"entry name without its $FF", 32768,
     [](std::vector<uint8_t> &prg) {
         fill(prg, 'x');
         // A list of one page, since ($8102 - $8100) / 2 is 1. Its name ends properly, and the
         // fill of 'x' then makes an entry name with no end.
         put_word(prg, 0x8100, 0x8102);
         put_text(prg, 0x8102, "Page");
     },
     "entry 1 of page 1 has no $FF end within 63 bytes"},
    {"page without its $FF end", 32768,
     [](std::vector<uint8_t> &prg) {
         fill(prg, 0);
         put_word(prg, 0x8100, 0x8102);
         put_text(prg, 0x8102, "Page");
         // Each entry is 7 bytes: a 3-byte name and two words, the second left at 0. Seventy
         // entries go past the limit of 64 before the data runs out.
         for (uint32_t a = 0x8107; a < 0x8107 + 70 * 7; a += 7) {
             put_text(prg, a, "Te");
             put_word(prg, a + 3, 0x0400);
         }
     },
     "page 1 has no $FF end within 64 entries"},
    {"pages that read more than the PRG holds", 4096,
     [](std::vector<uint8_t> &prg) {
         // 64 pages all pointing at one page of 60 rows.
         fill(prg, 0);
         // The list fills $8100-$817F, and its first pointer, $8180, gives exactly 64 pages, the
         // most allowed. One page takes 5 + 60 * 8 + 1 = 486 bytes, so reading it again for each
         // pointer passes 4096 bytes on the ninth page.
         for (uint32_t p = 0; p < 64; p++) put_word(prg, 0x8100 + 2 * p, 0x8180);
         put_text(prg, 0x8180, "Page");
         for (uint32_t a = 0x8185; a < 0x8185 + 60 * 8; a += 8) {
             put_text(prg, a, "Tes");
             put_word(prg, a + 4, 0x0400);
         }
         prg[0x185 + 60 * 8] = 0xFF;
     },
     "the tables run longer than the 4096 bytes of PRG ROM"},
    {"tables with only uncounted rows", 16384,
     [](std::vector<uint8_t> &prg) {
         // Moving the result addresses from $0400 to $03FF and $0300 turns both rows into
         // uncounted ones, while the tables stay well formed.
         put_word(prg, 0x8104 + 10, 0x03FF);
         put_word(prg, 0x8120 + 10, 0x0300);
     },
     "the tables name no tests"},
    // Smaller than the page list's offset, and not a power of two.
    {"a 144-byte PRG", 0x90, nullptr, "begins with $"},
};

TEST(CorruptTables, EveryCaseEndsTheWalkWithItsReason) {
    // The untouched base image is a table, so each case fails for its fault.
    char why[160];
    std::vector<uint8_t> base = one_test_per_page(16384);
    ASSERT_TRUE(acccoin_read_tables(base.data(), (uint32_t)base.size(), &tables, why, sizeof why))
        << why;
    EXPECT_EQ(tables.counted_count, 2);

    for (const CorruptCase &k : corrupt_cases) {
        // Exactly the PRG's bytes on the heap: a read past them is the
        // sanitizer build's failure.
        std::vector<uint8_t> prg = one_test_per_page(k.size);
        if (k.change) k.change(prg);
        EXPECT_FALSE(
            acccoin_read_tables(prg.data(), (uint32_t)prg.size(), &tables, why, sizeof why))
            << k.label;
        EXPECT_NE(strstr(why, k.reason), nullptr) << k.label << ": " << why;
        // The walk of the base image left counts behind, so zeros here show that a failed walk
        // clears them.
        EXPECT_EQ(tables.page_count + tables.entry_count + tables.counted_count, 0) << k.label;
    }
    EXPECT_FALSE(acccoin_read_tables(nullptr, 0, &tables, why, sizeof why));
    EXPECT_STREQ(why, "no PRG ROM");
}

TEST(CorruptTables, RandomImagesAreNoTables) {
    char why[160];
    // The fixed seed gives the same 300 images on every run, so a failing image number can be
    // reproduced.
    std::mt19937 random(9);
    for (int n = 0; n < 300; n++) {
        std::vector<uint8_t> prg(n % 2 ? 32768 : 16384);
        for (uint8_t &b : prg) b = (uint8_t)random();
        EXPECT_FALSE(
            acccoin_read_tables(prg.data(), (uint32_t)prg.size(), &tables, why, sizeof why))
            << "image " << n;
        EXPECT_NE(why[0], 0);
    }
}

TEST(CorruptTables, ReportOnALoadedCartridgeIsOneLine) {
    struct {
        std::vector<uint8_t> prg;
        const char *line;
    } cases[] = {
        {std::vector<uint8_t>(16384, 0x00),
         "AccuracyCoin: no test tables in this ROM (the page list at $8100 begins with $0000, not "
         "a page address)\n"},
        {[] {
             std::vector<uint8_t> prg = one_test_per_page(16384);
             put_word(prg, 0x8100, 0x0200);
             return prg;
         }(),
         "AccuracyCoin: no test tables in this ROM (the page list at $8100 begins with $0200, not "
         "a page address)\n"},
        {[] {
             std::vector<uint8_t> prg = one_test_per_page(32768);
             // $8106 makes the list three pages long, so the word at $8104 becomes the third
             // pointer. Page 1 now starts two bytes into its old name and reads as "ge", still
             // properly ended.
             put_word(prg, 0x8100, 0x8106);
             put_word(prg, 0x8104, 0x7FF0);
             return prg;
         }(),
         "AccuracyCoin: no test tables in this ROM (page 3 points to $7FF0, outside the ROM)\n"},
    };
    // With every RAM byte looking like a pass, a report that counted results without tables would
    // show up in c.passed.
    clear_cpu_ram(0x01);
    for (auto &k : cases) {
        ASSERT_NO_FATAL_FAILURE(carttest::load(nrom_image(k.prg)));
        AccCoinCounts c;
        int result = 0;
        // Even in the verbose form the reason is the whole output, with no page headers or totals.
        EXPECT_EQ(printed([&](FILE *out) { result = acccoin_report(out, true, &c); }), k.line);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(c.tables_found, 0);
        EXPECT_EQ(c.total + c.passed, 0);
    }
}

} // namespace
