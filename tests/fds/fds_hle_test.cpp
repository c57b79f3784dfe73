// The disk system's high-level helpers: the word lists and the sources'
// precedence, the anchors, the refusals and the "fds hle:" line, the
// automatic swap and the bumps on the two-side test disk, commands that
// cancel them, the anchor watch across DMA stalls, load spans, and the
// swap state in the machine hash.
#include <gtest/gtest.h>

#include <string>

#include "console/disk_commands.h"
#include "console/fds_bios.h"
#include "console/fds_hle.h"
#include "console/fds_save.h"
#include "tests/fds/fds_support.h"

using namespace fds_test;

namespace {

std::vector<CycEvent> hle_events(int code) {
    std::vector<CycEvent> out;
    for (const CycEvent &e : events_of(EV_FDS_HLE))
        if (e.a == code) out.push_back(e);
    return out;
}

// The test disk on the test BIOS with the features of the command line.
bool load_with_hle(const std::string &disk, int8_t auto_swap, int8_t fast_load) {
    if (!load_test_disk(test_disk(disk), config())) return false;
    FdsBiosCheck bios;
    fds_bios_check_file(test_bios().c_str(), 0, false, &bios);
    FdsHleAnchor anchor;
    fds_hle_anchor(test_bios().c_str(), bios.crc, &anchor);
    fds_hle_set_anchor(&anchor);
    fds_hle_reset_sources();
    fds_hle_set_source(FDS_HLE_CLI, auto_swap, fast_load);
    fds_hle_apply(false);
    hw_power_on(0); // the features stay; the events start from here
    run_power_on();
    disk_events_clear();
    disk_controller_reset(nullptr);
    fds_disk_save_reset();
    return true;
}

TEST(FdsHleWords, WordListsAndTheirErrors) {
    struct Case {
        const char *text;
        bool ok;
        int8_t swap, fast;
        const char *bad;
    } cases[] = {
        {"no-auto-swap,fast-load", true, 0, 1, nullptr},
        {"fast_LOAD", true, -1, 1, nullptr},
        {"on", true, 1, 1, nullptr},
        {"all+no-fast-load", true, 1, 0, nullptr},
        {" \toff ,", true, 0, 0, nullptr},
        {"NONE auto_swap", true, 1, 0, nullptr},
        {"", true, -1, -1, nullptr},
        {"auto-swap,quick", false, 0, 0, "quick"},
        {"fast-loads", false, 0, 0, "fast-loads"},
    };
    for (const Case &c : cases) {
        int8_t v[2];
        const char *bad = nullptr;
        EXPECT_EQ(fds_hle_words(c.text, v, &bad), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v[0], c.swap) << c.text;
            EXPECT_EQ(v[1], c.fast) << c.text;
        } else {
            EXPECT_STREQ(bad, c.bad) << c.text;
        }
    }
    int8_t v[2] = {5, 5};
    EXPECT_TRUE(fds_hle_words(nullptr, v, nullptr));
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[1], -1);
}

TEST(FdsHleWords, TheLastSetSourceWins) {
    const char *name = nullptr;
    const int8_t none[FDS_HLE_SOURCES] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(fds_hle_source(none, &name), 0);
    EXPECT_STREQ(name, "default");
    const int8_t env_off[FDS_HLE_SOURCES] = {-1, 1, 1, 0, -1, -1};
    EXPECT_EQ(fds_hle_source(env_off, &name), 0);
    EXPECT_STREQ(name, "env");
    const int8_t toggle[FDS_HLE_SOURCES] = {-1, 0, -1, 0, 0, 1};
    EXPECT_EQ(fds_hle_source(toggle, &name), 1);
    EXPECT_STREQ(name, "toggle");
    const int8_t game[FDS_HLE_SOURCES] = {-1, 1, -1, -1, -1, -1};
    EXPECT_EQ(fds_hle_source(game, &name), 1);
    EXPECT_STREQ(name, "game.toml");
}

std::string applied_line(void) {
    testing::internal::CaptureStdout();
    fds_hle_apply(true);
    return testing::internal::GetCapturedStdout();
}

TEST(FdsHleApply, TheLineAndTheFourRefusals) {
    // A cartridge is no disk program.
    Bytes nrom = {'N', 'E', 'S', 0x1A, 1, 1};
    nrom.resize(16 + 16384 + 8192, 0);
    ASSERT_TRUE(cart_load_ines(nrom.data(), (uint32_t)nrom.size()));
    fds_hle_reset_sources();
    fds_hle_set_source(FDS_HLE_CLI, 1, 1);
    EXPECT_EQ(applied_line(), "fds hle: auto-swap REFUSED (cli): not a Famicom Disk System "
                              "program, fast-load REFUSED (cli): not a Famicom Disk System "
                              "program\n");
    EXPECT_STREQ(fds_hle_status_text(), "HLE OFF (NO SWAP)");

    // A BIOS without an anchor: neither the genuine one's CRC nor a sidecar.
    ASSERT_TRUE(load_blank(fwnes({one_file_side({1}), one_file_side({2}, 1)}), config()));
    FdsHleAnchor anchor;
    fds_hle_anchor("/nonexistent/bios.rom", 0x12345678, &anchor);
    EXPECT_EQ(anchor.address, 0);
    fds_hle_set_anchor(&anchor);
    EXPECT_EQ(applied_line(), "fds hle: auto-swap REFUSED (cli): no disk-ID check anchor is known "
                              "for this BIOS, fast-load on (cli)\n");
    EXPECT_STREQ(fds_hle_status_text(), "HLE FAST (NO SWAP)");

    // One side.
    ASSERT_TRUE(load_with_hle("loadwrite.fds", 1, -1));
    EXPECT_EQ(applied_line(),
              "fds hle: auto-swap REFUSED (cli): the image has one side, fast-load off (default)\n");

    // A side without its disk-information block.
    const Bytes bios = read_file(test_bios());
    Bytes headless = one_file_side({2}, 1);
    headless[0] = 0x02;
    const Bytes image = fwnes({one_file_side({1}), headless});
    FdsConfig c = config();
    ASSERT_TRUE(cart_load_fds(bios.data(), 8192, image.data(), (uint32_t)image.size(), &c));
    EXPECT_EQ(applied_line(), "fds hle: auto-swap REFUSED (cli): a side has no readable disk "
                              "header, fast-load off (default)\n");

    // The two-side disk takes it; with no source set nothing is printed.
    ASSERT_TRUE(load_with_hle("twoside.fds", 1, -1));
    EXPECT_EQ(applied_line(), "fds hle: auto-swap on (cli), fast-load off (default)\n");
    EXPECT_STREQ(fds_hle_status_text(), "HLE SWAP");
    testing::internal::CaptureStdout();
    fds_hle_toggle(FDS_HLE_FAST_LOAD, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fds hle: auto-swap on (cli), fast-load on (toggle)\n");
    EXPECT_STREQ(fds_hle_status()->fast_source, "toggle");
    fds_hle_reset_sources();
    EXPECT_EQ(applied_line(), "");
    EXPECT_STREQ(fds_hle_status_text(), "HLE OFF");
}

TEST(FdsHleApply, TheBuiltInAnchorIsTheGenuineBiossAndNeedsItsBytes) {
    FdsHleAnchor anchor;
    fds_hle_anchor(test_bios().c_str(), fds_bios_default_crc(), &anchor);
    EXPECT_EQ(anchor.address, 0xE445);
    EXPECT_EQ(anchor.pointer, 0);
    EXPECT_EQ(anchor.expected_count, 3);
    // The test BIOS does not hold $20 $E3 $E6 at $E445: the anchor is dropped.
    ASSERT_TRUE(load_with_hle("twoside.fds", 1, -1));
    fds_hle_set_anchor(&anchor);
    EXPECT_EQ(applied_line(), "fds hle: auto-swap REFUSED (cli): no disk-ID check anchor is known "
                              "for this BIOS, fast-load off (default)\n");
    // A BIOS that holds them there keeps it.
    Bytes bios(8192, 0);
    bios[0x445] = 0x20;
    bios[0x446] = 0xE3;
    bios[0x447] = 0xE6;
    const Bytes image = read_file(test_disk("twoside.fds"));
    FdsConfig c = config();
    ASSERT_TRUE(cart_load_fds(bios.data(), 8192, image.data(), (uint32_t)image.size(), &c));
    EXPECT_EQ(applied_line(), "fds hle: auto-swap on (cli), fast-load off (default)\n");
}

TEST(FdsHleApply, TheAnchorIsSeenAcrossDmaStalls) {
    ASSERT_TRUE(load_with_hle("twoside.fds", 1, -1));
    const size_t before = events_of(EV_FDS_IDREQ).size();
    const uint64_t at = hw.cycles;
    fds_hle_prg_read(0xE000);
    hw.cycles = at + 1 + 3; // DMC DMA took three cycles before the operand fetch
    hw_dma_stalls = 3;
    fds_hle_prg_read(0xE001);
    EXPECT_EQ(events_of(EV_FDS_IDREQ).size(), before + 1);
    // Without the stalls a fetch that late is no operand fetch.
    fds_hle_prg_read(0xE000);
    hw.cycles += 4;
    hw_dma_stalls = 0;
    fds_hle_prg_read(0xE001);
    EXPECT_EQ(events_of(EV_FDS_IDREQ).size(), before + 1);
    hw.cycles = at;
}

// The two-side disk run frame by frame with the disk-swap controller's step.
long run_disk(long from, long frames) {
    long f = from;
    for (; f < from + frames; f++) {
        disk_events_apply(f);
        disk_tick(disk_frame_milliseconds(f), f);
        run_frame();
    }
    return f;
}

TEST(FdsHleSwap, TheOtherSideIsSwappedInAfterThreeEmptyFrames) {
    ASSERT_TRUE(load_with_hle("twoside.fds", 1, -1));
    testing::internal::CaptureStdout();
    run_disk(0, 400);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(protocol_status(), 0) << protocol_text();
    EXPECT_EQ(protocol_text(), "SIDE B OK");
    // The program's own side first: kept. Then side B: swapped in.
    ASSERT_GE(hle_events(2).size(), 1u);
    EXPECT_EQ(hle_events(2)[0].b, 0u);
    ASSERT_EQ(hle_events(3).size(), 1u);
    EXPECT_EQ(hle_events(3)[0].b, 1u);
    EXPECT_EQ(hle_events(3)[0].c, 2u); // the mask: side B alone
    ASSERT_GE(hle_events(7).size(), 1u);
    ASSERT_GE(hle_events(8).size(), 1u);
    EXPECT_EQ(hle_events(7)[0].b, 0u);
    EXPECT_EQ(hle_events(8)[0].b, 1u);
    EXPECT_EQ(hle_events(8)[0].frame - hle_events(7)[0].frame, 3u);
    EXPECT_EQ(hle_events(3)[0].frame, hle_events(7)[0].frame);
    FdsHleStats stats;
    fds_hle_get_stats(&stats);
    EXPECT_GE(stats.auto_swaps, 1u); // the bumps that follow move on too
}

TEST(FdsHleSwap, AnIdOfWildcardsMatchesEverySideAndSwapsNothing) {
    ASSERT_TRUE(load_with_hle("twoside.fds", 1, -1));
    testing::internal::CaptureStdout();
    long f = 0;
    while (f < 200 && protocol_status() != 0x80) f = run_disk(f, 1);
    memset(cart.cart_ram + 0x1F00, 0xFF, 10); // the ID the program asks for next
    run_disk(f, 400);
    testing::internal::GetCapturedStdout();
    // Both sides match; the one in the drive is kept.
    EXPECT_TRUE(hle_events(3).empty());
    const std::vector<CycEvent> requests = events_of(EV_FDS_IDREQ);
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[2].b, 3u);
    EXPECT_EQ(hle_events(2).back().c, 3u);
    EXPECT_EQ(protocol_text(), "NOT SIDE B"); // side A itself answered
}

TEST(FdsHleSwap, PollingBumpsTheSameSideThenTheNext) {
    ASSERT_TRUE(load_with_hle("twoside.fds", 1, -1));
    testing::internal::CaptureStdout();
    run_disk(0, 400);
    testing::internal::GetCapturedStdout();
    const std::vector<CycEvent> bumps = hle_events(6);
    ASSERT_GE(bumps.size(), 2u);
    EXPECT_EQ(bumps[0].b, 1u); // side B put back
    EXPECT_EQ(bumps[0].c, 20u);
    EXPECT_EQ(bumps[1].b, 0u); // then the next side
    const std::vector<CycEvent> inserts = hle_events(8);
    ASSERT_GE(inserts.size(), 3u);
    EXPECT_EQ(inserts[1].b, 1u);
    EXPECT_EQ(inserts[1].frame - bumps[0].frame, 10u);
    EXPECT_EQ(inserts[2].b, 0u);
    EXPECT_GE(cart.cart_ram[0x81], 2); // side B's program saw both changes
    FdsHleStats stats;
    fds_hle_get_stats(&stats);
    EXPECT_EQ(stats.disk_bumps, 1u);
}

TEST(FdsHleSwap, ACommandCancelsTheSwapAndStopsTheBumps) {
    ASSERT_TRUE(load_with_hle("twoside.fds", 1, -1));
    testing::internal::CaptureStdout();
    long f = 0;
    while (f < 400 && hle_events(6).empty()) f = run_disk(f, 1);
    ASSERT_FALSE(hle_events(6).empty()); // the first bump is pending: side B out
    ASSERT_EQ(fds_current_side(), -1);
    EXPECT_TRUE(disk_insert(f, 1));
    EXPECT_EQ(hle_events(9).size(), 1u);
    run_disk(f, 200);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(hle_events(6).size(), 1u); // no bump until the next disk-ID request
    EXPECT_EQ(fds_current_side(), 1);
}

// Without the automatic swap the player swaps: a press shows the status, a
// second ejects side A, the drive stays empty for 30 frames, then side B goes
// in and the status shows for 3 seconds.
TEST(FdsHleSwap, TheDiskButtonSwapsToSideB) {
    ASSERT_TRUE(load_with_hle("twoside.fds", -1, -1));
    testing::internal::CaptureStdout();
    long f = 0;
    while (f < 600 && cart.cart_ram[0x80] == 0) f = run_disk(f, 1); // refused once: waiting
    ASSERT_LT(f, 600);
    EXPECT_EQ(disk_action(disk_frame_milliseconds(f), f), DISK_ACTION_PEEK);
    EXPECT_EQ(disk_action(disk_frame_milliseconds(f + 1), f + 1), DISK_ACTION_SWAP);
    const long pressed = f + 1;
    f = run_disk(f + 1, 30);
    EXPECT_EQ(fds_current_side(), -1);
    f = run_disk(f, 1);
    EXPECT_EQ(fds_current_side(), 1);
    DiskSwapStatus status;
    EXPECT_TRUE(disk_controller_status(disk_frame_milliseconds(pressed + 30 + 180), &status));
    EXPECT_FALSE(disk_controller_status(disk_frame_milliseconds(pressed + 30 + 181), &status));
    run_disk(f, 200);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(protocol_text(), "SIDE B OK");
}

TEST(FdsHleSwap, TheSwapStateFoldsIntoTheMachineHashOnlyWhileItIsOn) {
    ASSERT_TRUE(load_with_hle("twoside.fds", 1, -1));
    uint32_t size = 0;
    FdsHleState *state = (FdsHleState *)fds_hle_state_blob(&size);
    ASSERT_EQ(size, 80u);
    const uint64_t h = hw_state_hash();
    state->polling = 7;
    EXPECT_NE(hw_state_hash(), h);
    state->polling = 0;
    fds_hle_configure(false, false, nullptr);
    const uint64_t off = hw_state_hash();
    state->polling = 7;
    EXPECT_EQ(hw_state_hash(), off);
    state->polling = 0;
}

TEST(FdsHleSpans, DiskActivityOpensASpanAndThirtyQuietFramesCloseIt) {
    ASSERT_TRUE(load_with_hle("loadwrite.fds", -1, 1));
    EXPECT_TRUE(fds_hle_status()->fast_load);
    long f = 0, fast_frames = 0;
    for (; f < 900 && protocol_status() != 0; f++) {
        run_frame();
        fast_frames += fds_hle_fast_loading();
    }
    EXPECT_GT(fast_frames, 30);
    // 60 busy frames after the last disk-ID request, then 30 quiet ones.
    for (int i = 0; i < 100; i++) run_frame();
    EXPECT_FALSE(fds_hle_fast_loading());
    const std::vector<CycEvent> spans = events_of(EV_FDS_SPAN);
    ASSERT_GE(spans.size(), 1u);
    EXPECT_TRUE(spans.back().a & 0x8000); // fast load was on
}

} // namespace
