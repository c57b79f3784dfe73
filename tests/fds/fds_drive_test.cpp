// The drive and its registers, stepped cycle by cycle on a blank BIOS: the
// timer, the head over gaps, marks and CRCs, writes, the end of the side,
// the status registers, side replacement and the "FDSM" section.
#include <gtest/gtest.h>

#include <math.h>

#include "console/mapper.h"
#include "tests/fds/fds_support.h"

using namespace fds_test;

namespace {

// Position of the $80 mark of the information block. The zeros of the lead-in fill 0 to 3536 and
// the block itself starts at 3538.
constexpr uint32_t LEAD_IN = 3537;

// $4025 bits.
enum : uint8_t {
    // Tests combine these into one control byte. MOTOR without READ puts the drive in write mode,
    // so leaving READ out by mistake would overwrite the side.
    MOTOR = 0x01,
    RESET = 0x02,
    READ = 0x04,
    // Picks the cartridge's mirroring, although it shares the register with the drive's controls.
    HORIZONTAL = 0x08,
    CRC = 0x10,
    START = 0x40,
    // Lets a delivered byte, or the end of the side on some profiles, raise the disk IRQ.
    IRQ = 0x80
};

// Steps until the head stands at position, with the byte there still unread. The motor test ends
// the loop at the end of the side, so a position past it cannot hang the test, but the head then
// stops short.
void step_to(uint32_t position) {
    while (drive().position < position && drive().motor_on) next_byte();
}

TEST(FdsDrive, TheTimerFiresEveryReloadPlusOneCyclesAndStopsWhereItShould) {
    struct Case {
        const char *what;
        uint16_t reload;
        // Bit 1 enables the timer and bit 0 makes it repeat: 3 keeps firing, 2 fires once and
        // disables itself.
        uint8_t control; // $4022
        bool disk_regs_off;
        // The period is reload + 1: with reload 4 the timer fires at cycles 5, 10, 15, 20 and 25,
        // and with reload 0 at every cycle.
        int cycles, fires;
        bool enabled_after;
    } cases[] = {
        {"reload 0, repeat", 0, 3, false, 10, 10, true},
        {"reload 0, once", 0, 2, false, 10, 1, false},
        {"reload 4, repeat", 4, 3, false, 25, 5, true},
        {"disk registers off", 0, 3, true, 10, 0, false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(load_blank(one_file_side({1, 2, 3}), config())) << c.what;
        // Bit 0 clear switches the disk registers off. The timer writes that follow then have no
        // effect and irq_enabled stays 0.
        if (c.disk_regs_off) fds_write_reg(0x4023, 0x02);
        fds_write_reg(0x4020, (uint8_t)c.reload);
        fds_write_reg(0x4021, (uint8_t)(c.reload >> 8));
        // Written after the reload value, since enabling the timer starts it from that value.
        fds_write_reg(0x4022, c.control);
        int fires = 0;
        for (int i = 0; i < c.cycles; i++) {
            fds_cpu_clock();
            if (!drive().timer_irq) continue;
            EXPECT_TRUE(mapper_irq_line()) << c.what;
            fires++;
            uint8_t status = 0;
            // Reading $4030 reports the timer in bit 0 and acknowledges it, which drops the IRQ
            // line. Without this read the flag would stay up and the following cycles would be
            // counted as further fires.
            ASSERT_TRUE(fds_read_reg(0x4030, &status)) << c.what;
            EXPECT_EQ(status & 1, 1) << c.what;
            EXPECT_FALSE(mapper_irq_line()) << c.what;
        }
        EXPECT_EQ(fires, c.fires) << c.what;
        EXPECT_EQ(drive().irq_enabled != 0, c.enabled_after) << c.what;
    }
}

TEST(FdsDrive, TheFirstByteAfterAGapIsDeliveredWithoutAnIrqAndTheNextRaisesIt) {
    ASSERT_TRUE(load_blank(one_file_side({1, 2, 3}), config()));
    spin_up(MOTOR | READ | START | IRQ);
    step_to(LEAD_IN); // the lead-in's zeros end no gap
    EXPECT_EQ(drive().transfer, 0);
    EXPECT_EQ(drive().gap_ended, 0);
    next_byte();
    EXPECT_EQ(drive().gap_ended, 1);
    EXPECT_EQ(drive().transfer, 1);
    EXPECT_EQ(drive().read_data, 0x80);
    EXPECT_EQ(drive().disk_irq, 0);
    // Reading the data register takes the byte and clears the transfer flag, so the next byte can
    // be seen to set it again.
    EXPECT_EQ(reg(0x4031), 0x80);
    EXPECT_EQ(drive().transfer, 0);
    next_byte();
    EXPECT_EQ(drive().read_data, 0x01); // the information block's type
    EXPECT_EQ(drive().disk_irq, 1);
    EXPECT_TRUE(mapper_irq_line());
    // A $4025 write acknowledges the disk IRQ.
    fds_write_reg(0x4025, MOTOR | READ | START | IRQ);
    EXPECT_EQ(drive().disk_irq, 0);
    const std::vector<CycEvent> bytes = events_of(EV_FDS_BYTE);
    ASSERT_GE(bytes.size(), 2u);
    // Counting from the end picks the mark and the byte after it, however many events the lead-in
    // left before them.
    EXPECT_EQ(bytes[bytes.size() - 2].a, 2 | 4);
    EXPECT_EQ(bytes.back().a, 4 | 8);
}

TEST(FdsDrive, BlockCrcsCheckOnceBothBytesAreFedAndReportByProfile) {
    // The information block's mark is at LEAD_IN, its 56 bytes follow, then
    // its two CRC bytes. CRC control goes on either after the first CRC byte
    // (the check sees both: 0 for a good block) or before it (the check sees
    // one: never 0).
    struct Case {
        const char *what;
        int profile;
        bool qd, crc_check, mesen_crc, after_first;
        // bad is what the drive finds and bit4 what the program can read in $4030. They differ by
        // profile: "mesen" reports an error only with crc_check on, "mesen2" only for a QD image,
        // "hardware" in each of its cases here.
        uint8_t bad, bit4;
    } cases[] = {
        {"mesen, good block", 0, false, false, false, true, 0, 0},
        {"mesen, early control", 0, false, false, false, false, 1, 0},
        {"mesen, early control, CRC check", 0, false, true, false, false, 1, 0x10},
        {"mesen2, raw", 1, false, false, false, false, 1, 0},
        {"mesen2, QD", 1, true, false, false, false, 1, 0x10},
        {"mesen2, QD, good block", 1, true, false, false, true, 0, 0},
        {"hardware, good block", 2, false, false, false, true, 0, 0},
        {"hardware, early control", 2, false, false, false, false, 1, 0x10},
        {"hardware, fixed CRC bytes", 2, false, false, true, true, 1, 0x10},
        {"mesen, fixed CRC bytes", 0, false, false, true, true, 1, 0},
    };
    for (const Case &c : cases) {
        FdsConfig cfg = config(c.profile);
        cfg.crc_check = c.crc_check;
        cfg.crc_mode = c.mesen_crc ? 1 : 0;
        const Bytes side = one_file_side({1, 2, 3}, 0, c.qd ? 65536 : 65500, c.qd);
        ASSERT_TRUE(load_blank(side, cfg)) << c.what;
        // Makes sure the image was taken for the intended layout, since the "mesen2" cases depend
        // on it.
        ASSERT_EQ(fds_image_is_qd(), c.qd) << c.what;
        spin_up(MOTOR | READ | START);
        // 3537 + 1 + 56 = 3594, the position of the first CRC byte. The second is at 3595.
        step_to(LEAD_IN + 1 + 56); // the block's last byte has been read
        // Reads the first CRC byte, so the step taken after CRC control goes on feeds the second
        // and the check sees both. Without it that step feeds only the first.
        if (c.after_first) next_byte();
        fds_write_reg(0x4025, MOTOR | READ | START | CRC);
        next_byte();
        EXPECT_EQ(drive().bad_crc, c.bad) << c.what << " crc=" << drive().crc;
        // A CRC run over a block and then over its own CRC bytes comes to 0, which is how a good
        // block is recognised.
        if (!c.bad) {
            EXPECT_EQ(drive().crc, 0) << c.what;
        }
        EXPECT_EQ(reg(0x4030) & 0x10, c.bit4) << c.what;
        const std::vector<CycEvent> crcs = events_of(EV_FDS_CRC);
        // Raising CRC control causes one check.
        ASSERT_EQ(crcs.size(), 1u) << c.what;
        EXPECT_EQ(crcs[0].a, c.bad) << c.what;
    }
}

// Six values, 0x10 to 0x15, are given at positions 0 to 5. At the head they are stored at 0 to 5.
// Two bytes behind, the one given at position p lands at p - 2, so the first two are lost and 0x15
// lands at 3.
TEST(FdsDrive, WritesLandAtTheHeadOrTwoBytesBehindIt) {
    for (int write_at = 0; write_at < 2; write_at++) {
        FdsConfig cfg = config();
        cfg.write_at = write_at;
        ASSERT_TRUE(load_blank(one_file_side({1, 2, 3}), cfg));
        // Loaded before the motor starts, because spin_up already takes the first step and that
        // step uses the register.
        fds_write_reg(0x4024, 0x10);
        spin_up(MOTOR | START); // write mode: the first step has stored (or not) 0x10
        for (uint8_t v = 0x11; v < 0x16; v++) {
            // Each value goes in before the step that stores it. In the other order every byte
            // would land one place late.
            fds_write_reg(0x4024, v);
            next_byte();
        }
        uint32_t length = 0;
        const uint8_t *stream = fds_side_data(0, &length);
        ASSERT_NE(stream, nullptr);
        if (write_at == 0) {
            EXPECT_EQ(stream[0], 0x10);
            EXPECT_EQ(stream[5], 0x15);
            EXPECT_EQ(fds_disk_bytes_written(), 6u);
        } else {
            // Nothing is stored while the head is at 0 or 1; the byte given
            // at position 2 lands at 0.
            EXPECT_EQ(stream[0], 0x12);
            EXPECT_EQ(stream[3], 0x15);
            // Nothing has reached this place, so it keeps the zero of the gap.
            EXPECT_EQ(stream[4], 0x00);
            EXPECT_EQ(fds_disk_bytes_written(), 4u);
        }
        EXPECT_TRUE(fds_writing());
        fds_write_reg(0x4025, MOTOR | READ); // a read step closes the run
        // The run closes when the drive takes a step in read mode, not at the register write
        // itself.
        next_byte();
        EXPECT_FALSE(fds_writing());
        const std::vector<CycEvent> runs = events_of(EV_FDS_WRUN);
        ASSERT_EQ(runs.size(), 1u);
        // The length counts stored bytes only, so the two lost at the start are left out. The low
        // 24 bits of b are the start of the run, 0 in both cases.
        EXPECT_EQ(runs[0].c, write_at == 0 ? 6u : 4u);
        EXPECT_EQ(runs[0].b & 0xFFFFFF, 0u);
    }
}

TEST(FdsDrive, WriteProtectStoresNothingAndShowsInTheDriveStatus) {
    FdsConfig cfg = config();
    cfg.write_protect = 1;
    ASSERT_TRUE(load_blank(one_file_side({1, 2, 3}), cfg));
    // Only the low three bits come from the drive. Bit 0 is clear because a disk is in.
    EXPECT_EQ(reg(0x4032) & 7, 2 | 4); // not scanning, protected
    fds_write_reg(0x4024, 0x55);
    spin_up(MOTOR | START);
    next_byte();
    EXPECT_EQ(reg(0x4032) & 7, 4); // scanning: bit 2 alone
    EXPECT_EQ(fds_disk_bytes_written(), 0u);
    uint32_t length = 0;
    // The first byte keeps the zero of the lead-in although the head passed it in write mode with
    // 0x55 in the register.
    EXPECT_EQ(fds_side_data(0, &length)[0], 0);
    EXPECT_TRUE(fds_eject());
    // The bus value 0xF8 has its low three bits clear, so the ones read there can only come from
    // the drive.
    EXPECT_EQ(reg(0x4032, 0xF8), 0xFF); // empty: bits 0-2, the rest from the bus
    EXPECT_FALSE(fds_eject());
}

TEST(FdsDrive, TheEndOfTheSideStopsTheMotorWithTheProfilesIrqAndStatus) {
    struct Case {
        int profile;
        uint8_t ctrl;
        // What the program sees at the end: "mesen" gives neither sign, "mesen2" the IRQ alone,
        // "hardware" both. Without the IRQ bit in the control byte "hardware" still sets bit 6 but
        // raises nothing.
        uint8_t irq, bit6;
    } cases[] = {
        {0, MOTOR | READ | IRQ, 0, 0}, {1, MOTOR | READ | IRQ, 1, 0},
        {2, MOTOR | READ | IRQ, 1, 0x40}, {2, MOTOR | READ, 0, 0x40},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(load_blank(one_file_side({1, 2, 3}), config(c.profile)));
        spin_up(c.ctrl);
        uint32_t length = 0;
        fds_side_data(0, &length);
        // Places the head directly instead of stepping through the whole side. Two bytes remain:
        // the motor still runs after the first step and stops when the head reaches length.
        drive().position = length - 2;
        next_byte();
        EXPECT_TRUE(fds_motor_on());
        next_byte();
        EXPECT_FALSE(fds_motor_on()) << c.profile;
        EXPECT_EQ(drive().at_end, 1);
        EXPECT_EQ(drive().disk_irq, c.irq) << c.profile;
        EXPECT_EQ(reg(0x4030) & 0x40, c.bit6) << c.profile;
        // Gives the drive a cycle to act on the stopped motor before its status is read.
        fds_cpu_clock();
        EXPECT_EQ(reg(0x4032) & 2, 2); // the head no longer reads
        ASSERT_EQ(events_of(EV_FDS_END).size(), 1u);
        EXPECT_EQ(events_of(EV_FDS_END)[0].b, length);
        // The motor stays off until $4025 is written again.
        for (int i = 0; i < 60000; i++) fds_cpu_clock();
        EXPECT_EQ(drive().scanning, 0);
        spin_up(c.ctrl);
        EXPECT_EQ(drive().scanning, 1);
        // Starting again puts the head back at 0, and spin_up returns after the first byte has
        // passed.
        EXPECT_EQ(drive().position, 1u);
    }
}

TEST(FdsDrive, StatusRegistersFollowTheProfile) {
    struct Case {
        int profile;
        // Bits 2 and 5 (0x24) come from the bus on each profile. Bit 3 does so on "mesen" only;
        // the others show the mirroring there, which is not horizontal yet.
        uint8_t open_bus;   // $4030 with the bus at $FF, nothing pending
        // With the bus at 0, bit 3 can only come from the mirroring: 0x08 on "mesen2" and
        // "hardware", nothing on "mesen".
        uint8_t horizontal; // $4030 with the bus at 0 and horizontal mirroring
    } cases[] = {{0, 0x2C, 0x00}, {1, 0x24, 0x08}, {2, 0x24, 0x08}};
    for (const Case &c : cases) {
        ASSERT_TRUE(load_blank(one_file_side({1}), config(c.profile)));
        EXPECT_EQ(reg(0x4030, 0xFF), c.open_bus) << c.profile;
        fds_write_reg(0x4025, RESET | READ | HORIZONTAL);
        EXPECT_EQ(cart.mirroring, MIRROR_HORIZONTAL);
        EXPECT_EQ(reg(0x4030, 0x00), c.horizontal) << c.profile;
        fds_write_reg(0x4026, 0xC5);
        // $4033 bit 7 comes from the drive on "hardware" (transfer reset set:
        // clear), from $4026 otherwise.
        EXPECT_EQ(reg(0x4033), c.profile == 2 ? 0x45 : 0xC5) << c.profile;
        fds_write_reg(0x4023, 0x00);
        uint8_t v = 0x12;
        // False means that the register does not answer and supplies no value.
        EXPECT_FALSE(fds_read_reg(0x4030, &v));
        fds_write_reg(0x4025, MOTOR); // ignored with the disk registers off
        EXPECT_EQ(drive().motor_on, 0);
    }
}

TEST(FdsDrive, SideReplaceIsRefusedUnderTheMotorAndKeepsTheHeadInside) {
    ASSERT_TRUE(load_blank(fwnes({one_file_side({1}), one_file_side({2}, 1)}), config()));
    const Bytes fresh(1000, 0x33);
    // The disk has sides 0 and 1, so 2 is one too many. Null data and a length of 0 are refused as
    // well.
    EXPECT_FALSE(fds_side_replace(2, fresh.data(), 1000));
    EXPECT_FALSE(fds_side_replace(1, nullptr, 1000));
    EXPECT_FALSE(fds_side_replace(1, fresh.data(), 0));
    spin_up(MOTOR | READ);
    // Sound arguments, refused only because the motor is turning.
    EXPECT_FALSE(fds_side_replace(0, fresh.data(), 1000));
    const uint64_t changes = fds_change_counter();
    EXPECT_TRUE(fds_side_replace(1, fresh.data(), 1000)); // new length and new bytes
    // The change of length and the change of bytes each count once.
    EXPECT_EQ(fds_change_counter(), changes + 2);
    drive().position = 5000;
    // The byte lacks MOTOR, so the motor stops at once and the side may be replaced.
    fds_write_reg(0x4025, READ);
    EXPECT_TRUE(fds_side_replace(0, fresh.data(), 1000));
    // 5000 lies past the new end, so the head moves to the last byte, 1000 - 1. Left alone it
    // would point outside the side.
    EXPECT_EQ(drive().position, 999u);
    uint32_t length = 0;
    EXPECT_EQ(fds_side_data(1, &length)[999], 0x33);
    EXPECT_EQ(length, 1000u);
}

TEST(FdsDrive, TheDiskSectionRestoresOnlyTheDiskItWasSavedFrom) {
    const Bytes image = fwnes({one_file_side({1}), one_file_side({2}, 1)});
    ASSERT_TRUE(load_blank(image, config()));
    // Makes the disk differ from its image, so that a restore has something visible to bring back.
    fds_write_reg(0x4024, 0x77);
    spin_up(MOTOR | START);
    next_byte();
    ASSERT_GT(fds_disk_bytes_written(), 0u);
    const uint32_t size = fds_state_save(nullptr, 0);
    Bytes saved(size);
    ASSERT_EQ(fds_state_save(saved.data(), size), size);
    uint32_t length = 0;
    const Bytes written(fds_side_data(0, &length), fds_side_data(0, &length) + length);
    const uint64_t disk_hash = fds_memory_hash_part(0);

    struct Refusal {
        const char *what;
        FdsConfig config;
        Bytes image;
        Bytes section;
    };
    FdsConfig other_profile = config(2), other_boot = config();
    other_boot.boot_side = 1;
    // The section must have exactly its own length: a byte less or a byte more refuses it.
    Bytes truncated(saved.begin(), saved.end() - 1), longer = saved;
    longer.push_back(0);
    const Refusal refusals[] = {
        {"another profile", other_profile, image, saved},
        {"another boot side", other_boot, image, saved},
        {"another side count", config(), fwnes({one_file_side({1})}), saved},
        {"truncated", config(), image, truncated},
        {"trailing byte", config(), image, longer},
        {"another image", config(), fwnes({one_file_side({9}), one_file_side({2}, 1)}), saved},
    };
    // Each section is tried with false, which only checks, and with true, which would apply it.
    // Both must refuse and leave the bytes and the change counter as they were, so a failed
    // restore never leaves half a disk.
    for (const Refusal &r : refusals) {
        ASSERT_TRUE(load_blank(r.image, r.config)) << r.what;
        const uint64_t counter = fds_change_counter();
        const Bytes before(fds_side_data(0, &length), fds_side_data(0, &length) + length);
        EXPECT_FALSE(fds_state_restore(r.section.data(), (uint32_t)r.section.size(), false))
            << r.what;
        EXPECT_FALSE(fds_state_restore(r.section.data(), (uint32_t)r.section.size(), true))
            << r.what;
        EXPECT_EQ(Bytes(fds_side_data(0, &length), fds_side_data(0, &length) + length), before)
            << r.what;
        EXPECT_EQ(fds_change_counter(), counter) << r.what;
    }
    EXPECT_FALSE(load_blank(fwnes({one_file_side({1})}, 0), config())); // no side: not loaded

    ASSERT_TRUE(load_blank(image, config()));
    // Accepted, but the disk still holds the bytes of its image, as the next line shows.
    EXPECT_TRUE(fds_state_restore(saved.data(), size, false));
    EXPECT_NE(Bytes(fds_side_data(0, &length), fds_side_data(0, &length) + length), written);
    EXPECT_TRUE(fds_state_restore(saved.data(), size, true));
    EXPECT_EQ(Bytes(fds_side_data(0, &length), fds_side_data(0, &length) + length), written);
    EXPECT_EQ(fds_memory_hash_part(0), disk_hash); // the side in the drive and the change hash
    EXPECT_EQ(fds_current_side(), 0);
    // The counter is not taken from the section: a fresh load stands at 0 and the restore adds
    // one, so whoever compares counters notices the new contents.
    EXPECT_EQ(fds_change_counter(), 1u);
}

TEST(FdsDrive, TheHashesFollowTheDriveTheSideAndTheDiskBytes) {
    ASSERT_TRUE(load_blank(one_file_side({1}), config()));
    const uint64_t state = hw_state_hash(), memory = hw_memory_hash();
    drive().sound.wave[7] = 1; // any byte of the record counts
    EXPECT_NE(hw_state_hash(), state);
    drive().sound.wave[7] = 0;
    EXPECT_EQ(hw_state_hash(), state);
    // Taking the side out changes the memory hash though no disk byte changed, and putting it back
    // gives the old hash again. The hash depends on what is in the drive and not on how it got
    // there.
    EXPECT_TRUE(fds_eject());
    EXPECT_NE(hw_memory_hash(), memory);
    EXPECT_TRUE(fds_insert(0));
    EXPECT_EQ(hw_memory_hash(), memory);
    fds_write_reg(0x4024, 0x42);
    // The first step within spin_up already stores 0x42 over the zero at position 0, so no further
    // step is needed.
    spin_up(MOTOR | START);
    EXPECT_NE(hw_memory_hash(), memory);
}

} // namespace

namespace {

TEST(FdsDrive, ALoadedCartridgeRecordKeepsTheDiskSoundsArithmeticSound) {
    ASSERT_TRUE(load_blank(one_file_side({1}), config(2)));
    struct Case {
        const char *what;
        // Changes one thing in a copy of the current record, so each verdict belongs to that
        // change alone.
        void (*edit)(FdsSoundState &);
        // Values that go straight into the sound's arithmetic must be in range or the record is
        // refused. Positions and the volume may be out of range because they are masked when used.
        bool ok;
    } cases[] = {
        {"as it is", [](FdsSoundState &) {}, true},
        {"filter off", [](FdsSoundState &s) { s.filter_on = 0; }, false},
        {"another coefficient", [](FdsSoundState &s) { s.filter_k = 1e300; }, false},
        {"a filter state out of scale", [](FdsSoundState &s) { s.filter_state = 2.0; }, false},
        {"a filter state that is no number", [](FdsSoundState &s) { s.filter_state = NAN; },
         false},
        {"a modulator offset past the formula", [](FdsSoundState &s) { s.mod_output = 1 << 30; },
         false},
        {"positions and volume out of range (masked at use)",
         [](FdsSoundState &s) {
             s.wave_pos = 200;
             s.mod_pos = 99;
             s.master_volume = 9;
         },
         true},
    };
    // EXPECT goes on after a failure where ASSERT would return, so the delete at the end of the
    // loop is reached.
    for (const Case &c : cases) {
        CartState *loaded = new CartState(cart);
        c.edit(loaded->regs.fds.sound);
        // Emptied for each case, so the message on a failure shows this record's reason.
        char why[160] = "";
        EXPECT_EQ(cart_state_check(loaded, why, sizeof why), c.ok) << c.what << ": " << why;
        delete loaded;
    }
    // Indexes a record may carry are masked where they are used.
    drive().sound.wave_pos = 200;
    drive().sound.master_volume = 9;
    // Far beyond the end of any side. One cycle with this position and the two sound values must
    // neither read outside the data nor give an impossible level.
    drive().position = 0xFFFFFF00u;
    fds_cpu_clock();
    // 63 is the largest six-bit wave sample.
    EXPECT_LE(drive().sound.level, 63);
}

} // namespace
