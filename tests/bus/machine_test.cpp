// Power-on, the facade's setters and queries, the Zapper, the state dump and
// the machine's hashes.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "console/bus.h"
#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/ppu.h"
#include "console/trace.h"
#include "tests/bus/fakes.h"

namespace {

// The rewind is needed between writing and reading the same stream. The int ch keeps a 0xFF byte
// apart from EOF.
std::string capture(void (*write)(FILE *)) {
    FILE *file = tmpfile();
    write(file);
    std::string text;
    rewind(file);
    for (int ch; (ch = fgetc(file)) != EOF;) text += (char)ch;
    fclose(file);
    return text;
}

// Logging is on only during power-on, so fake_log holds just the letters from that step. A failed
// ASSERT_TRUE leaves this helper but not the test that called it.
void power_on(int pal, uint32_t seed) {
    fake_reset();
    fake_cartridge(nullptr, 0);
    ASSERT_TRUE(hw_set_region(pal));
    hw_set_ram_init(RAM_INIT_PATTERN);
    fake_logging = true;
    fake_power_on(seed);
    fake_logging = false;
}

// The expected values follow the seed: align is seed % 4, and on PAL phase is seed % 5, while NTSC
// keeps phase 0. Seed 7 on PAL gives align 3 and phase 2. In these cases a second half-dot comes
// before the sound step only for align 2 on NTSC and align 3 on PAL.
TEST(PowerOn, AlignmentAndPhaseFromTheSeed) {
    struct Case {
        int pal;
        uint32_t seed;
        uint8_t align, phase;
        const char *first_tick; // what runs before the first CPU cycle
    } cases[] = {
        {0, 6, 2, 0, "2A"}, {0, 4, 0, 0, "A"}, {0, 3, 3, 0, "A"},
        {1, 7, 3, 2, "2A"}, {1, 5, 1, 0, "A"}, {1, 9, 1, 4, "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pal " << c.pal << " seed " << c.seed);
        power_on(c.pal, c.seed);
        EXPECT_EQ(hw.align, c.align);
        EXPECT_EQ(region.pal, c.pal);
        EXPECT_EQ(region.phase, c.phase);
        EXPECT_EQ(hw.tick, 1);
        EXPECT_EQ(fake_log, c.first_tick);
    }
}

TEST(PowerOn, RamContents) {
    power_on(0, 0);
    // The pattern swaps F0 and 0F when bit 1 of the offset changes and again when bit 4 does, so
    // 0x02 and 0x10 both hold 0F while 0x12 is back to F0.
    const uint8_t expected[][2] = {{0x00, 0xF0}, {0x01, 0xF0}, {0x02, 0x0F}, {0x03, 0x0F},
                                   {0x10, 0x0F}, {0x11, 0x0F}, {0x12, 0xF0}, {0x13, 0xF0}};
    for (const auto &e : expected) EXPECT_EQ(hw.ram[e[0]], e[1]) << "offset " << (int)e[0];
    // The setting is applied by the next hw_power_on, so each change is followed by one. It also
    // outlasts the test, so the pattern is put back at the end.
    hw_set_ram_init(RAM_INIT_ZEROS);
    hw_power_on(0);
    EXPECT_EQ(hw.ram[0x002], 0x00);
    hw_set_ram_init(RAM_INIT_ONES);
    hw_power_on(0);
    EXPECT_EQ(hw.ram[0x7FF], 0xFF);
    hw_set_ram_init(RAM_INIT_PATTERN);
}

TEST(PowerOn, ClearsTheRunState) {
    power_on(0, 0);
    // These values are deliberately not the power-on ones, so the checks below fail for a field
    // that the second power-on leaves alone.
    cyc_trace_hash = 5;
    cyc_trace_cycle = 5;
    hw_frame_done = 1;
    hw_zapper_port(1);
    hw_zapper_aim(10, 10, true);
    ASSERT_TRUE(hw_set_extra_scanlines(0));
    hw_power_on(1);
    EXPECT_EQ(cyc_trace_hash, 0u);
    EXPECT_EQ(cyc_trace_cycle, 0u);
    EXPECT_EQ(hw_frame_done, 0);
    EXPECT_EQ(zapper.port, 0);
    EXPECT_EQ(zapper.aim_x, -1);
    EXPECT_EQ(zapper.aim_y, -1);
    EXPECT_EQ(hw.cycles, 0u);
}

TEST(PowerOn, FirstFrameRunsTheReset) {
    power_on(0, 0);
    fake.frame_dots = 1000;
    EXPECT_EQ(cpu.reset_on_run, 1);
    run_frame();
    EXPECT_EQ(fake.reset_sequences, 1);
    // The image is all NOPs here. A frame of 1000 dots is about 333 cycles, or some 163 NOPs after
    // the reset, so pc is still far from wrapping past $FFFF.
    EXPECT_EQ(cpu.pc >= 0x8000, true);
    run_frame();
    EXPECT_EQ(fake.reset_sequences, 1);
}

// Power-on writes whole records, padding included: the same seed gives the
// same bytes whatever was in memory before.
TEST(PowerOn, RecordsAndTextRepeatRunToRun) {
    struct Snapshot {
        HwState hw;
        ExtraScanlineState extra;
        ZapperState zapper;
        std::string dump, memory;
        uint64_t state_hash, memory_hash;
    } runs[2];
    for (int run = 0; run < 2; run++) {
        // 0xA5 and 0x5A differ in every bit, so a byte that power-on fails to write shows up as a
        // difference between the two runs.
        memset(&hw, run ? 0xA5 : 0x5A, sizeof hw);
        memset(&extra_scanlines, run ? 0xA5 : 0x5A, sizeof extra_scanlines);
        memset(&zapper, run ? 0xA5 : 0x5A, sizeof zapper);
        power_on(0, 2);
        fake.frame_dots = 500;
        run_frame();
        run_frame();
        // Copied with memcpy because plain struct assignment need not carry padding bytes, and the
        // comparison below covers them.
        memcpy(&runs[run].hw, &hw, sizeof hw);
        memcpy(&runs[run].extra, &extra_scanlines, sizeof extra_scanlines);
        memcpy(&runs[run].zapper, &zapper, sizeof zapper);
        runs[run].dump = capture(hw_dump_state);
        runs[run].memory = capture(hw_dump_memory);
        runs[run].state_hash = hw_state_hash();
        runs[run].memory_hash = hw_memory_hash();
    }
    EXPECT_EQ(memcmp(&runs[0].hw, &runs[1].hw, sizeof(HwState)), 0);
    EXPECT_EQ(memcmp(&runs[0].extra, &runs[1].extra, sizeof(ExtraScanlineState)), 0);
    EXPECT_EQ(memcmp(&runs[0].zapper, &runs[1].zapper, sizeof(ZapperState)), 0);
    EXPECT_EQ(runs[0].dump, runs[1].dump);
    EXPECT_EQ(runs[0].memory, runs[1].memory);
    EXPECT_EQ(runs[0].state_hash, runs[1].state_hash);
    EXPECT_EQ(runs[0].memory_hash, runs[1].memory_hash);
}

TEST(StateDump, LinesInOrder) {
    power_on(0, 1);
    // Set by hand to show the formats: the cycle count in decimal, the address as four hex digits.
    // Seed 1 accounts for align 01.
    hw.cycles = 1234;
    hw.cpu_addr = 0xC123;
    EXPECT_EQ(capture(hw_dump_state),
              "hw.tick 01\nhw.align 01\nhw.cycles 1234\nhw.cpu_addr C123\nhw.cpu_reading 00\n"
              "hw.data_bus 00\nhw.internal_bus 00\nhw.data_driven 00\nhw.irq_line 00\n"
              "cart.mapper 0\nextra.scanlines 0\nextra.line 0\nextra.active 0\nppu.dots 0\n"
              "apu.fake 1\n");
    power_on(1, 3);
    const std::string pal = capture(hw_dump_state);
    // The two region lines appear on PAL only, between the IRQ line and the board's lines; the
    // NTSC text above has none.
    EXPECT_NE(pal.find("hw.irq_line 00\nregion.pal 1\nregion.phase 3\ncart.mapper"),
              std::string::npos);
}

TEST(StateHash, FoldsTheSelectedParts) {
    power_on(0, 0);
    const uint64_t plain = hw_state_hash();
    // Six fields folded with base 131, each of them 0 after this power-on. Their order cannot show
    // in the result, as the sum is 0 either way.
    const uint64_t v = ((((0ull * 131 + 0) * 131 + 0) * 131 + 0) * 131 + 0) * 131 + 0;
    // The shift binds tighter than the or, so this is 1 << 32.
    const uint64_t seed = (uint64_t)(0 << 8 | 1) << 32; // align 0, tick 1, dot 0, line 0
    uint64_t expected = hash_combine(seed, v);
    expected = hash_combine(expected, 0);    // the fake board's hash
    expected = hash_combine(expected, 0);    // the fake picture processor's
    expected = hash_combine(expected, 0xA9); // the fake sound processor's
    EXPECT_EQ(plain, expected);

    // The Zapper enters the hash only while it is plugged in: going back to port 0 restores the
    // first value.
    hw_zapper_port(2);
    EXPECT_NE(hw_state_hash(), plain);
    hw_zapper_port(0);
    EXPECT_EQ(hw_state_hash(), plain);
    extra_scanlines.count = 3;
    EXPECT_NE(hw_state_hash(), plain);
}

// Wraps modulo 2^64 by design of the type. Bytes 1 and 2 give 1 * 131 + 2 = 133. The mask applies
// to each byte before it is added.
uint64_t poly(const uint8_t *bytes, size_t count, uint8_t mask = 0xFF) {
    uint64_t h = 0;
    for (size_t i = 0; i < count; i++) h = h * 131 + (bytes[i] & mask);
    return h;
}

TEST(MemoryHash, FoldsEachMemoryInOrder) {
    power_on(0, 0);
    hw.cycles = 99;
    hw.ram[5] = 7;
    ppu_oam()[3] = 0xFF; // hashed as six bits
    ppu_palette_ram()[1] = 0x41;
    ppu_frame()[100] = 0x1AB;
    // Sprites and palette are hashed as one run of 256 + 32 bytes, not as two separate folds.
    uint8_t sprites[288];
    memcpy(sprites, ppu_oam(), 256);
    memcpy(sprites + 256, ppu_palette_ram(), 32);
    uint64_t frame_hash = 0;
    // The frame is folded by whole 16-bit pixels: 0x1AB does not fit in a byte, so folding bytes
    // would give another result.
    for (int i = 0; i < 256 * 240; i++) frame_hash = frame_hash * 131 + ppu_frame()[i];

    // No CHR RAM and no work RAM: RAM, nametables and sprites, then the frame.
    cart.chr_ram_size = 0;
    uint64_t h = hash_combine(99, poly(hw.ram, 2048));
    h = hash_combine(h, poly(ppu_ciram(), 2048));
    h = hash_combine(h, poly(sprites, 288, 0x3F));
    EXPECT_EQ(memory_hash(), hash_combine(h, frame_hash));

    // CHR RAM and work RAM come after the sprites; four-screen doubles CIRAM.
    cart.chr_ram_size = 8192;
    cart.wram_present = 1;
    cart.wram_size = 8192;
    // Four-screen raises the nametable part from 2048 to 4096 bytes, as the second fold of CIRAM
    // below expects.
    cart.header.four_screen = 1;
    cart.cart_ram[17] = 3;
    h = hash_combine(99, poly(hw.ram, 2048));
    h = hash_combine(h, poly(ppu_ciram(), 4096));
    h = hash_combine(h, poly(sprites, 288, 0x3F));
    h = hash_combine(h, poly(cart.chr, 8192));
    h = hash_combine(h, poly(cart.cart_ram, 8192));
    EXPECT_EQ(memory_hash(), hash_combine(h, frame_hash));

    // The machine's hash adds the boards' extra memories byte by byte.
    const uint64_t base = memory_hash();
    cart.mapper = 19;
    cart.exram[0] = 1;
    h = base;
    // Mapper 19 contributes 128 bytes, each passed through hash_combine on its own, unlike the
    // base-131 folds above.
    for (int i = 0; i < 128; i++) h = hash_combine(h, cart.exram[i]);
    EXPECT_EQ(hw_memory_hash(), h);
    // With mapper 0 the extra RAM drops out of the hash though exram[0] is still 1. The EEPROM
    // then adds its two bytes, 0 and 9.
    cart.mapper = 0;
    cart.eeprom_a.size = 2;
    cart.eeprom_a.data[1] = 9;
    EXPECT_EQ(hw_memory_hash(), hash_combine(hash_combine(base, 0), 9));
}

TEST(MemoryDump, TextForm) {
    power_on(0, 0);
    hw.cycles = 42;
    ppu_palette_ram()[0] = 0xFF; // written as six bits
    // Written explicitly because the fake's palette, sprite and frame arrays are not cleared by
    // fake_reset, and an earlier test may have left 0x41 here.
    ppu_palette_ram()[1] = 0x00;
    ppu_frame()[0] = 0x1AB;
    cart.chr_ram_size = 0;
    cart.mapper = 5;
    cart.exram[1] = 0xCD;
    const std::string text = capture(hw_dump_memory);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the text.
    EXPECT_EQ(text.rfind("cycles 42\nram 0000: F0 F0 0F 0F", 0), 0u);
    EXPECT_NE(text.find("\nram 07E0:"), std::string::npos);
    // RAM stops at 2048 bytes: the row at 07E0 is there and one at 0800 is not.
    EXPECT_EQ(text.find("\nram 0800:"), std::string::npos);
    EXPECT_NE(text.find("\nciram 07E0:"), std::string::npos);
    EXPECT_NE(text.find("\noam 00E0:"), std::string::npos);
    EXPECT_NE(text.find("\npalette 0000: 3F 00"), std::string::npos);
    EXPECT_EQ(text.find("chr_ram"), std::string::npos);
    EXPECT_EQ(text.find("wram"), std::string::npos);
    EXPECT_NE(text.find("\nframe   0: 1AB 000"), std::string::npos);
    EXPECT_NE(text.find("\nframe 239:"), std::string::npos);
    EXPECT_NE(text.find("\nexram 00 CD 00"), std::string::npos);
    size_t exram_lines = 0;
    // The newline in the pattern ties each match to the start of a line, and searching on from at
    // + 1 keeps the same match from being counted twice.
    for (size_t at = text.find("\nexram"); at != std::string::npos;
         at = text.find("\nexram", at + 1))
        exram_lines++;
    EXPECT_EQ(exram_lines, 32u);
    EXPECT_EQ(text.back(), '\n');
}

TEST(Facade, Setters) {
    power_on(0, 0);
    cart.mapper = 2;
    // Mapper 2 accepts only 0 of the two counts tried, while mapper 4 takes up to 262 and refuses
    // 263.
    EXPECT_FALSE(hw_set_extra_scanlines(10));
    EXPECT_TRUE(hw_set_extra_scanlines(0));
    cart.mapper = 4;
    EXPECT_FALSE(hw_set_extra_scanlines(263));
    EXPECT_TRUE(hw_set_extra_scanlines(262));
    EXPECT_EQ(extra_scanlines.count, 262);

    EXPECT_FALSE(hw_set_region(2));
    cart.is_disk_system = 1;
    EXPECT_FALSE(hw_set_region(1));
    // A refused region leaves the earlier choice in place.
    EXPECT_EQ(hw_selected_region(), 0);
    EXPECT_TRUE(hw_set_region(0));
    cart.is_disk_system = 0;

    EXPECT_FALSE(hw_set_audio_stage(3));
    EXPECT_TRUE(hw_set_audio_stage(2));
    EXPECT_STREQ(hw_audio_stage_name(1), "nes");
    EXPECT_STREQ(hw_audio_stage_name(2), "famicom");
    EXPECT_STREQ(hw_audio_stage_name(0), "default");
    EXPECT_DOUBLE_EQ(hw_cpu_clock(), 1789772.6666666667);
    // One second divided by 60.0988 frames.
    EXPECT_DOUBLE_EQ(hw_frame_period(), 0.016639267339780495);
    EXPECT_STREQ(hw_tool_name(), "velmorant");
}

TEST(Facade, SaveRegions) {
    power_on(0, 0);
    EXPECT_EQ(hw_save_region_size(0), 16u);
    EXPECT_EQ(hw_save_region_size(1), 0u);
    EXPECT_EQ(hw_save_region_size(2), 0u);
    uint8_t in[16], out[16];
    // Sixteen distinct values, so the round trip fails if the 10-byte and 6-byte spans are swapped
    // or one is skipped.
    for (int i = 0; i < 16; i++) in[i] = (uint8_t)(i + 1);
    EXPECT_TRUE(hw_save_region_put(0, in, 16));
    memset(out, 0xEE, sizeof out);
    EXPECT_FALSE(hw_save_region_get(0, out, 15)); // one byte short: nothing copied
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_TRUE(hw_save_region_get(0, out, 16));
    EXPECT_EQ(memcmp(in, out, 16), 0);
    // A null buffer is refused for a region with bytes in it but accepted for an empty one with
    // length 0.
    EXPECT_FALSE(hw_save_region_get(0, nullptr, 16));
    EXPECT_TRUE(hw_save_region_get(1, nullptr, 0));
}

TEST(Facade, PeekAndIdentity) {
    power_on(0, 0);
    uint8_t byte = 0;
    // RAM repeats every 2 KB: $1802 is offset 2, which the power-on pattern fills with 0F.
    EXPECT_TRUE(hw_peek(0x1802, &byte));
    EXPECT_EQ(byte, 0x0F);
    EXPECT_TRUE(hw_peek(0xFFFD, &byte));
    EXPECT_EQ(byte, 0x80);
    EXPECT_FALSE(hw_peek(0x2002, &byte));
    EXPECT_FALSE(hw_peek(0x6000, &byte)); // no work RAM
    cart.wram_present = 1;
    cart.wram_size = 0x2000;
    // The offset moves the window: $6005 reads 0x0005 + 0x1000 = 0x1005, while $7004 reads 0x1004
    // + 0x1000 = 0x2004, which the 0x2000 size brings back to 0x0004.
    cart.wram_offset = 0x1000;
    cart.cart_ram[0x1005] = 0x6E;
    cart.cart_ram[0x0004] = 0x6F;
    EXPECT_TRUE(hw_peek(0x6005, &byte));
    EXPECT_EQ(byte, 0x6E);
    EXPECT_TRUE(hw_peek(0x7004, &byte)); // wraps within the work RAM
    EXPECT_EQ(byte, 0x6F);
    cart.prg_map[0] = PRG_MAP_UNMAPPED;
    EXPECT_FALSE(hw_peek(0x8000, &byte));

    const uint32_t size = cart.prg_size;
    // With no PRG bytes to fold, the id is just its starting value. The size is put back so that
    // the second check covers the real image.
    cart.prg_size = 0;
    EXPECT_EQ(cart_prg_id(), 0x811C9DC5u);
    cart.prg_size = size;
    EXPECT_NE(cart_prg_id(), 0x811C9DC5u);
}

TEST(Zapper, AimPortAndStatus) {
    power_on(0, 0);
    EXPECT_FALSE(hw_zapper_port(3));
    EXPECT_TRUE(hw_zapper_port(2));
    EXPECT_TRUE(hw_zapper_aim(255, 239, true));
    ZapperStatus status;
    hw_zapper_status(&status);
    EXPECT_EQ(status.port, 2);
    EXPECT_EQ(status.x, 255);
    EXPECT_EQ(status.y, 239);
    EXPECT_EQ(status.trigger, 1);
    EXPECT_EQ(status.light_seen, 0);
    // Outside the picture, on either side, is off screen: (-1, -1).
    const int off[][2] = {{256, 10}, {10, 240}, {-5, 10}, {10, -1}, {-1, -1}};
    for (const auto &p : off) {
        // Aiming inside the picture first means that the -1 values come from this call and not
        // from the previous pass.
        hw_zapper_aim(100, 100, false);
        EXPECT_FALSE(hw_zapper_aim(p[0], p[1], false));
        EXPECT_EQ(zapper.aim_x, -1);
        EXPECT_EQ(zapper.aim_y, -1);
    }
}

TEST(Zapper, LightSensor) {
    power_on(0, 0);
    hw_zapper_port(1);
    hw_zapper_aim(100, 50, false);
    zapper.dot_counter = 1000;
    // (104, 46) is four pixels from the aim on both axes, the furthest that still counts. The hit
    // holds for 6820 dots, which is 20 lines of 341.
    zapper_light_sample(104, 46, 0x3F); // grey level 252: bright, at the corner of the window
    EXPECT_EQ(zapper.light_until, 1000u + 6820u);
    // Cleared before each new case, so a value left by an earlier hit cannot pass for a result.
    zapper.light_until = 0;
    zapper_light_sample(105, 50, 0x3F); // five pixels away
    zapper_light_sample(100, 50, 0x0F); // grey 60: too dark
    EXPECT_EQ(zapper.light_until, 0u);
    // 0x216 & 0x1FF is 0x16, and 22 * 4 = 88. Together with the grey 60 case this puts the
    // brightness limit between the two.
    zapper_light_sample(100, 50, 0x216); // only the low nine bits choose the colour: grey 88
    EXPECT_EQ(zapper.light_until, 1000u + 6820u);
    zapper.light_until = 0;
    hw_zapper_aim(-3, 50, false); // off screen sees nothing
    zapper_light_sample(0, 50, 0x3F);
    EXPECT_EQ(zapper.light_until, 0u);
}

} // namespace
