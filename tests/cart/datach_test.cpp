// The Datach reader's playback of a module stream against the CPU cycle.
#include <gtest/gtest.h>

#include <string.h>

#include "console/datach.h"

namespace {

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
