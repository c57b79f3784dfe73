// The event ring: folding, the wrap, totals, the dump text and the dump at
// process exit.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "console/event_ring.h"
#include "console/machine.h"
#include "tests/common/temp_folder.h"

namespace {

std::string dump(uint32_t first = 0, uint32_t last = 0xFFFFFFFFu) {
    FILE *file = tmpfile();
    event_ring_dump(file, first, last);
    std::string text;
    // A stream that was just written must be repositioned before it can be read.
    rewind(file);
    // ch is an int so that a 0xFF byte is not taken for EOF.
    for (int ch; (ch = fgetc(file)) != EOF;) text += (char)ch;
    fclose(file);
    return text;
}

// The entry lines of the dump (after the three header lines).
std::string entries() {
    // The header is one line each for the counts, the totals and the column names. A change in
    // that number breaks every comparison made through this helper.
    const std::string text = dump();
    size_t at = 0;
    for (int line = 0; line < 3; line++) at = text.find('\n', at) + 1;
    return text.substr(at);
}

class EventRing : public testing::Test {
  protected:
    void SetUp() override {
        event_ring_reset();
        // The ring stamps each entry with this counter, the third column of the dump, and
        // resetting the ring is not relied on to clear it.
        hw.cycles = 0;
    }
};

// Nine pushes make six entries. What may differ within a fold depends on the kind: reads here
// repeat exactly, ram.interp ignores a, fds.env ignores b, and fds.write never folds.
TEST_F(EventRing, FoldsRepeatsWithinAFrame) {
    hw.cycles = 100;
    event_ring_push(EV_FDS_READ, 0x4031, 0x5A);
    // The second read joins the first entry, which keeps its cycle, 100, and becomes x2.
    hw.cycles = 200;
    event_ring_push(EV_FDS_READ, 0x4031, 0x5A);
    event_ring_frame = 1;
    event_ring_push(EV_FDS_READ, 0x4031, 0x5A); // a new frame starts a new entry
    event_ring_push(EV_RAM_INTERP, 0x0300, 0x0000);
    event_ring_push(EV_RAM_INTERP, 0x0302, 0x0000); // any a, the same chunk
    event_ring_push(EV_FDS_ENV, 1, 10);
    event_ring_push(EV_FDS_ENV, 1, 20); // any b, the latest kept
    event_ring_push(EV_FDS_WRITE, 0x4024, 1);
    event_ring_push(EV_FDS_WRITE, 0x4024, 1); // kinds that do not fold
    // The recorded count is of entries after folding, not of pushes.
    EXPECT_EQ(event_ring_recorded(), 6u);
    EXPECT_EQ(entries(), "0 0 100 fds.read 4031 5A x2\n"
                         "1 1 200 fds.read 4031 5A\n"
                         "2 1 200 ram.interp pc=0300 chunk=0000 x2\n" // the first a stays
                         "3 1 200 fds.env mod gain=20 x2\n"
                         "4 1 200 fds.write 4024 01\n"
                         "5 1 200 fds.write 4024 01\n");
    // The totals do count the repeats, so fds.read is 3 though it fills two entries. They do not
    // follow the order of pushing, and kinds with no events are left out.
    const std::string text = dump();
    EXPECT_NE(
        text.find("# totals since power-on (repeats included): fds.read=3 fds.write=2 "
                  "ram.interp=2 fds.env=2\n# index frame cycle kind detail [xN folded repeats]\n"),
        std::string::npos);
}

TEST_F(EventRing, ValueKindsKeepTheirValue) {
    event_ring_push_value(EV_STATE, 1, 12, 4096);
    event_ring_push_value(EV_VIDEO, 256, 1, 0);
    event_ring_push_value(EV_FDS_READ, 0x4030, 1, 7);
    // The value shares its field with the repeat count, and the dump prints that field plus one
    // for a folding kind. The second push folds, then 9 overwrites the count, giving x10.
    event_ring_push_value(EV_FDS_READ, 0x4030, 1, 9); // folds, then takes the value
    EXPECT_EQ(entries(), "0 0 0 state load frame=12 bytes=4096\n"
                         "1 0 0 video width=256 mode=1 drawable=0\n"
                         "2 0 0 fds.read 4030 01 x10\n");
}

TEST_F(EventRing, IgnoredPushChangesNothing) {
    event_ring_push_value(EV_VIDEO, 256, 1, 3);
    // The value is stored into an entry after the push, so a refused push must not leave its 99 in
    // the video entry before it; drawable stays 3.
    event_ring_push_value(EV_KIND_COUNT, 256, 1, 99);
    event_ring_push(40, 0, 0);
    EXPECT_EQ(event_ring_recorded(), 1u);
    EXPECT_EQ(entries(), "0 0 0 video width=256 mode=1 drawable=3\n");
}

TEST_F(EventRing, AddressesAreSixteenBits) {
    // The address travels as a signed 16-bit number and is negative here. It must print as C000,
    // without sign extension; likewise -1 prints as FFFF.
    event_ring_push(EV_VIEW_VALID, (int16_t)0xC000, 3);
    event_ring_push(EV_MOD_CALL, -1, 2);
    EXPECT_EQ(entries(), "0 0 0 view.valid pc=C000 view=3\n"
                         "1 0 0 mod.call routine=FFFF calls=2 instructions=0\n");
}

// Several kinds pack fields into one argument. For fds.wrun, b = 0x02000100 is side 2 in the top
// byte and position 0x100 = 256 below it. For mod.hook, 0x00030002 is handled=3 in the high half
// and site=2 in the low. For fds.span, bit 15 of a means fast and the rest, 3, is load_frames.
// Codes without a name still print, as a question mark or a number.
TEST_F(EventRing, DetailTexts) {
    struct Case {
        uint16_t kind;
        int16_t a;
        uint32_t b, c;
        // The text after the "0 0 0 " of index, frame and cycle.
        const char *text;
    } cases[] = {
        {EV_NONE, 0x12, 0xABCD, 0, "none addr=0012 value=0000ABCD"},
        {EV_FDS_IRQ, 0, 3, 0, "fds.irq timerdisk"},
        {EV_FDS_ACK, 0x4030, 3, 0, "fds.ack 4030 cleared=timer disk"},
        {EV_FDS_BYTE, 0x3F, 0xA5000010, 0,
         "fds.byte pos=16 wrote=A5 gap-end transfer irq crc stored"},
        {EV_FDS_BYTE, 0, 0x01000002, 0, "fds.byte pos=2 read=01"},
        {EV_FDS_MOTOR, 1, 0, 0, "fds.motor off (end of side)"},
        {EV_FDS_SIDE, 1, 0, 0, "fds.side side 0 inserted (power-on)"},
        {EV_FDS_SIDE, 2, 255, 0, "fds.side ejected (hle)"},
        {EV_FDS_CRC, 1, 0x12345, 0, "fds.crc bad acc=2345"},
        {EV_FDS_WRUN, 5, 0x02000100, 7, "fds.wrun side=2 from=256 stored=7 changed=5"},
        {EV_FDS_WBLOCK, 0x0102, 3, 4, "fds.wblock side=1 code=2 mark=3 length=4"},
        {EV_FDS_SAVE, 5, 2, 100, "fds.save saved (eject) sides=2 bytes=100"},
        {EV_FDS_SAVE, 12, 2, 100, "fds.save FAILED (?) sides=2 bytes=100"},
        {EV_FDS_LOAD, 1, 2, 3, "fds.load mesen-ips sides=2 bytes=3"},
        {EV_VIEW_INVALID, 0x300, 1, 0, "view.invalid store=0300 view=1"},
        {EV_VIEW_FRAME, 2, 9, 0, "view.frame entries=9 validated=2"},
        {EV_FDS_AUDIO, 4, 5, 0, "fds.audio wave_steps=5 mod_steps=4"},
        {EV_FDS_IDREQ, 0x0E00, 0xF, 255, "fds.idreq id@0E00 matches=F drive=empty"},
        {EV_FDS_IDBYTES, 0x0A09, 0x04030201, 0x08070605,
         "fds.idbytes id=01 02 03 04 05 06 07 08 09 0A"},
        {EV_FDS_SPAN, (int16_t)0x8003, 1, 2, "fds.span first=1 frames=2 load_frames=3 fast"},
        {EV_FDS_HLE, 1, 3, 0x1234, "fds.hle config auto_swap=1 fast_load=1 id_check=1234"},
        {EV_FDS_HLE, 5, 1, 2, "fds.hle nomatch drive=2"},
        {EV_FDS_HLE, 11, 1, 2, "fds.hle code=11 value=1 length=2"},
        {EV_MOD_HOOK, (int16_t)0x8123, 0x00030002, 5, "mod.hook site=2 pc=8123 fired=5 handled=3"},
        {EV_MOD_FAIL, 0x600, 2, 9, "mod.fail routine=0600 stack instructions=9"},
        {EV_STATE, 7, 1, 2, "state ? frame=1 bytes=2"},
    };
    for (const Case &c : cases) {
        // Keeps each case at index 0 and stops a row from folding into the one before it.
        event_ring_reset();
        event_ring_push_value(c.kind, c.a, c.b, c.c);
        EXPECT_EQ(entries(), std::string("0 0 0 ") + c.text + "\n");
    }
}

TEST_F(EventRing, WrapsAfterCapacity) {
    // One push more than the 1048576 entries the ring holds. Each has its own b, so an entry can
    // be recognised by its position.
    for (uint32_t i = 0; i < 1048577u; i++) event_ring_push(EV_FDS_READY, 0, i);
    const std::string text = dump();
    // rfind with position 0 can match only at the start, so this checks the dump's first two lines
    // without comparing the whole text.
    EXPECT_EQ(
        text.rfind(
            "# cyc event ring: 1048577 events recorded, 1048576 held (oldest index 1), "
            "capacity 1048576\n# totals since power-on (repeats included): fds.ready=1048577\n",
            0),
        0u);
    // Index 0 was overwritten by the last push. Indexes keep counting across the wrap, so the
    // listing starts at 1 and ends at 1048576.
    EXPECT_NE(text.find("[xN folded repeats]\n1 0 0 fds.ready pos=1\n2 0 0"), std::string::npos);
    EXPECT_NE(text.find("\n1048576 0 0 fds.ready pos=1048576\n"), std::string::npos);
}

TEST_F(EventRing, FrameWindowAndReset) {
    event_ring_push(EV_FDS_END, 0, 1);
    event_ring_frame = 5;
    event_ring_push(EV_FDS_END, 0, 2);
    event_ring_frame = 9;
    event_ring_push(EV_FDS_END, 0, 3);
    // Of the events in frames 0, 5 and 9 only the middle one is inside. It keeps its ring index,
    // 1; the window does not renumber.
    const std::string window = dump(5, 8);
    EXPECT_NE(window.find("1 5 0 fds.end length=2\n"), std::string::npos);
    EXPECT_EQ(window.find("length=1"), std::string::npos);
    EXPECT_EQ(window.find("length=3"), std::string::npos);

    // Power-on empties the ring logically and restarts the frames.
    event_ring_reset();
    EXPECT_EQ(event_ring_frame, 0u);
    // The counts, the oldest index and the totals all start over, and the header is still written
    // for an empty ring.
    EXPECT_EQ(dump(),
              "# cyc event ring: 0 events recorded, 0 held (oldest index 0), capacity 1048576\n"
              "# totals since power-on (repeats included):\n"
              "# index frame cycle kind detail [xN folded repeats]\n");
}

// The dump named by VELMORANT_CYC_RING_DUMP is written when the process
// ends, after whatever the run pushed.
TEST(EventRingAtExit, DumpsWhenTheProcessEnds) {
    const TempFolder folder;
    // This name hides the dump() helper inside the test, and the file is read by hand below.
    const std::string dump = folder.file("ring.txt");
    const char *path = dump.c_str();
    // The block runs in a child process, so its environment variable and its events do not touch
    // this one. exit(0) matters: it runs the registered exit handlers, which is when the dump gets
    // written.
    EXPECT_EXIT(
        {
            setenv("VELMORANT_CYC_RING_DUMP", path, 1);
            event_ring_reset();
            event_ring_dump_env();
            event_ring_dump_env(); // registered once only
            event_ring_push_value(EV_STATE, 0, 3, 100);
            exit(0);
        },
        testing::ExitedWithCode(0), "");
    // The child has ended by now, so the file is complete.
    FILE *file = fopen(path, "r");
    ASSERT_NE(file, nullptr);
    std::string text;
    for (int ch; (ch = fgetc(file)) != EOF;) text += (char)ch;
    fclose(file);
    // Comparing the whole text also shows that the second event_ring_dump_env call did not add a
    // second dump.
    EXPECT_EQ(text,
              "# cyc event ring: 1 events recorded, 1 held (oldest index 0), capacity 1048576\n"
              "# totals since power-on (repeats included): state=1\n"
              "# index frame cycle kind detail [xN folded repeats]\n"
              "0 0 0 state save frame=3 bytes=100\n");
}

} // namespace
