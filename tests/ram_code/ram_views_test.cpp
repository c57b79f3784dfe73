// RAM views on the whole console, with a view table of the tests' own (the
// product's is empty): classification, lookup and validation against RAM,
// invalidation by stores, view runs through the dispatcher, and the list.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "console/capture_log.h"
#include "console/cpu_cycle.h"
#include "console/event_ring.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/ram_views.h"
#include "tests/boards/console_run.h"
#include "tests/common/temp_folder.h"

namespace {

// View 1's bytes at $0300: LDA #$42 / STA $0320 / JMP $FFF0.
const uint8_t kStoreCode[] = {0xA9, 0x42, 0x8D, 0x20, 0x03, 0x4C, 0xF0, 0xFF};
// View 8's bytes at $0340: STA $0301 / JMP $FFF0, a store into view 1's code.
const uint8_t kDirtyCode[] = {0x8D, 0x01, 0x03, 0x4C, 0xF0, 0xFF};
const uint8_t kNops[] = {0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA};

// The views' routines do the bus cycles their code would.
void read_cycles(uint16_t from, int count) {
    for (int i = 0; i < count; i++)
        cpu_read_cycle((uint16_t)(from + i), i == count - 1 ? CPU_LAST : CPU_PLAIN);
}

void run_store_code() {
    read_cycles(0x0300, 2);
    cpu.a = 0x42;
    read_cycles(0x0302, 3);
    cpu_write_cycle(0x0320, cpu.a, CPU_LAST);
    read_cycles(0x0305, 3);
    cpu.pc = 0xFFF0;
}

void run_dirty_code() {
    read_cycles(0x0340, 3);
    cpu_write_cycle(0x0301, cpu.a, CPU_LAST);
    read_cycles(0x0343, 3);
    cpu.pc = 0xFFF0;
}

void run_nothing() {}

const uint16_t kAt0300[] = {0x0300};
const uint16_t kAt0340[] = {0x0340};
const uint16_t kAt6000[] = {0x6000};
const uint16_t kAt0B00[] = {0x0B00};
const RamViewSpan kStoreSpan[] = {{0x0300, 8}};
const RamViewSpan kRejectSpan[] = {{0x0300, 2}};
const RamViewSpan kDirtySpan[] = {{0x0340, 6}};
const RamViewSpan kStackSpan[] = {{0x01F0, 4}};
const RamViewSpan kPastRamSpan[] = {{0x07FE, 4}};
const RamViewSpan kEmptySpan[] = {{0x0400, 0}};
const RamViewSpan kOverlappingSpans[] = {{0x0400, 4}, {0x0402, 4}};

const RamView kTable[] = {
    // 0: entered at $0300 too, compiled for other bytes.
    {run_nothing, kAt0300, 1, kRejectSpan, 1, kNops, 2, 0xAAAA0000, 0x0000A0A0},
    // 1: the code in RAM.
    {run_store_code, kAt0300, 1, kStoreSpan, 1, kStoreCode, 8, 0x11110000, 0x00001111},
    // 2-7, 9: unusable.
    {run_nothing, kAt0300, 1, kStackSpan, 1, kNops, 4, 2, 2},
    {run_nothing, kAt6000, 1, kStoreSpan, 1, kStoreCode, 8, 3, 3},
    {run_nothing, kAt0300, 1, kPastRamSpan, 1, kNops, 4, 4, 4},
    {run_nothing, kAt0300, 1, kEmptySpan, 1, kNops, 0, 5, 5},
    {run_nothing, kAt0300, 1, kOverlappingSpans, 2, kNops, 8, 6, 6},
    {run_nothing, kAt0300, 1, kStoreSpan, 1, kStoreCode, 7, 7, 7},
    // 8: stores into view 1's bytes.
    {run_dirty_code, kAt0340, 1, kDirtySpan, 1, kDirtyCode, 6, 0x88880000, 0x00008888},
    {run_nothing, kAt0B00, 1, kStoreSpan, 1, kStoreCode, 8, 9, 9},
};
const int kViews = sizeof kTable / sizeof kTable[0];

// The "view." events of the ring since its last reset, without index,
// frame and cycle.
std::vector<std::string> view_events() {
    std::vector<std::string> events;
    FILE *f = tmpfile();
    event_ring_dump(f, 0, 0xFFFFFFFFu);
    rewind(f);
    char line[512];
    while (fgets(line, sizeof line, f)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        const size_t at = text.find(" view.");
        if (text[0] != '#' && at != std::string::npos) events.push_back(text.substr(at + 1));
    }
    fclose(f);
    return events;
}

std::string view_list() {
    FILE *f = tmpfile();
    ram_view_list_write(f);
    std::string text(ftell(f), '\0');
    rewind(f);
    text.resize(fread(text.data(), 1, text.size(), f));
    fclose(f);
    return text;
}

class RamViews : public ::testing::Test {
  protected:
    void SetUp() override { power_on(kTable, kViews); }
    void TearDown() override {
        ram_views_use_table(nullptr, 0);
        run_set_native(false);
    }
    static void power_on(const RamView *table, int count) {
        ram_views_use_table(table, count);
        ASSERT_TRUE(boardtest::power_on(boardtest::idle_image(0, 16, 8), 0));
        run_frame(); // the reset sequence: the CPU idles at $FFF0
        event_ring_reset();
    }
    static void put(uint16_t address, const uint8_t *bytes, size_t count) {
        for (size_t i = 0; i < count; i++) hw_cpu_ram()[address + i] = bytes[i];
    }
    static void put_code() {
        put(0x0300, kStoreCode, sizeof kStoreCode);
        put(0x0340, kDirtyCode, sizeof kDirtyCode);
    }
};

TEST_F(RamViews, WithoutViewsEveryLookupMissesAndTheListIsItsHeader) {
    power_on(nullptr, 0);
    put_code();
    for (uint32_t pc = 0; pc < 0x10000; pc += 0x3F) EXPECT_EQ(ram_view_lookup((uint16_t)pc), -1);
    EXPECT_EQ(ram_view_lookup(0x0300), -1);
    EXPECT_EQ(ram_views_count(), 0);
    EXPECT_EQ(view_list(), "# RAM views: index hash first-last entries folded-bytes runs state\n");
    EXPECT_TRUE(view_events().empty());
}

TEST_F(RamViews, SpansOutsideTheIndexOrInTheStackPageAreUnusable) {
    EXPECT_EQ(ram_views_count(), 3);
    const RamViewState expected[kViews] = {
        RAM_VIEW_UNKNOWN,  RAM_VIEW_UNKNOWN,  RAM_VIEW_UNUSABLE, RAM_VIEW_UNUSABLE,
        RAM_VIEW_UNUSABLE, RAM_VIEW_UNUSABLE, RAM_VIEW_UNUSABLE, RAM_VIEW_UNUSABLE,
        RAM_VIEW_UNKNOWN,  RAM_VIEW_UNUSABLE};
    for (int v = 0; v < kViews; v++) EXPECT_EQ(ram_view_state(v), expected[v]) << "view " << v;
    // Only the bytes of usable views are watched.
    for (uint16_t row = 0x300; row < 0x308; row++) EXPECT_TRUE(ram_view_watched(row)) << row;
    EXPECT_FALSE(ram_view_watched(0x308));
    EXPECT_TRUE(ram_view_watched(0x345));
    EXPECT_FALSE(ram_view_watched(0x1F0));
    EXPECT_FALSE(ram_view_watched(0x400));
    EXPECT_FALSE(ram_view_watched(RAM_VIEW_INDEX_ROWS));

    const std::string list = view_list();
    EXPECT_NE(list.find("view 1 11110000 0300-0300 1 8 1 unknown\n"), std::string::npos) << list;
    EXPECT_NE(list.find("view 2 00000002 0300-0300 1 4 1 unusable\n"), std::string::npos) << list;
    EXPECT_NE(list.find("view 6 00000006 0300-0300 1 8 2 unusable\n"), std::string::npos) << list;
    EXPECT_NE(list.find("view 9 00000009 0B00-0B00 1 8 1 unusable\n"), std::string::npos) << list;
}

TEST_F(RamViews, LookupValidatesAndAStoreMakesAViewUnknownUntilTheNext) {
    put_code();
    EXPECT_EQ(ram_view_lookup(0x0300), 1);
    EXPECT_EQ(ram_view_state(0), RAM_VIEW_INVALID);
    EXPECT_EQ(ram_view_state(1), RAM_VIEW_VALID);
    EXPECT_EQ(ram_view_lookup(0x0300), 1); // valid: nothing checked again
    EXPECT_EQ(ram_view_lookup(0x0B00), -1); // never entered at a mirror
    EXPECT_EQ(ram_view_lookup(0x0301), -1);
    EXPECT_EQ(view_events(),
              (std::vector<std::string>{"view.reject pc=0300 view=0", "view.valid pc=0300 view=1"}));

    // A store through a mirror changes a covered byte: both views covering it
    // are unknown again.
    event_ring_reset();
    cyc_ram_code_dirty = 0;
    hw_write(0x0B01, 0x43);
    EXPECT_EQ(ram_view_state(1), RAM_VIEW_UNKNOWN);
    EXPECT_EQ(ram_view_state(0), RAM_VIEW_UNKNOWN);
    EXPECT_EQ(cyc_ram_code_dirty, 1);
    EXPECT_EQ(view_events(), (std::vector<std::string>{"view.invalid store=0301 view=1"}));
    EXPECT_EQ(ram_view_lookup(0x0300), -1);
    EXPECT_EQ(ram_view_state(1), RAM_VIEW_INVALID);

    // The byte back: revalidated at the next lookup.
    hw_write(0x0301, 0x42);
    EXPECT_EQ(ram_view_state(1), RAM_VIEW_UNKNOWN);
    event_ring_reset();
    EXPECT_EQ(ram_view_lookup(0x0300), 1);
    EXPECT_EQ(view_events(),
              (std::vector<std::string>{"view.reject pc=0300 view=0", "view.valid pc=0300 view=1"}));

    ram_views_invalidate_all();
    EXPECT_EQ(cyc_ram_code_dirty, 0);
    for (int v : {0, 1, 8}) EXPECT_EQ(ram_view_state(v), RAM_VIEW_UNKNOWN) << v;
    EXPECT_EQ(ram_view_state(2), RAM_VIEW_UNUSABLE);
}

TEST_F(RamViews, StoresOfValuesNoViewExpectsAreCaptured) {
    TempFolder dir;
    const std::string log = (dir.path() / "capture.txt").string();
    put_code();
    ASSERT_TRUE(capture_log_enable());
    hw_write(0x0301, 0x99); // neither view's byte: view 0's image is named
    hw_write(0x0301, 0xEA); // view 0's
    hw_write(0x0305, 0x99); // view 1's alone covers it
    hw_write(0x0310, 0x77); // no view's
    capture_log_disable();
    char why[512];
    ASSERT_EQ(capture_log_write(log.c_str(), nullptr, why, sizeof why), 0) << why;
    std::string text;
    FILE *f = fopen(log.c_str(), "r");
    ASSERT_TRUE(f);
    char line[256];
    while (fgets(line, sizeof line, f))
        if (line[0] != '#') text += line;
    fclose(f);
    EXPECT_TRUE(text == "volatile 0301 99 0000A0A0 1\nvolatile 0305 99 00001111 1\n" ||
                text == "volatile 0305 99 00001111 1\nvolatile 0301 99 0000A0A0 1\n")
        << text;
}

TEST_F(RamViews, TheDispatcherRunsViewsAndTheirStatisticsAreAFrameEvent) {
    put_code();
    run_set_native(true);
    const uint64_t view_cycles = run_cycle_totals()->ram_view;
    cpu.pc = 0x0300;
    run_step();
    EXPECT_EQ(hw_cpu_ram()[0x0320], 0x42);
    EXPECT_EQ(cpu.pc, 0xFFF0);
    EXPECT_EQ(run_cycle_totals()->ram_view - view_cycles, 9u); // LDA #, STA abs, JMP
    ram_views_stats();
    ram_views_stats(); // cleared: nothing more to say
    EXPECT_EQ(view_events(), (std::vector<std::string>{"view.reject pc=0300 view=0",
                                                       "view.valid pc=0300 view=1",
                                                       "view.frame entries=1 validated=1"}));

    // A view that stores into view 1's bytes ends its run there.
    event_ring_reset();
    cpu.a = 0x55;
    cpu.pc = 0x0340;
    run_step();
    EXPECT_EQ(hw_cpu_ram()[0x0301], 0x55);
    EXPECT_EQ(ram_view_state(1), RAM_VIEW_UNKNOWN);
    EXPECT_EQ(view_events(), (std::vector<std::string>{"view.valid pc=0340 view=8",
                                                       "view.invalid store=0301 view=1",
                                                       "view.exit pc=FFF0 view=8"}));

    // With native execution off, no view runs.
    run_set_native(false);
    put_code();
    cpu.pc = 0x0300;
    const uint64_t before = run_cycle_totals()->ram_view;
    run_step();
    EXPECT_EQ(run_cycle_totals()->ram_view, before);
    EXPECT_EQ(cpu.pc, 0x0302); // the interpreter took LDA #$42
}

} // namespace
