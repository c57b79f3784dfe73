// The disk-swap controller on a fake drive (the Part's edge cases), the
// status texts, the scheduled commands and their "[cyc disk]" lines on the
// real drive, and the "HOST" section.
#include <gtest/gtest.h>

#include <string>

#include "console/disk_commands.h"
#include "console/fds_save.h"
#include "tests/fds/fds_support.h"

using namespace fds_test;

namespace {

// A drive of the test's own: sides, the side in it, a write in progress.
struct FakeDrive {
    // A drive starts with one side and side 0 in it. Side -1 stands for an empty drive throughout,
    // as it does in the logs of the real drive.
    int count = 1;
    int side = 0;
    bool writing = false;
    // Counted only when an eject or insert succeeds, so a refused call leaves both as they were.
    int ejects = 0, inserts = 0;
};
// Shared by the tests of the Controller fixture, which change it directly after SetUp to pose a
// case. SetUp assigns a new FakeDrive so that nothing carries over.
FakeDrive fake;

// The lambdas capture nothing and reach the drive only through the user pointer set here, so a
// test can alter the fake at any moment and the controller sees it at its next call.
DiskSwapCallbacks fake_callbacks() {
    DiskSwapCallbacks c = {};
    c.user = &fake;
    c.current_side = [](void *u) { return ((FakeDrive *)u)->side; };
    c.side_count = [](void *u) { return ((FakeDrive *)u)->count; };
    c.eject = [](void *u) {
        FakeDrive *d = (FakeDrive *)u;
        // An empty drive refuses a second eject.
        if (d->side < 0) return false;
        d->side = -1;
        d->ejects++;
        return true;
    };
    c.insert = [](void *u, int s) {
        FakeDrive *d = (FakeDrive *)u;
        // A side must be ejected before another goes in, and the number must lie in 0 to count -
        // 1. With count 2, side 2 is refused.
        if (d->side >= 0 || s < 0 || s >= d->count) return false;
        d->side = s;
        d->inserts++;
        return true;
    };
    // The motor never runs here, which is why the expected texts read MOTOR OFF. A write is posed
    // through the writing flag alone.
    c.motor_on = [](void *) { return false; };
    c.writing = [](void *u) { return ((FakeDrive *)u)->writing; };
    c.save_text = [](void *) { return (const char *)"SAVED F12"; };
    return c;
}

// Runs the controller on the fake and swallows the log lines it prints. The text of those lines is
// checked by the Scheduled tests instead.
class Controller : public ::testing::Test {
  protected:
    void SetUp() override {
        fake = FakeDrive();
        const DiskSwapCallbacks c = fake_callbacks();
        disk_controller_reset(&c);
        // Googletest allows one stdout capture at a time, so a test on this fixture must not start
        // its own. TearDown ends this one.
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        testing::internal::GetCapturedStdout();
        // A null argument takes the fake away again. The Scheduled tests use the same call to work
        // on the real drive.
        disk_controller_reset(nullptr);
    }
    // Joins the first status line and the rest with a bar, so one comparison covers both. The
    // result of disk_controller_status is ignored because the text is wanted even when the status
    // is not showing.
    std::string detail(double ms) {
        DiskSwapStatus s;
        disk_controller_status(ms, &s);
        char first[64], text[256];
        disk_status_text(&s, "DISK", first, sizeof first, text, sizeof text);
        return std::string(first) + "|" + text;
    }
    // Both ends are included, and a frame lasts a round 16 ms here: frame 31 is ticked at 496 ms,
    // the time from which the test of the single side counts its 3 seconds.
    void ticks(long from, long to) {
        for (long f = from; f <= to; f++) disk_tick(f * 16.0, f);
    }
};

TEST_F(Controller, ASingleSideComesBackAfterTheHold) {
    EXPECT_EQ(detail(0), "DISK 1 SIDE A|MOTOR OFF\nSAVE: SAVED F12\nDISK AGAIN: REINSERT DISK 1 SIDE A");
    // The first press only shows the status. A press while it still shows is the one that acts.
    EXPECT_EQ(disk_action(0, 0), DISK_ACTION_PEEK);
    // Pressed at frame 1, so the hold ends at 1 + 30 = 31. With a single side the side after 0 is
    // 0 again, and the swap takes out and returns the same one.
    EXPECT_EQ(disk_action(100, 1), DISK_ACTION_SWAP);
    EXPECT_EQ(fake.side, -1);
    EXPECT_EQ(detail(100), "SWAPPING TO DISK 1 SIDE A|DRIVE EMPTY\nSAVE: SAVED F12\nDISK AGAIN: DISK 1 SIDE A");
    ticks(2, 30);
    EXPECT_EQ(fake.side, -1); // held empty for 30 frames from the press
    ticks(31, 31);
    EXPECT_EQ(fake.side, 0);
    EXPECT_EQ(disk_controller_get()->inserts, 1u);
    // The status shows again for 3 seconds from the insert.
    DiskSwapStatus s;
    // The insert came at 496 ms, so the status still shows at 3495 ms and is gone at 3496 ms: the
    // end of the window does not belong to it.
    EXPECT_TRUE(disk_controller_status(31 * 16.0 + 2999, &s));
    EXPECT_FALSE(disk_controller_status(31 * 16.0 + 3000, &s));
}

TEST_F(Controller, APressWithTheDriveEmptyInsertsTheSideAfterTheLastSeen) {
    fake.count = 2;
    fake.side = -1;
    EXPECT_EQ(disk_action(0, 0), DISK_ACTION_PEEK);
    EXPECT_EQ(detail(0), "DRIVE EMPTY|NO DISK IN THE DRIVE\nSAVE: SAVED F12\nDISK AGAIN: DISK 1 SIDE A");
    // There is nothing to eject, so the action is an insert and not a swap, yet the 30 frames of
    // hold still apply: pressed at frame 0, the side goes in at frame 30.
    EXPECT_EQ(disk_action(10, 0), DISK_ACTION_INSERT);
    EXPECT_EQ(disk_controller_get()->target, 0); // none was ever seen
    ticks(0, 29);
    EXPECT_EQ(fake.side, -1);
    ticks(30, 30);
    EXPECT_EQ(fake.side, 0);
    // Seen once, the next empty drive goes on to the side after it.
    fake.side = -1;
    // By 20000 ms the status from the insert has long expired, so this press is a peek again and
    // the next one acts. Side 0 was the last seen, which makes the target 1.
    disk_action(20000, 100);
    EXPECT_EQ(disk_action(20001, 100), DISK_ACTION_INSERT);
    EXPECT_EQ(disk_controller_get()->target, 1);
}

TEST_F(Controller, APressDuringAWriteWaitsAndEjectsAtTheFirstTickAfterIt) {
    fake.count = 2;
    fake.writing = true;
    disk_action(0, 0);
    // The swap is accepted but the side stays in until the write is over. An eject at this point
    // would cut the write short.
    EXPECT_EQ(disk_action(1, 0), DISK_ACTION_SWAP);
    EXPECT_EQ(fake.side, 0);
    // The last line tells what one more press would choose. The target is side B, and after it the
    // two sides wrap round to side A.
    EXPECT_EQ(detail(1), "DISK 1 SIDE A|WAITING FOR THE DISK WRITE\nTHEN SWAPPING TO DISK 1 SIDE B\n"
                         "SAVE: SAVED F12\nDISK AGAIN: DISK 1 SIDE A");
    // Another press moves the target without restarting the hold.
    const int32_t hold = disk_controller_get()->hold_until;
    // The target goes from 1 to 0, which is the side still in the drive. The swap goes on all the
    // same: side 0 is ejected at frame 10 and put back at frame 40.
    EXPECT_EQ(disk_action(2, 5), DISK_ACTION_NEXT_SIDE);
    EXPECT_EQ(disk_controller_get()->target, 0);
    EXPECT_EQ(disk_controller_get()->hold_until, hold);
    ticks(1, 9);
    EXPECT_EQ(fake.ejects, 0);
    fake.writing = false;
    ticks(10, 10);
    EXPECT_EQ(fake.ejects, 1);
    // The hold counts from the eject and not from the press: 10 + 30 = 40. Counted from the press
    // at frame 0, it would have left the drive empty for only 20 frames.
    EXPECT_EQ(disk_controller_get()->hold_until, 40);
    ticks(11, 39);
    EXPECT_EQ(fake.side, -1);
    ticks(40, 40);
    EXPECT_EQ(fake.side, 0);
}

TEST_F(Controller, SelectSwapsToTheSideAskedFor) {
    fake.count = 4;
    // With four sides the valid numbers are 0 to 3. Side 9 is turned down before anything is
    // ejected.
    EXPECT_EQ(disk_select_side(0, 0, 9), DISK_ACTION_NONE);
    EXPECT_EQ(disk_select_side(0, 0, 0), DISK_ACTION_PEEK); // already in the drive
    EXPECT_EQ(disk_select_side(1, 0, 3), DISK_ACTION_SWAP);
    // With the drive already empty, a new choice starts the hold again: frame 4 + 30 = 34, where
    // the first choice would have gone in at frame 30. During a write, by contrast, the hold is
    // left alone.
    EXPECT_EQ(disk_select_side(2, 4, 2), DISK_ACTION_NEXT_SIDE);
    ticks(0, 33);
    EXPECT_EQ(fake.side, -1);
    ticks(34, 34);
    EXPECT_EQ(fake.side, 2);
    // No sides, no action.
    fake.count = 0;
    EXPECT_EQ(disk_action(0, 0), DISK_ACTION_NONE);
}

// Two sides make a disk and disks count from 1. Side 5 gives 5 / 2 + 1 = disk 3, and being odd it
// is side B.
TEST(DiskLabels, SidesAndTheirNames) {
    char label[24];
    const struct {
        int side;
        const char *text;
    } cases[] = {{-1, "NO DISK"}, {0, "DISK 1 SIDE A"}, {1, "DISK 1 SIDE B"}, {5, "DISK 3 SIDE B"}};
    for (const auto &c : cases) {
        disk_side_label(label, sizeof label, c.side);
        EXPECT_STREQ(label, c.text);
    }
}

// The scheduler and the commands on the real drive, with their log lines.
class Scheduled : public ::testing::Test {
  protected:
    void SetUp() override {
        // Googletest skips the test body after a fatal failure in SetUp, so no test runs on a disk
        // that did not load.
        ASSERT_TRUE(load_blank(fwnes({one_file_side({1}), one_file_side({2}, 1)}), config()));
        // The event list and the controller outlive a single test, so both are emptied before
        // each.
        disk_events_clear();
        disk_controller_reset(nullptr);
        fds_disk_save_reset();
    }
};

TEST_F(Scheduled, EventsRunInTheirOrderAndPrintTheirLines) {
    // Given out of frame order; the two of frame 10 keep theirs.
    ASSERT_TRUE(disk_command_parse(12, "DISK_INSERT", nullptr));
    // Side 0 leaves at frame 10. The selects at 10 and 11 work on the empty drive and only note a
    // side, 1 and then 0, and the insert without a side at frame 12 takes the one noted last.
    ASSERT_TRUE(disk_command_parse(10, "eject", nullptr));
    ASSERT_TRUE(disk_command_parse(10, "DISK_SELECT", "1B"));
    ASSERT_TRUE(disk_command_parse(11, "select", "A"));
    ASSERT_TRUE(disk_command_parse(13, "eject", nullptr));
    ASSERT_TRUE(disk_command_parse(14, "eject", nullptr));
    ASSERT_TRUE(disk_command_parse(15, "insert", "2"));
    ASSERT_TRUE(disk_command_parse(16, "action", nullptr));
    // Select needs a side and action takes none, the word must be known, disks count from 1, and
    // the frame must fit a signed 32-bit number: 1L << 31 is one too many.
    const struct {
        long frame;
        const char *word, *side;
    } refused[] = {{1, "select", nullptr}, {1, "action", "1A"}, {1, "spin", nullptr},
                   {1, "insert", "0A"},    {-1, "eject", nullptr}, {1L << 31, "eject", nullptr}};
    for (const auto &r : refused) EXPECT_FALSE(disk_command_parse(r.frame, r.word, r.side)) << r.word;
    // The six refused commands added nothing. An accepted one counts even if it will fail when it
    // runs, such as the second eject or the insert of side 2 on a two-sided disk.
    EXPECT_EQ(disk_event_count(), 8);
    testing::internal::CaptureStdout();
    for (long f = 0; f <= 16; f++) disk_events_apply(f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[cyc disk] f=10 eject\n"
              "[cyc disk] f=10 select side 1\n"
              "[cyc disk] f=11 select side 0\n"
              "[cyc disk] f=12 insert side 0\n"
              "[cyc disk] f=13 eject\n"
              "[cyc disk] f=14 eject (drive already empty)\n"
              "[cyc disk] f=15 insert side 2 (refused: drive not empty or no such side)\n"
              "[cyc disk] f=16 disk action: peek (side -1, target -1)\n");
    // Neither the ejects nor the refused insert of side 2 changed the side remembered from frame
    // 12.
    EXPECT_EQ(disk_last_side(), 0);
}

TEST_F(Scheduled, SelectIsRefusedByTheSchedulerWithASideInTheDrive) {
    ASSERT_TRUE(disk_command_parse(0, "select", "1B"));
    testing::internal::CaptureStdout();
    disk_events_apply(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[cyc disk] f=0 select side 1 (refused: drive not empty or no such side)\n");
    testing::internal::CaptureStdout();
    // Unlike a scheduled select, this ejects the side that is in the way, at once since no write
    // is going on, and inserts side 1 when the hold ends at frame 30.
    EXPECT_EQ(disk_select_side(0, 0, 1), DISK_ACTION_SWAP);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[cyc disk] f=0 eject side 0 (disk action)\n");
    testing::internal::CaptureStdout();
    for (long f = 1; f <= 30; f++) disk_tick(disk_frame_milliseconds(f), f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[cyc disk] f=30 insert side 1 (disk action)\n");
    EXPECT_EQ(fds_current_side(), 1);
    testing::internal::CaptureStdout();
    // The direct calls return whether the drive obeyed and print a line either way. Their lines
    // lack the "(disk action)" that marks the controller's own ejects and inserts.
    EXPECT_TRUE(disk_eject(31));
    EXPECT_FALSE(disk_eject(32));
    EXPECT_TRUE(disk_insert(33, 0));
    EXPECT_FALSE(disk_insert(34, 1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[cyc disk] f=31 eject side 1\n"
              "[cyc disk] f=32 eject refused (drive already empty)\n"
              "[cyc disk] f=33 insert side 0\n"
              "[cyc disk] f=34 insert side 1 (refused: drive not empty or no such side)\n");
}

// A save's blocks may have read steps between them (the write run closes at
// each): the controller waits while the motor still runs after a write, and
// ejects at the first tick once it has stopped.
TEST_F(Scheduled, ASwapWaitsForAWriteAcrossItsReadSteps) {
    fds_write_reg(0x4024, 0x11);
    // Without the read bit 0x04 the drive writes the bytes it passes.
    spin_up(0x01 | 0x40); // writing
    next_byte();
    EXPECT_TRUE(fds_writing());
    fds_write_reg(0x4025, 0x01 | 0x04); // a read step between two blocks
    next_byte();
    EXPECT_FALSE(fds_writing());
    // The write run has closed but the motor still turns, so more blocks may follow. This wider
    // condition is what holds the swap back.
    EXPECT_TRUE(fds_write_pending());
    testing::internal::CaptureStdout();
    disk_action(0, 0);
    EXPECT_EQ(disk_action(1, 0), DISK_ACTION_SWAP);
    for (long f = 1; f < 5; f++) disk_tick(disk_frame_milliseconds(f), f);
    EXPECT_EQ(fds_current_side(), 0);
    EXPECT_TRUE(disk_controller_get()->waiting);
    // 0x2E has bit 0 clear, which stops the motor. The pending write ends with the register write
    // itself, before any further step of the drive.
    fds_write_reg(0x4025, 0x2E); // the motor stops
    EXPECT_FALSE(fds_write_pending());
    disk_tick(disk_frame_milliseconds(5), 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[cyc disk] f=0 disk action: peek (side 0, target -1)\n"
              "[cyc disk] f=0 disk action: swap (side 0, target 1)\n"
              "[cyc disk] f=5 eject side 0 (disk action)\n");
    EXPECT_EQ(fds_current_side(), -1);
    // A motor that starts again owes no write.
    fds_write_reg(0x4025, 0x2D);
    EXPECT_FALSE(fds_write_pending());
}

TEST_F(Scheduled, TheHostSectionTravelsTheControllersState) {
    testing::internal::CaptureStdout();
    disk_action(0, 0);
    disk_action(1, 3); // swap to side B: ejected, held until 33
    testing::internal::GetCapturedStdout();
    uint8_t section[DISK_HOST_STATE_BYTES];
    // A null buffer asks for the size needed.
    EXPECT_EQ(disk_host_state_save(nullptr, 0), 40u);
    ASSERT_EQ(disk_host_state_save(section, sizeof section), 40u);
    disk_controller_reset(nullptr);
    EXPECT_TRUE(disk_host_state_load(section, 40, false));
    EXPECT_EQ(disk_controller_get()->target, -1); // checking changes nothing
    EXPECT_TRUE(disk_host_state_load(section, 40, true));
    EXPECT_EQ(disk_controller_get()->target, 1);
    EXPECT_EQ(disk_controller_get()->hold_until, 33);
    EXPECT_EQ(disk_last_side(), 0);
    // The saved frame comes from the event ring's counter and not from the frame 3 given with the
    // press.
    EXPECT_EQ(disk_host_state_frame(), (long)event_ring_frame);
    uint8_t bad[DISK_HOST_STATE_BYTES];
    // Each damaged section starts from a fresh copy, so that one change alone causes the refusal.
    memcpy(bad, section, sizeof bad);
    bad[0] = 2;
    EXPECT_FALSE(disk_host_state_load(bad, 40, false));
    EXPECT_FALSE(disk_host_state_load(section, 39, false));
    memcpy(bad, section, sizeof bad);
    // The top byte of a little-endian number: setting its high bit turns the frame negative.
    bad[15] = 0x80; // a negative frame
    EXPECT_FALSE(disk_host_state_load(bad, 40, false));
    // A target no side answers to is dropped at use.
    memcpy(bad, section, sizeof bad);
    // The target's low byte. The load accepts 40 although the disk has two sides. When the hold
    // ends at frame 33 nothing is inserted and the target falls back to -1.
    bad[24] = 40;
    ASSERT_TRUE(disk_host_state_load(bad, 40, true));
    testing::internal::CaptureStdout();
    for (long f = 3; f <= 40; f++) disk_tick(disk_frame_milliseconds(f), f);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fds_current_side(), -1);
    EXPECT_EQ(disk_controller_get()->target, -1);
}

} // namespace
