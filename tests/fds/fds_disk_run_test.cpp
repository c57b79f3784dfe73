// The test disk on the test BIOS, in every image layout, drive profile and
// CRC mode: the boot loads its files (the pattern file through the data
// port), the program loads a file by disk ID, writes one and reads it back,
// and the drive reports the blocks and runs it wrote. Then the "FDSM"
// section of the written disk.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/fds/fds_support.h"

using namespace fds_test;

namespace {

const char *const layouts[] = {"loadwrite.fds", "loadwrite.raw", "loadwrite.qd"};
const char *const profiles[] = {"mesen", "mesen2", "hardware"};

class TestDisk : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(TestDisk, LoadsWritesAndReadsBack) {
    const int layout = std::get<0>(GetParam()), profile = std::get<1>(GetParam()),
              crc_mode = std::get<2>(GetParam());
    FdsConfig c = config(profile);
    c.crc_mode = crc_mode;
    ASSERT_TRUE(load_test_disk(test_disk(layouts[layout]), c));
    const int frames = run_to_verdict(900);
    ASSERT_GT(frames, 0) << protocol_text();

    // The fixed CRC bytes of the "mesen" CRC mode are errors to a drive that
    // reports them ("hardware"); a QD image keeps its own CRCs.
    if (profile == FDS_PROFILE_HARDWARE && crc_mode == 1 && layout != 2) {
        EXPECT_EQ(protocol_status(), 0x27);
        EXPECT_EQ(protocol_text(), "DISK ERROR 27");
        return;
    }
    EXPECT_EQ(protocol_status(), 0) << protocol_text();
    EXPECT_EQ(protocol_text(), "LOAD AND WRITE OK");

    // Three blocks written: the file's header and data, then the file count.
    struct Block {
        uint8_t type;
        uint32_t length; // mark, block and CRC
    } expected[] = {{3, 1 + 16 + 2}, {4, 1 + 1 + 40 + 2}, {2, 1 + 2 + 2}};
    const std::vector<CycEvent> blocks = events_of(EV_FDS_WBLOCK);
    const std::vector<CycEvent> runs = events_of(EV_FDS_WRUN);
    ASSERT_EQ(blocks.size(), 3u);
    ASSERT_EQ(runs.size(), 2u); // one run per write pass
    uint32_t length = 0;
    const uint8_t *stream = fds_side_data(0, &length);
    for (int i = 0; i < 3; i++) {
        const CycEvent &b = blocks[i];
        EXPECT_EQ(b.a, expected[i].type) << i; // side 0
        EXPECT_EQ(b.c, expected[i].length) << i;
        ASSERT_LT(b.b + b.c, length);
        EXPECT_EQ(stream[b.b], 0x80) << i;
        EXPECT_EQ(stream[b.b + 1], expected[i].type) << i;
        // The block lies inside the run of its pass.
        const CycEvent &run = runs[i < 2 ? 0 : 1];
        const uint32_t start = run.b & 0xFFFFFF;
        EXPECT_EQ(run.b >> 24, 0u);
        EXPECT_LE(start, b.b) << i;
        EXPECT_LE(b.b + b.c, start + run.c) << i;
        EXPECT_GT((uint16_t)run.a, 0) << i;
        EXPECT_LE((uint32_t)(uint16_t)run.a, run.c) << i;
    }
    EXPECT_EQ(events_of(EV_FDS_BYTE).back().cycle <= hw_cycles(), true);
    EXPECT_GT(fds_disk_bytes_written(), 40u);
}

std::string case_name(const testing::TestParamInfo<TestDisk::ParamType> &info) {
    static const char *const layout_names[] = {"fwnes", "raw", "qd"};
    return std::string(layout_names[std::get<0>(info.param)]) + "_" +
           profiles[std::get<1>(info.param)] + (std::get<2>(info.param) ? "_mesen_crc" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryLayoutProfileAndCrcMode, TestDisk,
                         testing::Combine(testing::Range(0, 3), testing::Range(0, 3),
                                          testing::Range(0, 2)),
                         case_name);

// Writes landing two bytes behind the head move every written block back by
// two: the disk still reads back.
TEST(TestDiskWritePosition, TheMesenWritePositionStillReadsBack) {
    for (int profile = 0; profile < 3; profile++) {
        FdsConfig c = config(profile);
        c.write_at = 1;
        ASSERT_TRUE(load_test_disk(test_disk("loadwrite.fds"), c));
        ASSERT_GT(run_to_verdict(900), 0) << profiles[profile];
        EXPECT_EQ(protocol_status(), 0) << profiles[profile] << ": " << protocol_text();
        EXPECT_EQ(events_of(EV_FDS_WBLOCK).size(), 3u) << profiles[profile];
    }
}

TEST(TestDiskSection, AWrittenDiskRestoresIntoAFreshLoadOfItsImage) {
    const std::string image = test_disk("loadwrite.fds");
    ASSERT_TRUE(load_test_disk(image, config()));
    ASSERT_GT(run_to_verdict(900), 0);
    ASSERT_EQ(protocol_status(), 0);
    const uint32_t size = fds_state_save(nullptr, 0);
    Bytes saved(size);
    ASSERT_EQ(fds_state_save(saved.data(), size), size);
    uint32_t length = 0;
    const Bytes written(fds_side_data(0, &length), fds_side_data(0, &length) + length);
    const uint64_t disk_hash = fds_memory_hash_part(0), counter = fds_change_counter();
    ASSERT_GT(counter, 0u);

    // Another profile, side count or boot side: refused, nothing changed.
    FdsConfig other_boot = config();
    other_boot.boot_side = -1;
    struct Refusal {
        std::string image;
        FdsConfig config;
    } refusals[] = {{image, config(1)}, {test_disk("twoside.fds"), config()}, {image, other_boot}};
    for (const Refusal &r : refusals) {
        ASSERT_TRUE(load_test_disk(r.image, r.config));
        const Bytes before(fds_side_data(0, &length), fds_side_data(0, &length) + length);
        EXPECT_FALSE(fds_state_restore(saved.data(), size, true));
        EXPECT_EQ(Bytes(fds_side_data(0, &length), fds_side_data(0, &length) + length), before);
        EXPECT_EQ(fds_change_counter(), 0u);
    }

    ASSERT_TRUE(load_test_disk(image, config()));
    EXPECT_TRUE(fds_state_restore(saved.data(), size, true));
    EXPECT_EQ(Bytes(fds_side_data(0, &length), fds_side_data(0, &length) + length), written);
    EXPECT_EQ(fds_current_side(), 0);
    EXPECT_EQ(fds_memory_hash_part(0), disk_hash);
    EXPECT_EQ(fds_change_counter(), 1u); // a fresh load's 0, bumped once
}

} // namespace
