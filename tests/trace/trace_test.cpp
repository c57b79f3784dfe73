// The bus-cycle trace: line forms, letters, the hash of each cycle kind.
#include <gtest/gtest.h>

#include <string>

#include "console/trace.h"

namespace {

// Collects what the trace writes while the test body runs.
class TraceFile {
  public:
    // The trace's state is global, so it is reset here to make line numbers start at 0 and hashes
    // start from 0. A test that wants another cycle number must set it after this object is built.
    TraceFile() {
        file_ = tmpfile();
        cyc_trace_file = file_;
        cyc_trace_hash = 0;
        cyc_trace_cycle = 0;
    }
    // The global pointer is cleared before the file is closed, so no later cycle can write to a
    // closed file.
    ~TraceFile() {
        cyc_trace_file = nullptr;
        fclose(file_);
    }
    // Flushes and rereads from the start, so the result holds everything written so far. The
    // character is kept in an int to tell EOF from a 0xFF byte.
    std::string text() {
        fflush(file_);
        std::string out;
        rewind(file_);
        int ch;
        while ((ch = fgetc(file_)) != EOF) out += (char)ch;
        return out;
    }

  private:
    FILE *file_;
};

TEST(Trace, CycleLinesAndLetters) {
    TraceFile trace;
    // An access is only noted here; trace_bus_cycle then writes the line and moves the count on.
    // The last argument is 0 for a read and 1 for a write.
    trace_note_access(0x8000, 0xA9, 0);
    trace_note_access(0x9000, 0x11, 1); // a second access in one cycle is ignored
    trace_bus_cycle(0, 0xA9);
    trace_note_access(0x0200, 0x05, 1);
    trace_bus_cycle(1, 0x05);
    trace_bus_cycle(0, 0x05); // no access: idle cycle
    trace_note_dma(0);
    trace_note_access(0x4014, 0x07, 0);
    trace_bus_cycle(0, 0x07);
    trace_note_dma(0);
    trace_bus_cycle(1, 0x07); // a DMA cycle never prints " done"
    // A noted halt prints the pending address in brackets, with neither its value nor the bus
    // value.
    trace_note_dma(1);
    trace_note_access(0x1234, 0x99, 0);
    trace_bus_cycle(0, 0x99);
    EXPECT_EQ(trace.text(), "0 R 8000 A9 db=A9\n"
                            "1 W 0200 05 db=05 done\n"
                            "2 - 0000 00 db=05\n"
                            "3 r 4014 07 db=07\n"
                            "4 M 0000 00 db=07\n"
                            "5 H (1234)\n");
    EXPECT_EQ(cyc_trace_cycle, 6u);
}

TEST(Trace, HashFoldsEveryCycleWithoutAFile) {
    cyc_trace_file = nullptr;
    cyc_trace_hash = 0;
    cyc_trace_cycle = 0;
    trace_note_access(0x8000, 0xA9, 0);
    trace_bus_cycle(1, 0xA9);
    // The record is packed as done flag at bit 48, kind at 40, address at 16, value at 8 and bus
    // value at 0. Here that gives 0x152008000A9A9.
    const uint64_t value = (uint64_t)'R' << 40 | 0x8000ull << 16 | 0xA9ull << 8 | 0xA9 | 1ull << 48;
    EXPECT_EQ(cyc_trace_hash, hash_combine(0, value));
    EXPECT_EQ(cyc_trace_cycle, 1u);

    // A halt cycle hashes 2^49 whatever is pending.
    const uint64_t before = cyc_trace_hash;
    trace_note_dma(1);
    trace_note_access(0x4321, 0x77, 1);
    trace_bus_cycle(1, 0x55);
    EXPECT_EQ(cyc_trace_hash, hash_combine(before, 1ull << 49));
}

TEST(Trace, InstructionLineSharesTheFetchCycleNumber) {
    TraceFile trace;
    cyc_trace_cycle = 41;
    cyc_trace_instruction(0xC000, 0x01, 0x02, 0x03, 0xFD, 0x24);
    // Two folds are expected: the first packs a marker bit, PC, A, X, Y and S into one word, the
    // second adds P alone.
    uint64_t h = hash_combine(0, 1ull << 48 | 0xC000ull << 32 | 0x01ull << 24 | 0x02ull << 16 |
                                     0x03ull << 8 | 0xFD);
    EXPECT_EQ(cyc_trace_hash, hash_combine(h, 0x24));
    EXPECT_EQ(cyc_trace_cycle, 41u); // the instruction does not advance the count
    trace_note_access(0xC000, 0x4C, 0);
    trace_bus_cycle(0, 0x4C);
    EXPECT_EQ(trace.text(), "41 INSN PC=C000 A=01 X=02 Y=03 S=FD P=24\n"
                            "41 R C000 4C db=4C\n");
}

TEST(Trace, HookSeesTheRecordBeforeTheCountMoves) {
    // Static variables let the lambda do without captures, which it needs to convert to a plain
    // function pointer.
    static CycTraceCycle seen;
    static int calls;
    calls = 0;
    cyc_trace_cycle_hook = [](const CycTraceCycle *cycle) {
        seen = *cycle;
        calls++;
    };
    cyc_trace_cycle = 7;
    trace_note_dma(0);
    trace_note_access(0x2004, 0x3C, 1);
    trace_bus_cycle(0, 0x3C);
    // The hook is global too, so it is removed before later tests run cycles.
    cyc_trace_cycle_hook = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.cycle, 7u);
    EXPECT_EQ(seen.address, 0x2004);
    EXPECT_EQ(seen.value, 0x3C);
    // The record keeps the capital letter and reports DMA in a separate field, whereas the printed
    // line shows a DMA read as a small "r".
    EXPECT_EQ(seen.kind, 'W');
    EXPECT_EQ(seen.dma, 1);
    EXPECT_EQ(seen.halt, 0);
}

TEST(Trace, PolynomialHash) {
    const uint8_t bytes[3] = {1, 2, 3};
    // Each step multiplies by 131 and adds the next byte, starting from 0: 1, then 133, then
    // 17426. No bytes therefore leave 0.
    EXPECT_EQ(hash_bytes(bytes, 3), (1ull * 131 + 2) * 131 + 3);
    EXPECT_EQ(hash_bytes(bytes, 0), 0u);
}

} // namespace
