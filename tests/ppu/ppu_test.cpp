// The picture processor on its own, on a fake master clock with a flat CHR
// RAM: flag timing, the data port, sprite-0 hit, frame length, open bus, OAM
// rules, the state dump and checks, and the equivalence of the three
// stepping paths.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "console/cart.h"
#include "console/ppu_state.h"
#include "tests/ppu/fake_machine.h"

namespace {

// Free-running half steps without CPU cycles (NTSC only: the tick index
// then keeps its phase across its 8-bit wrap).
void run_ticks_until(bool (*done)(void), uint64_t limit = 4000000) {
    // Reaching the limit is no failure by itself; the caller's checks must notice it. The default
    // of 4,000,000 ticks is a million NTSC dots, about eleven frames.
    for (uint64_t i = 0; i < limit && !done(); i++) fake_tick();
}

// One full dot by hand, for counting exact dot numbers.
void step_dot(void) {
    // Bypasses fake_tick, so neither hw.tick nor fake_ticks moves. Tests that use it also call the
    // register functions directly, without CPU cycles.
    ppu_dot_first_half();
    ppu_dot_second_half();
}

// Background tile 1 is colour 1 everywhere, OAM holds only sprite 0, and
// rendering is switched on during vertical blank with all scroll at 0.
void render_scene(uint8_t sprite_x, uint8_t sprite_y, uint8_t mask) {
    // Power-on comes first because it resets the machine that the lines below fill in. Memory is
    // set directly, without the data port, and the power-on palette stays unless a test changes
    // it.
    fake_power_on(0, false);
    memset(fake_chr, 0, sizeof fake_chr);
    // Bytes 16 to 23 are the low plane of tile 1; with the high plane at zero each pixel is colour
    // 1.
    for (int r = 0; r < 8; r++) fake_chr[16 + r] = 0xFF;
    memset(ppu.ciram, 1, 960);
    memset(ppu.ciram + 960, 0, 64);
    // Y = 255 keeps the other 63 sprites off the screen.
    memset(ppu.oam, 0xFF, sizeof ppu.oam);
    const uint8_t sprite[4] = {sprite_y, 1, 0, sprite_x};
    memcpy(ppu.oam, sprite, 4);
    fake_run_to(241, 10);
    fake_cpu_write(0x2000, 0);
    // Reading $2002 resets the write toggle, so the two $2005 writes below are taken as X and then
    // Y.
    fake_cpu_read(0x2002);
    fake_cpu_write(0x2005, 0);
    fake_cpu_write(0x2005, 0);
    fake_cpu_write(0x2001, mask);
}

// High byte first, so the write toggle must be clear on entry; two writes leave it clear again.
// The idle cycles let the address reach v before the caller goes on.
void vram_point(uint16_t address) {
    fake_cpu_write(0x2006, (uint8_t)(address >> 8));
    fake_cpu_write(0x2006, (uint8_t)address);
    fake_cpu_idle(2);
}

void vram_write(uint16_t address, uint8_t value) {
    vram_point(address);
    fake_cpu_write(0x2007, value);
    fake_cpu_idle(3);
}

// The first read returns what the buffer held before and refills it from the address; the second
// returns that byte. Palette addresses do not take this delay, so this helper is not meant for
// them.
uint8_t vram_read_buffered(uint16_t address) {
    vram_point(address);
    fake_cpu_read(0x2007);
    fake_cpu_idle(3);
    const uint8_t value = fake_cpu_read(0x2007);
    fake_cpu_idle(3);
    return value;
}

std::string dump_text(void) {
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    ppu_dump_state(out);
    // open_memstream settles the pointer and the size on close, so the string is built after this
    // and the buffer is then freed.
    fclose(out);
    std::string result(text, size);
    free(text);
    return result;
}

} // namespace

TEST(PpuPowerOn, RecordPaletteAndNametables) {
    fake_power_on(0, false);
    static const uint8_t palette[32] = {
        0x00, 0x00, 0x28, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x01,
        0x20, 0x00, 0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
        0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00};
    EXPECT_EQ(0, memcmp(ppu_palette_ram(), palette, 32));
    const uint8_t *ciram = ppu_ciram();
    EXPECT_EQ(0xF0, ciram[0]);
    EXPECT_EQ(0xF0, ciram[1]);
    EXPECT_EQ(0x0F, ciram[2]);
    EXPECT_EQ(0x0F, ciram[0x10]);
    EXPECT_EQ(0xF0, ciram[0x12]);
    EXPECT_EQ(0, ciram[2048]);
    EXPECT_EQ(0, ciram[4095]);
    for (uint8_t b : ppu.oam2) EXPECT_EQ(0xFF, b);
    EXPECT_EQ(1, ppu.odd_frame);
    // All ones is later than any clock value the test can reach, so no open-bus bit is due to
    // decay yet.
    EXPECT_EQ(~0ull, ppu.io_decay_next);
    EXPECT_EQ(0, ppu_scanline());
    EXPECT_STREQ("HLE", ppu_implementation());
}

TEST(PpuDump, OneLinePerFieldWithPlaneView) {
    fake_power_on(0, false);
    // The two planes are interleaved in this field. 0xAAAAAAAA sets the odd bits, which the dump
    // gathers into bg_hi FFFF, leaving bg_lo 0000.
    ppu.bg_shift = 0xAAAAAAAAu; // every high-plane bit set
    // Two different bytes show the order in the dump: 0x0105 is printed low byte first, as 0501.
    ppu.scanline = 0x0105;
    const std::string text = dump_text();
    int lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(109, lines);
    EXPECT_EQ(0u, text.find("ppu.scanline 0501\nppu.dot 0000\nppu.odd_frame 01\n"));
    EXPECT_NE(std::string::npos, text.find("\nppu.bg_lo 0000\nppu.bg_hi FFFF\nppu.attr_lo"));
    EXPECT_NE(std::string::npos, text.find("\nppu.oam2 " + std::string(64, 'F') + "\n"));
    // 64 hex digits are 32 bytes, so the deadlines are expected as 64 bytes in two groups of 32.
    const std::string zeros32(64, '0');
    EXPECT_NE(std::string::npos,
              text.find("\nppu.io_decay_deadline " + zeros32 + " " + zeros32 + "\n"));
    EXPECT_NE(std::string::npos, text.find("\nppu.color 00000000\n"));
}

// The argument is a starting value, so hashes can be chained. Since OAM, palette and nametable
// bytes do not enter, machine_hash below has to sample memory for itself.
TEST(PpuDump, HashCoversFieldsNotMemories) {
    fake_power_on(0, false);
    const uint64_t base = ppu_state_hash(7);
    EXPECT_NE(base, ppu_state_hash(8));
    ppu.oam[3] ^= 1;
    ppu.palette[4] ^= 1;
    ppu.ciram[5] ^= 1;
    ppu.pad31 = 9; // padding is not a field
    EXPECT_EQ(base, ppu_state_hash(7));
    ppu.io_decay_next = 5; // nor is the earliest deadline
    EXPECT_EQ(base, ppu_state_hash(7));
    ppu.color[3] = 1;
    EXPECT_NE(base, ppu_state_hash(7));
}

TEST(PpuVblank, SetAtLine241Dot1ClearedAtPrerenderDot1) {
    fake_power_on(0, false);
    // Enables the NMI output, without which ppu_nmi_output could not follow the flag in the checks
    // below.
    fake_cpu_write(0x2000, 0x80);
    run_ticks_until([] { return ppu.vblank != 0; });
    EXPECT_EQ(241, ppu_scanline());
    EXPECT_EQ(1, ppu_dot());
    EXPECT_TRUE(ppu_nmi_output());
    EXPECT_TRUE(hw_frame_done);
    run_ticks_until([] { return ppu.vblank == 0; });
    EXPECT_EQ(261, ppu_scanline());
    EXPECT_EQ(1, ppu_dot());
    EXPECT_FALSE(ppu_nmi_output());
}

TEST(PpuVblank, ReadJustBeforeTheSettingStepSuppressesIt) {
    fake_power_on(0, false);
    fake_cpu_write(0x2000, 0x80);
    // Stop right after the second half of line 241 dot 0: the next first half
    // would set the flag.
    run_ticks_until([] { return ppu_scanline() == 241 && ppu.vset; });
    ASSERT_EQ(0, ppu_dot());
    EXPECT_EQ(0, ppu_register_read(0x2002) & 0x80);
    bool seen = false;
    // 4 ticks times 341 dots times 5 lines is 6,820 ticks. Vertical blank lasts longer than that,
    // so a flag set late would still be seen.
    for (int i = 0; i < 4 * 341 * 5; i++) {
        fake_tick();
        seen |= ppu_nmi_output() || ppu.vblank;
    }
    EXPECT_FALSE(seen);
}

TEST(PpuVblank, ReadWhileSetReturnsItAndClearsAtTheNextFirstHalf) {
    fake_power_on(0, false);
    run_ticks_until([] { return ppu.vblank != 0; });
    // The flag rose in a first half, at index 0 of the four-tick table; this tick has index 1 and
    // runs no half step.
    fake_tick(); // ticks between halves
    ASSERT_EQ(1, ppu.vblank);
    const uint64_t strobes = fake_counts.read_strobes;
    // The read's own clock advance runs the next first half.
    EXPECT_EQ(0x80, ppu_register_read(0x2002) & 0x80);
    EXPECT_GT(fake_counts.read_strobes, strobes);
    EXPECT_EQ(0, ppu.vblank);
    EXPECT_EQ(0, ppu.addr_latch);
}

TEST(PpuDataPort, WritesAndBufferedReads) {
    fake_power_on(1, false);
    // 0x2D08 is offset 0x108 in nametable 3, which shares the second 1 KB page with nametable 1:
    // 0x400 + 0x108 = 0x508. The read at 0x2508 further down reaches the same byte.
    vram_write(0x2D08, 0x5A); // nametable 3: the upper page under vertical mirroring
    EXPECT_EQ(0x5A, ppu.ciram[0x508]);
    vram_write(0x0123, 0xC3); // CHR RAM
    EXPECT_EQ(0xC3, fake_chr[0x123]);
    vram_point(0x2508);
    const uint8_t stale = fake_cpu_read(0x2007);
    (void)stale;
    fake_cpu_idle(3);
    EXPECT_EQ(0x5A, fake_cpu_read(0x2007)); // the buffer of the previous access
    EXPECT_EQ(0xC3, vram_read_buffered(0x0123));
    // Two reads are made here directly and two inside vram_read_buffered.
    EXPECT_EQ(4u, fake_counts.ppudata_reads); // the board sees every $2007 read
}

TEST(PpuDataPort, PaletteMirrorsAndUnbufferedReads) {
    fake_power_on(2, false);
    static const struct {
        uint16_t address;
        int entry;
    } mirrors[] = {{0x3F10, 0}, {0x3F14, 4}, {0x3F18, 8}, {0x3F1C, 12}, {0x3F11, 17}, {0x3F25, 5}};
    for (const auto &m : mirrors) {
        // Each entry gets its own value, so a write to a wrong entry shows. The largest, 0x2A + 17
        // = 0x3B, still fits in 6 bits.
        vram_write(m.address, 0x2A + m.entry);
        EXPECT_EQ(0x2A + m.entry, ppu.palette[m.entry]) << std::hex << m.address;
    }
    vram_write(0x3F03, 0xFF); // stored as 6 bits
    EXPECT_EQ(0x3F, ppu.palette[3]);
    vram_point(0x3F04);
    // 0x2E is 0x2A + 4, written above through the mirror at 0x3F14.
    EXPECT_EQ(0x2E, fake_cpu_read(0x2007) & 0x3F); // no buffer delay
    fake_cpu_write(0x2001, 0x01);                  // greyscale masks palette reads
    fake_cpu_idle(4);
    vram_point(0x3F04);
    // Greyscale keeps the luma bits alone: 0x2E & 0x30 = 0x20.
    EXPECT_EQ(0x20, fake_cpu_read(0x2007) & 0x3F);
}

TEST(PpuDataPort, IncrementBy32) {
    fake_power_on(3, false);
    fake_cpu_write(0x2000, 0x04);
    vram_point(0x2000);
    for (int i = 0; i < 3; i++) {
        fake_cpu_write(0x2007, (uint8_t)(0x40 + i));
        fake_cpu_idle(3);
    }
    EXPECT_EQ(0x40, ppu.ciram[0x000]);
    EXPECT_EQ(0x41, ppu.ciram[0x020]);
    EXPECT_EQ(0x42, ppu.ciram[0x040]);
    // Three steps of 32 from 0x2000 come to 0x2060; the third write moves the address as well.
    EXPECT_EQ(0x2060, ppu.v);
}

TEST(PpuSprite0, HitTimingAndItsLimits) {
    static const struct {
        uint8_t x, y, mask;
        bool hit;
        uint16_t line, dot; // where s0hit rises
    } cases[] = {
        {50, 30, 0x1E, true, 31, 52},  // detected at dot 51 (x = 50)
        {0, 30, 0x1E, true, 31, 2},    // left column shown
        {4, 60, 0x1A, true, 61, 10},   // sprite left column hidden: first hit at x = 8
        {0, 30, 0x18, false, 0, 0},    // both left columns hidden
        {255, 30, 0x1E, false, 0, 0},  // never at x = 255
        {50, 0xFF, 0x1E, false, 0, 0}, // Y = 255 never shows
        {50, 30, 0x10, false, 0, 0},   // background off
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << (int)c.x << " y=" << (int)c.y << " mask="
                                        << std::hex << (int)c.mask);
        render_scene(c.x, c.y, c.mask);
        fake_run_to(0, 5);
        run_ticks_until([] { return ppu.s0hit != 0 || ppu_scanline() == 240; });
        EXPECT_EQ(c.hit, ppu.s0hit != 0);
        if (!c.hit) continue;
        EXPECT_EQ(c.line, ppu_scanline());
        EXPECT_EQ(c.dot, ppu_dot());
        EXPECT_EQ(0, ppu.s0hit_late);
        run_ticks_until([] { return ppu.s0hit_late != 0; });
        EXPECT_EQ(c.dot + 1, ppu_dot()); // what $2002 returns, one dot later
    }
}

TEST(PpuSprite0, ShowsTheSpritePixelsInTheFrame) {
    render_scene(50, 30, 0x1E);
    ppu.palette[1] = 0x30;
    // Entry 17 is colour 1 of the first sprite palette; the sprite uses the same solid tile as the
    // background.
    ppu.palette[17] = 0x16;
    ppu.palette[0] = 0x0F;
    fake_run_frame();
    fake_run_frame();
    const uint16_t *frame = ppu_frame();
    EXPECT_EQ(0x16, frame[31 * 256 + 50]);
    EXPECT_EQ(0x16, frame[38 * 256 + 57]);
    EXPECT_EQ(0x30, frame[31 * 256 + 58]);
    EXPECT_EQ(0x30, frame[30 * 256 + 50]);
    EXPECT_EQ(1, ppu_bg_opaque_plane()[100 * 256 + 100]);
    const PpuLineRecord *records = ppu_line_records();
    EXPECT_EQ(0x1E, records[10].mask);
    EXPECT_EQ(0, records[10].fine_x);
}

// Dots per frame, measured between two line-241 dot-1 arrivals.
static std::vector<uint64_t> frame_lengths(int frames) {
    // The read-strobe count serves as a dot counter. Each wait ends on a whole CPU cycle and may
    // overshoot, so the change in ppu_dot() is taken off: 89,343 strobes with a stop one dot later
    // than before make 89,342.
    std::vector<uint64_t> lengths;
    hw_frame_end_hit = 0;
    while (!hw_frame_end_hit) fake_cpu_idle(1);
    uint64_t strobes = fake_counts.read_strobes;
    int dot = ppu_dot();
    for (int i = 0; i < frames; i++) {
        hw_frame_end_hit = 0;
        while (!hw_frame_end_hit) fake_cpu_idle(1);
        lengths.push_back(fake_counts.read_strobes - strobes - (uint64_t)(ppu_dot() - dot));
        strobes = fake_counts.read_strobes;
        dot = ppu_dot();
    }
    return lengths;
}

TEST(PpuFrame, OddFramesSkipADotOnlyOnNtscWhileRendering) {
    render_scene(50, 30, 0x1E);
    std::vector<uint64_t> ntsc = frame_lengths(4);
    // The sum is checked because either the short or the long frame may come first. A full frame
    // is 341 * 262 = 89,342 dots.
    EXPECT_EQ(89341u + 89342u, ntsc[0] + ntsc[1]);
    EXPECT_EQ(ntsc[0], ntsc[2]);
    EXPECT_EQ(ntsc[1], ntsc[3]);

    fake_power_on(0, false);
    for (uint64_t n : frame_lengths(2)) EXPECT_EQ(89342u, n); // rendering off

    fake_power_on(3, true);
    fake_cpu_write(0x2001, 0x18);
    for (uint64_t n : frame_lengths(3)) EXPECT_EQ(341u * 312u, n);
}

TEST(PpuOpenBus, BitsDecayAfterTheirDeadline) {
    fake_power_on(0, false);
    ppu_register_write(0x2003, 0xFF);
    // Every bit written as 1 must last through 1,786,829 dots and be gone after one more.
    for (int i = 0; i < 1786829; i++) step_dot();
    EXPECT_EQ(0xFF, ppu.io_bus);
    step_dot();
    EXPECT_EQ(0x00, ppu.io_bus);
    EXPECT_EQ(0, ppu_register_read(0x2000));
}

TEST(PpuOpenBus, StatusReadDrivesOnlyItsThreeBits) {
    fake_power_on(0, false);
    for (int i = 0; i < 241 * 341 + 10; i++) step_dot(); // into vertical blank
    ppu_register_write(0x2003, 0x5F);
    const uint64_t written = ppu.io_decay_clock;
    for (int i = 0; i < 100; i++) step_dot();
    const uint8_t status = ppu_register_read(0x2002);
    // 0x5F leaves 0x1F in the low five bits. The status adds bit 7 for vertical blank and drives
    // bits 6 and 5 to zero: 0x80 | 0x1F = 0x9F.
    EXPECT_EQ(0x9F, status); // vblank with bits 0-4 of the open bus
    while (ppu.io_decay_clock < written + 1786830) step_dot();
    // The low five bits still have the deadline of the write, while the read renewed bit 7 about
    // 100 dots later. It is therefore left here and gone within the next 200 dots.
    EXPECT_EQ(0x80, ppu.io_bus);
    for (int i = 0; i < 200; i++) step_dot();
    EXPECT_EQ(0x00, ppu.io_bus);
}

TEST(PpuOam, WritesDuringRenderingOnlyMoveTheAddress) {
    render_scene(50, 30, 0x1E);
    fake_run_to(100, 120);
    ppu_register_write(0x2003, 0x05);
    const uint8_t before = ppu.oam[5];
    ppu_register_write(0x2004, 0x77);
    // The blocked write moves the address to the next sprite's first byte: (5 + 4) & 0xFC = 8.
    EXPECT_EQ(0x08, ppu.oam_addr);
    EXPECT_EQ(before, ppu.oam[5]);
    fake_run_to(100, 321);
    EXPECT_EQ(0, ppu.oam_addr); // cleared by the sprite fetch

    fake_power_on(0, false);
    ppu_register_write(0x2003, 0x02);
    ppu_register_write(0x2004, 0xFF);
    // With rendering off the write lands, but byte 2 of a sprite has no bits 2 to 4, so 0xFF is
    // stored as 0xE3.
    EXPECT_EQ(0xE3, ppu.oam[2]);
    EXPECT_EQ(3, ppu.oam_addr);
    EXPECT_EQ(0xE3, ppu_register_read(0x2004) | ppu.oam[2]);
}

TEST(PpuPixels, BlankScreenShowsTheEntryVPointsAt) {
    fake_power_on(0, false);
    ppu.palette[0] = 0x0F;
    ppu.palette[5] = 0x21;
    fake_run_frame();
    fake_run_frame();
    EXPECT_EQ(0x0F, ppu_frame()[120 * 256 + 100]);
    // Just the address is set; a $2007 access would move v on from entry 5.
    vram_point(0x3F05);
    fake_run_frame();
    fake_run_frame();
    EXPECT_EQ(0x21, ppu_frame()[120 * 256 + 100]);
}

TEST(PpuPixels, PalSwapsRedAndGreenEmphasis) {
    for (bool pal : {false, true}) {
        fake_power_on(0, pal);
        fake_cpu_write(0x2001, 0x20); // red emphasis
        fake_run_frame();
        fake_run_frame();
        // The mask takes the three emphasis bits above the 6-bit colour. Register bit 5 appears as
        // 0x040 on NTSC and as 0x080 on PAL.
        EXPECT_EQ(pal ? 0x080 : 0x040, ppu_frame()[100 * 256 + 10] & 0x1C0) << pal;
    }
}

TEST(PpuState, RangeChecksOfIndexingFields) {
    fake_power_on(0, false);
    char why[160];
    EXPECT_TRUE(ppu_state_valid(ppu_state_bytes(), PPU_STATE_SIZE, why, sizeof why));
    EXPECT_FALSE(ppu_state_valid(ppu_state_bytes(), PPU_STATE_SIZE - 1, why, sizeof why));
    // The message must name the size that was passed in, one byte below PPU_STATE_SIZE.
    EXPECT_NE(nullptr, strstr(why, "4655 bytes"));
    static const struct {
        size_t offset, size;
        uint32_t value;
        const char *field;
    } bad[] = {
        {offsetof(PpuState, fine_x), 1, 8, "fine_x"},
        {offsetof(PpuState, oam2_addr), 1, 32, "oam2_addr"},
        {offsetof(PpuState, oamc_index), 1, 33, "oamc_index"},
        {offsetof(PpuState, scanline), 2, 262, "scanline"},
        {offsetof(PpuState, dot), 2, 341, "dot"},
    };
    for (const auto &b : bad) {
        PpuState copy = ppu;
        // Copies the low-order bytes of the value, which relies on a little-endian host: for 262
        // the two bytes are 06 01.
        memcpy((uint8_t *)&copy + b.offset, &b.value, b.size);
        EXPECT_FALSE(ppu_state_valid(&copy, PPU_STATE_SIZE, why, sizeof why)) << b.field;
        EXPECT_NE(nullptr, strstr(why, b.field)) << why;
    }
    // Line 311 belongs to the 2C07.
    PpuState copy = ppu;
    copy.scanline = 311;
    EXPECT_FALSE(ppu_state_valid(&copy, PPU_STATE_SIZE, why, sizeof why));
    region.pal = 1;
    // Also shows that the check can be called without a message buffer.
    EXPECT_TRUE(ppu_state_valid(&copy, PPU_STATE_SIZE, nullptr, 0));
    // region is global, so the NTSC setting is put back for what runs next.
    region.pal = 0;
}

// ---- the three paths ------------------------------------------------------------
namespace {

// The same seed gives the same scene and accesses, which lets the two paths be compared. The state
// wraps at 64 bits, and the result is its top 31 bits, since the low bits of such a generator
// repeat soonest.
struct Lcg {
    uint64_t s;
    uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(s >> 33);
    }
};

struct PathRun {
    std::vector<uint64_t> hashes; // one per register access and per frame
    // Loop steps after which ppu_path_selector() returned 1 (quiet) or 3 (steady); they show
    // whether the shortcuts were in use.
    uint64_t quiet = 0, steady = 0;
    std::vector<uint8_t> record, frame, layers;
    FakeBoardCounts counts;
};

// The presentation layers, filled on odd seeds so both paths also carry them.
struct PathLayers {
    uint8_t bg_pipe[4];
    uint16_t layer[PPU_FRAME_PIXELS];
    PpuSpriteClasses classes;
} path_layers;

void path_layer_put(uint32_t index, uint8_t emphasis, uint8_t greyscale) {
    path_layers.layer[index] = (uint16_t)(emphasis << 6 | greyscale << 5 | path_layers.bg_pipe[3]);
}
void path_class_write(uint8_t oam_addr) {
    // Four OAM bytes make one sprite, so address 37 changes slot 9, to 37 * 7 % 70 = 49.
    path_layers.classes.slot[oam_addr >> 2] = (uint8_t)(oam_addr * 7 % 70); // some at 64 or more
}

// Starting from call_hash brings in the order of the board calls. Taking each 61st pixel and one
// byte each of palette and OAM keeps this cheap enough to run after each access; the whole frame
// is compared at the end of a run.
uint64_t machine_hash(void) {
    uint64_t h = ppu_state_hash(fake_counts.call_hash);
    for (int i = 0; i < PPU_FRAME_PIXELS; i += 61) h = h * 131 + ppu_frame()[i];
    return h * 131 + ppu.palette[ppu.v & 31] + ppu.oam[ppu.v & 255];
}

void random_scene(Lcg &r) {
    // fake_power_on does not clear this array, so it is filled afresh for each run.
    for (uint8_t &b : fake_chr) b = (uint8_t)r.next();
    for (int i = 0; i < 2048; i++) ppu.ciram[i] = (uint8_t)r.next();
    for (uint8_t &b : ppu.palette) b = r.next() & 0x3F;
    for (int i = 0; i < 256; i++) {
        // Crowd some lines so that evaluation overflows.
        ppu.oam[i] = (i & 3) == 0 ? (uint8_t)(r.next() % 48 + (i < 128 ? 40 : 150))
                                  : (uint8_t)r.next();
    }
}

// Runs one random program on either path and stores what it left behind. The path must not
// influence how many numbers are drawn, or the two runs would no longer make the same accesses.
void path_program(uint32_t seed, bool pal, bool full, int frames, PathRun *run) {
    memset(&path_layers, 0, sizeof path_layers);
    const PpuPresentHooks hooks = {path_layers.bg_pipe, path_layer_put, &path_layers.classes,
                                   path_class_write, nullptr};
    ppu_set_present_hooks(seed & 1 ? &hooks : nullptr);
    fake_power_on(seed, pal);
    ppu_force_full_path(full);
    // Set after fake_power_on, which clears the cart.
    cart.watches_ppu_bus = 1;
    Lcg r{seed * 7919ull + 17};
    random_scene(r);
    for (int i = 0; i < 64; i++) path_layers.classes.slot[i] = (uint8_t)(i % 3 ? i : 70);
    static const uint8_t masks[] = {0x1E, 0x1E, 0x1E, 0x18, 0x08, 0x10, 0x00, 0x1E, 0x06, 0x3E,
                                    0xFF, 0x1F, 0xE0};
    for (int f = 0; f < frames; f++) {
        const bool calm = r.next() % 3 == 0;
        hw_frame_done = 0;
        while (!hw_frame_done) {
            const uint32_t k = r.next() % 1000;
            if (k < (calm ? 980u : 600u)) {
                // Most waits last 1 to 12 cycles; when k is a multiple of 7 they can last 400,
                // long enough to cross several lines without an access.
                fake_cpu_idle(1 + r.next() % (k % 7 == 0 ? 400 : 12));
            } else {
                const uint32_t op = r.next() % 16;
                const uint8_t value = (uint8_t)r.next();
                switch (op) {
                case 0: case 1: case 2:
                    fake_cpu_write(0x2001, masks[r.next() % sizeof masks]);
                    break;
                case 3: fake_cpu_write(0x2000, value); break;
                case 4: fake_cpu_write(0x2005, value); break;
                case 5: fake_cpu_write(0x2006, value); break;
                case 6: fake_cpu_write(0x2007, value); break;
                case 7: fake_cpu_read(0x2007); break;
                case 8: case 9: fake_cpu_read(0x2002); break;
                case 10: fake_cpu_write(0x2003, value); break;
                case 11: fake_cpu_write(0x2004, value); break;
                case 12: fake_cpu_read(0x2004); break;
                case 13: fake_cpu_write(0x2002, value); break;
                default: fake_cpu_read((uint16_t)(0x2000 + value % 8)); break;
                }
                run->hashes.push_back(machine_hash());
            }
            const uint8_t selector = ppu_path_selector();
            run->quiet += selector == 1;
            run->steady += selector == 3;
        }
        run->hashes.push_back(machine_hash());
    }
    // The results are copied before the settings below are undone, because the next run overwrites
    // the same globals.
    run->record.assign(ppu_state_bytes(), ppu_state_bytes() + PPU_STATE_SIZE);
    run->frame.assign((const uint8_t *)ppu_frame(), (const uint8_t *)ppu_frame() + 2 * PPU_FRAME_PIXELS);
    run->counts = fake_counts;
    run->layers.assign((const uint8_t *)&path_layers, (const uint8_t *)&path_layers + sizeof path_layers);
    // Both settings outlive this function, so they are reset for the runs and tests that follow.
    ppu_force_full_path(false);
    ppu_set_present_hooks(nullptr);
}

} // namespace

TEST(PpuPaths, QuietAndSteadyLeaveTheStateOfTheFullPath) {
    const int frames = 24;
    // Configurations 0 to 3 are the four NTSC alignments, 4 to 8 the five PAL phases: 6 is PAL
    // with seed 2.
    for (int config = 0; config < 9; config++) {
        const bool pal = config >= 4;
        const uint32_t seed = pal ? (uint32_t)(config - 4) : (uint32_t)config;
        SCOPED_TRACE(testing::Message() << (pal ? "PAL phase " : "NTSC align ") << seed);
        PathRun fast, reference;
        path_program(seed, pal, false, frames, &fast);
        path_program(seed, pal, true, frames, &reference);
        // Without these counts the test could pass with the shortcuts never taken. The reference
        // run must show none.
        EXPECT_GT(fast.quiet, 1000u);
        EXPECT_GT(fast.steady, 1000u);
        EXPECT_EQ(0u, reference.quiet + reference.steady);
        // Fatal, because the loop below indexes both lists with one counter.
        ASSERT_EQ(reference.hashes.size(), fast.hashes.size());
        size_t first = 0;
        while (first < fast.hashes.size() && fast.hashes[first] == reference.hashes[first]) first++;
        // With no difference the loop stops at the size of the list; otherwise first is the index
        // of the earliest hash that differs.
        EXPECT_EQ(fast.hashes.size(), first) << "first difference at access " << first;
        EXPECT_TRUE(fast.record == reference.record);
        EXPECT_TRUE(fast.frame == reference.frame);
        EXPECT_TRUE(fast.layers == reference.layers);
        // Odd seeds are the ones for which path_program installs the hooks.
        if (seed & 1) {
            const PathLayers *layers = (const PathLayers *)fast.layers.data();
            int classed = 0;
            for (uint8_t v : layers->classes.plane) classed += v != 0;
            EXPECT_GT(classed, 100); // the class plane saw sprites
        }
        EXPECT_EQ(reference.counts.call_hash, fast.counts.call_hash);
        EXPECT_EQ(reference.counts.chr_reads, fast.counts.chr_reads);
    }
}

TEST(PpuSprites, NineOnALineSetOverflowEightDoNot) {
    for (int count : {8, 9}) {
        render_scene(50, 30, 0x1E);
        for (int i = 1; i < count; i++) {
            const uint8_t sprite[4] = {100, 1, 0, (uint8_t)(8 * i)};
            memcpy(ppu.oam + 4 * i, sprite, 4);
        }
        ppu.oam[0] = 100;
        fake_run_to(0, 5);
        fake_run_to(101, 0);
        EXPECT_EQ(count == 9, ppu.overflow != 0) << count;
        fake_run_to(102, 0);
        EXPECT_EQ(count == 9, ppu.overflow_late != 0) << count;
    }
}

TEST(PpuSprites, DoubleHeightTakesTheTableFromTheTileAndFlips) {
    for (bool flip : {false, true}) {
        render_scene(20, 40, 0x14); // sprites only, left column shown
        memset(fake_chr, 0, sizeof fake_chr);
        for (int r = 0; r < 8; r++) {
            // Tile 2 starts at 0x1020 and is filled in its low plane. Tile 3 is filled in its high
            // plane, from 0x1038, so the colour tells which tile a line came from.
            fake_chr[0x1000 + 2 * 16 + r] = 0xFF;     // top tile: colour 1
            fake_chr[0x1000 + 3 * 16 + 8 + r] = 0xFF; // bottom tile: colour 2
        }
        ppu.oam[1] = 3; // odd tile: pattern table $1000, tiles 2 and 3
        ppu.oam[2] = flip ? 0x80 : 0x00;
        ppu.palette[0] = 0x0F;
        ppu.palette[17] = 0x11;
        ppu.palette[18] = 0x12;
        fake_cpu_write(0x2000, 0x20);
        fake_run_frame();
        fake_run_frame();
        const uint16_t *frame = ppu_frame();
        // The flip turns the whole 16 lines over, so the two tiles swap places: the bottom tile's
        // colour 2 comes first.
        EXPECT_EQ(flip ? 0x12 : 0x11, frame[41 * 256 + 20]) << flip;
        EXPECT_EQ(flip ? 0x12 : 0x11, frame[48 * 256 + 27]) << flip;
        EXPECT_EQ(flip ? 0x11 : 0x12, frame[49 * 256 + 20]) << flip;
        EXPECT_EQ(flip ? 0x11 : 0x12, frame[56 * 256 + 27]) << flip;
        EXPECT_EQ(0x0F, frame[57 * 256 + 20]) << flip;
    }
}

TEST(PpuFrame, ExtraScanlinesLengthenTheFrameAtLine240) {
    fake_power_on(0, false);
    // Set after fake_power_on, which clears it. Ten lines add 3,410 dots, giving 92,752.
    extra_scanlines.count = 10;
    for (uint64_t n : frame_lengths(2)) EXPECT_EQ(89342u + 10 * 341u, n);
}

TEST(PpuRegisters, SecondAddressWriteLandingBeforeTheVerticalIncrementAndsOldV) {
    render_scene(50, 30, 0x1E);
    fake_run_to(100, 10);
    while (ppu_dot() != 252) step_dot();
    const uint16_t old_v = ppu.v;
    ppu_register_write(0x2006, 0x1B);
    ppu_register_write(0x2006, 0x6D);
    const uint16_t new_t = ppu.t;
    while (ppu_dot() != 257) step_dot();
    EXPECT_EQ(1, ppu.w2006_value == new_t);
    // The new address meets the increment, and v ends up with the bits set in both the new t and
    // the old v, not with either value.
    EXPECT_EQ(new_t & old_v & 0x7FFF, ppu.v);
}

// ---- presentation slots ---------------------------------------------------------
namespace {

struct PresentRecord {
    uint8_t bg_pipe[4];
    uint16_t layer[PPU_FRAME_PIXELS];
    PpuSpriteClasses classes;
    int clears, oam_writes;
    uint8_t last_oam_addr;
} present;

void record_layer(uint32_t index, uint8_t emphasis, uint8_t greyscale) {
    // Greyscale keeps the luma bits: 0x2C in the last pipe stage is recorded as 0x20. Emphasis
    // goes above the 6-bit colour.
    present.layer[index] =
        (uint16_t)(emphasis << 6 | (greyscale ? present.bg_pipe[3] & 0x30 : present.bg_pipe[3]));
}
void record_clear(void) {
    present.clears++;
    // Wipes the slots as well as the plane, so a class given before power-on would be lost.
    memset(&present.classes, 0, sizeof present.classes);
}
void record_oam_write(uint8_t oam_addr) {
    present.oam_writes++;
    present.last_oam_addr = oam_addr;
}

} // namespace

TEST(PpuPresent, BackgroundLayerAndSpriteClassesFollowThePixels) {
    memset(&present, 0, sizeof present);
    const PpuPresentHooks hooks = {present.bg_pipe, record_layer, &present.classes,
                                   record_oam_write, record_clear};
    // Installed before render_scene so that the clear at power-on is counted.
    ppu_set_present_hooks(&hooks);
    render_scene(50, 30, 0x1E);
    EXPECT_EQ(1, present.clears); // at power-on
    ppu.palette[0] = 0x0F;
    ppu.palette[1] = 0x30;
    ppu.palette[17] = 0x16;
    present.classes.slot[0] = 5; // what the host's classifier gave sprite 0
    fake_run_frame();
    fake_run_frame();
    const uint16_t *frame = ppu_frame();
    EXPECT_EQ(0x16, frame[31 * 256 + 50]);
    EXPECT_EQ(0x30, present.layer[31 * 256 + 50]); // the background alone
    EXPECT_EQ(0x30, present.layer[100 * 256 + 100]);
    // The plane holds the sprite's class above its 2-bit colour: class 5 with colour 1 is 21.
    // Pixels without a sprite stay 0.
    EXPECT_EQ(5 << 2 | 1, present.classes.plane[31 * 256 + 50]);
    EXPECT_EQ(5 << 2 | 1, present.classes.plane[38 * 256 + 57]);
    EXPECT_EQ(0, present.classes.plane[31 * 256 + 58]);
    EXPECT_EQ(0, present.classes.plane[100 * 256 + 100]);

    // Vertical blank, where OAM writes take effect. The hook gets the address before it moves on,
    // hence 7, and setting $2003 alone does not call it.
    fake_run_to(241, 10);
    fake_cpu_write(0x2003, 7);
    fake_cpu_write(0x2004, 0x42);
    EXPECT_EQ(1, present.oam_writes);
    EXPECT_EQ(7, present.last_oam_addr);
    ppu_after_state_load();
    EXPECT_EQ(2, present.clears);

    ppu_set_present_hooks(nullptr);
    EXPECT_EQ(0, ppu_present_on);
}
