// MMC5 on bank-tagged images: PRG windows and the RAM pages of each work-RAM
// layout, CHR sets, nametable mapping and fill, ExRAM modes, the split, the
// scanline detector driven by the picture processor's fetch pattern, the
// timer, the multiplier, PCM and the pulse levels.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "console/boards/board.h"
#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

extern uint8_t fake_ciram[4096];

using namespace carttest;

namespace {

Mmc5Regs &m5() { return cart.regs.mmc5; }

// A board-5 image with NES 2.0 RAM sizes (0x_n: 64 << n bytes; 0 none).
std::vector<uint8_t> mmc5_image(uint8_t ram_byte = 0x07, uint32_t chr_kb = 256) {
    std::vector<uint8_t> image = ines_image(5, 256, chr_kb);
    make_nes2(image, 0);
    image[10] = ram_byte;
    return image;
}

// Each 8 KB window of $8000-$FFFF: "R<n>" ROM bank n, "W<n>" the 8 KB RAM
// page at cartridge RAM offset n x 8 KB, "-" open bus.
std::vector<std::string> windows() {
    std::vector<std::string> out;
    for (unsigned slot = 0; slot < 4; slot++) {
        const uint32_t entry = cart.prg_map[slot * 2];
        if (entry & PRG_MAP_UNMAPPED)
            out.push_back("-");
        else if (entry & PRG_MAP_RAM)
            out.push_back("W" + std::to_string((entry & 0x1FFFF) / 8192));
        else
            out.push_back("R" + std::to_string(prg_kb_at((uint16_t)(0x8000 + slot * 0x2000)) / 8));
    }
    return out;
}

TEST(Mmc5Prg, ModesWithRamOrRomPerWindow) {
    struct Case {
        uint8_t mode;
        uint8_t r5114, r5115, r5116, r5117;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {0, 0x00, 0x00, 0x00, 0x87, {"R4", "R5", "R6", "R7"}},   // $5117 & 0x7C, 32 KB
        {0, 0x00, 0x00, 0x00, 0x0B, {"R8", "R9", "R10", "R11"}}, // always ROM
        {1, 0x00, 0x8B, 0x00, 0x95, {"R10", "R11", "R20", "R21"}},
        {1, 0x00, 0x03, 0x00, 0x95, {"W2", "W3", "R20", "R21"}}, // RAM in the 16 KB window
        {2, 0x00, 0x05, 0x01, 0x13, {"W4", "W5", "W1", "R19"}},
        {2, 0x00, 0x86, 0x99, 0x13, {"R6", "R7", "R25", "R19"}},
        {3, 0x03, 0x82, 0x00, 0x01, {"W3", "R2", "W0", "R1"}},   // $5117 is ROM even with bit 7 clear
        {3, 0x80, 0x81, 0x82, 0xFF, {"R0", "R1", "R2", "R31"}},  // the power-on values
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " $5115 " + std::to_string(c.r5115));
        load(mmc5_image(0x0A)); // 64 KB of work RAM
        cpu_writes({{0x5100, c.mode}, {0x5114, c.r5114}, {0x5115, c.r5115}, {0x5116, c.r5116},
                    {0x5117, c.r5117}});
        EXPECT_EQ(windows(), c.expect);
    }
    load(mmc5_image(0x0A));
    EXPECT_EQ(windows(), (std::vector<std::string>{"R0", "R1", "R2", "R31"}));
}

// The cartridge-RAM page of a RAM value ($5113-$5116) for each work-RAM layout.
TEST(Mmc5Prg, RamPagePerWorkRamLayout) {
    struct Case {
        const char *layout;
        uint8_t ram_byte; // NES 2.0 byte 10: battery size high nibble, volatile low
        int pages[8];     // the 8 KB page of values 0-7; -1 open bus
    };
    const Case cases[] = {
        {"none", 0x00, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"8 KB", 0x07, {0, 0, 0, 0, -1, -1, -1, -1}},
        {"16 KB", 0x08, {0, 0, 0, 0, 1, 1, 1, 1}},
        {"32 KB", 0x09, {0, 1, 2, 3, -1, -1, -1, -1}},
        {"64 KB", 0x0A, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"8 KB battery + 8 KB", 0x77, {1, 1, 1, 1, 0, 0, 0, 0}},
        {"32 KB battery + 8 KB", 0x97, {1, 2, 3, 4, 0, 0, 0, 0}},
        {"8 KB battery + 32 KB", 0x79, {4, 4, 4, 4, 0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        load(mmc5_image(c.ram_byte));
        for (uint8_t v = 0; v < 8; v++) {
            const int32_t offset = mmc5_ram_page(v);
            EXPECT_EQ(offset < 0 ? -1 : offset / 8192, c.pages[v]) << "value " << (int)v;
            EXPECT_EQ(mmc5_ram_page((uint8_t)(v | 0x08)), offset) << "bit 3 selects nothing here";
        }
    }
}

TEST(Mmc5Prg, WorkRamWindowAndWriteProtect) {
    load(mmc5_image(0x09)); // 32 KB
    uint8_t byte = 0;
    cpu_writes({{0x5113, 0x02}, {0x6005, 0x11}}); // protected at power-on ($5102 1, $5103 2)
    ASSERT_TRUE(mapper_cpu_read(0x6005, &byte));
    EXPECT_EQ(byte, 0);
    cpu_writes({{0x5102, 0x02}, {0x5103, 0x01}, {0x6005, 0x11}});
    ASSERT_TRUE(mapper_cpu_read(0x6005, &byte));
    EXPECT_EQ(byte, 0x11);
    EXPECT_EQ(cart.cart_ram[2 * 8192 + 5], 0x11);
    // The same page through a $8000 window, written there too.
    cpu_writes({{0x5100, 3}, {0x5114, 0x02}, {0x9006, 0x22}});
    EXPECT_EQ(cart.cart_ram[2 * 8192 + 0x1006], 0x22);
    cpu_writes({{0x5114, 0x82}, {0x8006, 0x33}}); // ROM: the write goes nowhere
    EXPECT_EQ(cart.cart_ram[2 * 8192 + 6], 0);
    // The machine's side-effect-free peek sees the page $5113 selects too.
    cpu_write(0x5113, 0x00);
    cart.cart_ram[5] = 0x44;
    ASSERT_TRUE(cart_wram_peek(0x6005, &byte));
    EXPECT_EQ(byte, 0x44);
    cpu_write(0x5113, 0x02);
    ASSERT_TRUE(cart_wram_peek(0x6005, &byte));
    EXPECT_EQ(byte, 0x11);
    cpu_write(0x5113, 0x04); // chip select 1 of a 32 KB layout: open bus
    EXPECT_FALSE(mapper_cpu_read(0x6005, &byte));
    EXPECT_FALSE(cart_wram_peek(0x6005, &byte));
}

// ---- CHR ------------------------------------------------------------------------------

// The 1 KB CHR page that pattern address page p (0-7) reads now.
std::vector<int> chr_now() {
    std::vector<int> pages;
    for (unsigned p = 0; p < 8; p++) pages.push_back((int)(mmc5_chr_address((uint16_t)(p * 0x400)) / 1024));
    return pages;
}

void write_chr_registers(const uint8_t values[12]) {
    for (int i = 0; i < 12; i++) cpu_write((uint16_t)(0x5120 + i), values[i]);
}

TEST(Mmc5Chr, ModesAndSets) {
    const uint8_t values[12] = {10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23};
    struct Case {
        uint8_t mode;
        std::vector<int> set_a, set_b;
    };
    const Case cases[] = {
        {0, {136, 137, 138, 139, 140, 141, 142, 143}, {184, 185, 186, 187, 188, 189, 190, 191}},
        {1, {52, 53, 54, 55, 68, 69, 70, 71}, {92, 93, 94, 95, 92, 93, 94, 95}},
        {2, {22, 23, 26, 27, 30, 31, 34, 35}, {42, 43, 46, 47, 42, 43, 46, 47}},
        {3, {10, 11, 12, 13, 14, 15, 16, 17}, {20, 21, 22, 23, 20, 21, 22, 23}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("CHR mode " + std::to_string(c.mode));
        load(mmc5_image());
        cpu_write(0x5101, c.mode);
        write_chr_registers(values);
        EXPECT_EQ(chr_now(), c.set_a); // 8 x 8 sprites: set A whatever was written last
        cpu_write(0x2000, 0x20);       // 8 x 16: outside the frame the set written last
        EXPECT_EQ(chr_now(), c.set_b);
        cpu_write(0x5120, values[0]);
        EXPECT_EQ(chr_now(), c.set_a);
    }
    // $5130 gives the upper bits, placed by the CHR mode at write time.
    load(mmc5_image(0x07, 1024));
    cpu_writes({{0x5101, 3}, {0x5130, 2}, {0x5120, 5}});
    EXPECT_EQ(chr_now()[0], 0x205);
}

// ---- the fetch pattern -------------------------------------------------------------------

uint8_t nt_fetch(uint16_t address) {
    uint8_t byte = 0;
    EXPECT_TRUE(mapper_nt_read(address, 1, &byte, address));
    mapper_fetch_commit(0);
    return byte;
}

uint32_t pattern_fetch(uint16_t address) {
    const uint32_t page = mmc5_chr_address(address) / 1024; // before the read moves the detector
    mapper_chr_read(address, address);
    mapper_fetch_commit(0);
    return page;
}

// What one rendered line's background fetches returned.
struct LineSeen {
    std::vector<uint8_t> tiles, attributes; // the 34 tiles in fetch order
    std::vector<uint32_t> bg_pages, sprite_pages;
};

// The fetches of visible line `row` as the picture processor makes them:
// tiles 2-33 (nametable, attribute, two pattern planes), eight sprites (two
// nametable fetches and two pattern planes each), the next line's tiles 0
// and 1, and two dummy nametable fetches of the next line's tile 2. The
// pre-render line is row -1 and makes only the last two parts.
LineSeen line_fetches(int row) {
    LineSeen seen;
    auto tile = [&](int r, int t) {
        const uint16_t base = (uint16_t)(t < 32 ? 0x2000 : 0x2400);
        const int col = t & 31;
        seen.tiles.push_back(nt_fetch((uint16_t)(base + r * 32 + col)));
        seen.attributes.push_back(nt_fetch((uint16_t)(base + 0x3C0 + (r / 4) * 8 + col / 4)));
        seen.bg_pages.push_back(pattern_fetch(0x0000));
        pattern_fetch(0x0008);
    };
    if (row >= 0) {
        for (int t = 2; t < 34; t++) tile(row, t);
        for (int s = 0; s < 8; s++) {
            nt_fetch((uint16_t)(0x2000 + (row + 1) * 32));
            nt_fetch((uint16_t)(0x2000 + (row + 1) * 32));
            seen.sprite_pages.push_back(pattern_fetch(0x1000));
            pattern_fetch(0x1008);
        }
    }
    tile(row + 1, 0);
    tile(row + 1, 1);
    nt_fetch((uint16_t)(0x2000 + (row + 1) * 32 + 2));
    nt_fetch((uint16_t)(0x2000 + (row + 1) * 32 + 2));
    return seen;
}

void render_on() {
    cpu_write(0x2001, 0x18);
}

TEST(Mmc5Detector, LinesFromThreeFetchesAndTheIrqCompare) {
    load(mmc5_image());
    cpu_writes({{0x5203, 3}, {0x5204, 0x80}});
    render_on();
    line_fetches(-1);
    EXPECT_EQ(m5().in_frame, 0); // the third fetch of one address comes with line 0
    line_fetches(0);
    EXPECT_EQ(m5().in_frame, 1);
    EXPECT_EQ(m5().line, 0);
    line_fetches(1);
    EXPECT_EQ(m5().line, 1); // line 1 began with line 0's last fetches and its first
    EXPECT_FALSE(mapper_irq_line());
    line_fetches(2);
    EXPECT_FALSE(mapper_irq_line());
    nt_fetch(0x2000 + 3 * 32 + 2); // line 3's first fetch, then its second: the new line
    EXPECT_FALSE(mapper_irq_line());
    nt_fetch(0x23C0);
    EXPECT_EQ(m5().line, 3);
    EXPECT_TRUE(mapper_irq_line());

    // $5204 clears the pending flag but not in-frame.
    uint8_t byte = 0;
    ASSERT_TRUE(mapper_cpu_read(0x5204, &byte));
    EXPECT_EQ(byte, 0xC0);
    ASSERT_TRUE(mapper_cpu_read(0x5204, &byte));
    EXPECT_EQ(byte, 0x40);
    EXPECT_FALSE(mapper_irq_line());
}

TEST(Mmc5Detector, ThreeIdleCyclesEndTheFrame) {
    load(mmc5_image());
    render_on();
    line_fetches(-1);
    line_fetches(0);
    ASSERT_EQ(m5().in_frame, 1);
    // Rendering turned off mid-frame: the reads stop.
    cpu_write(0x2001, 0x00);
    EXPECT_EQ(m5().fetch_mode, 0);
    for (int cycle = 1; cycle <= 3; cycle++) {
        EXPECT_EQ(m5().in_frame, 1) << "before idle cycle " << cycle;
        cpu_cycles(1);
    }
    EXPECT_EQ(m5().in_frame, 0);
    // A read in each cycle keeps the frame.
    render_on();
    line_fetches(-1);
    line_fetches(0);
    for (int cycle = 0; cycle < 10; cycle++) {
        mapper_read_strobe(1);
        cpu_cycles(1);
    }
    EXPECT_EQ(m5().in_frame, 1);
    // A read of the NMI vector starts the detector over.
    mapper_prg_read_observe(0xFFFA, 0);
    EXPECT_EQ(m5().in_frame, 0);
}

TEST(Mmc5Chr, EightBySixteenSpritesTakeSetAAndTheBackgroundSetB) {
    load(mmc5_image());
    const uint8_t values[12] = {10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23};
    cpu_write(0x5101, 3);
    write_chr_registers(values);
    cpu_write(0x5120, 10); // set A written last
    cpu_write(0x2000, 0x20);
    render_on();
    line_fetches(-1);
    const LineSeen seen = line_fetches(0);
    for (uint32_t page : seen.bg_pages) EXPECT_EQ(page, 20u); // $5128 for pattern page 0
    for (uint32_t page : seen.sprite_pages) EXPECT_EQ(page, 14u); // $5124 for page 4
}

// ---- nametables, ExRAM and the split -------------------------------------------------------

TEST(Mmc5Nametables, MappingFillAndExram) {
    load(mmc5_image());
    memset(fake_ciram, 0, sizeof fake_ciram);
    fake_ciram[0x005] = 0x0A;
    fake_ciram[0x405] = 0x1A;
    cpu_writes({{0x5104, 0x00}, {0x5106, 0x77}, {0x5107, 0x02}});
    cart.exram[5] = 0xE5;
    cart.exram[0x3C5] = 0xE6;
    cpu_write(0x5105, 0xE4); // nametables 0-3: CIRAM 0, CIRAM 1, ExRAM, fill
    EXPECT_EQ(nt_fetch(0x2005), 0x0A);
    EXPECT_EQ(nt_fetch(0x2405), 0x1A);
    EXPECT_EQ(nt_fetch(0x2805), 0xE5);
    EXPECT_EQ(nt_fetch(0x2BC5), 0xE6);
    EXPECT_EQ(nt_fetch(0x2C05), 0x77);
    EXPECT_EQ(nt_fetch(0x2FC5), 0xAA); // the fill attribute in all four quadrants
    cpu_write(0x5104, 0x02);            // ExRAM as CPU RAM: the nametable reads 0
    EXPECT_EQ(nt_fetch(0x2805), 0x00);

    // Writes: CIRAM, ExRAM in modes 0 and 1, none for the fill.
    cpu_write(0x5104, 0x01);
    EXPECT_TRUE(mapper_nt_write(0x2406, 0x31));
    EXPECT_TRUE(mapper_nt_write(0x2806, 0x32));
    EXPECT_TRUE(mapper_nt_write(0x2C06, 0x33));
    EXPECT_EQ(fake_ciram[0x406], 0x31);
    EXPECT_EQ(cart.exram[6], 0x32);
    EXPECT_EQ(nt_fetch(0x2C06), 0x77);
}

TEST(Mmc5Exram, CpuAccessByMode) {
    struct Case {
        uint8_t mode;
        bool readable;
        uint8_t stored; // after writing 0x5A outside the frame
    };
    const Case cases[] = {{0, false, 0x00}, {1, false, 0x00}, {2, true, 0x5A}, {3, true, 0x99}};
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        load(mmc5_image());
        cart.exram[0x10] = 0x99;
        cpu_writes({{0x5104, c.mode}, {0x5C10, 0x5A}});
        EXPECT_EQ(cart.exram[0x10], c.stored);
        uint8_t byte = 0;
        EXPECT_EQ(mapper_cpu_read(0x5C10, &byte), c.readable);
        if (c.readable) {
            EXPECT_EQ(byte, c.stored);
        }
    }
    // In the frame, mode 1 stores what is written.
    load(mmc5_image());
    cpu_write(0x5104, 1);
    render_on();
    line_fetches(-1);
    line_fetches(0);
    cpu_write(0x5C10, 0x5A);
    EXPECT_EQ(cart.exram[0x10], 0x5A);
}

TEST(Mmc5Exram, ExtendedAttributesAndBanks) {
    load(mmc5_image(0x07, 1024));
    cpu_writes({{0x5104, 0x01}, {0x5130, 0x01}});
    // Row 0, tile 2: palette 2, 4 KB bank 5.
    cart.exram[2] = 0x85;
    render_on();
    line_fetches(-1);
    uint8_t byte = 0;
    mapper_nt_read(0x2002, 1, &byte, 0x2002); // line 0, tile 2
    mapper_fetch_commit(0);
    mapper_nt_read(0x23C0, 1, &byte, 0x23C0);
    mapper_fetch_commit(0);
    EXPECT_EQ(byte, 0xAA);
    // The tile's pattern comes from 4 KB bank 5 of the 256 KB $5130 selects.
    EXPECT_EQ(mmc5_chr_address(0x0410) / 1024, 0x100u + 5 * 4 + 1);
}

TEST(Mmc5Split, LeftSideTilesComeFromExram) {
    load(mmc5_image());
    memset(fake_ciram, 0x11, sizeof fake_ciram);
    for (int i = 0; i < 0x3C0; i++) cart.exram[i] = (uint8_t)(0x80 + i / 32); // the split row's number
    memset(cart.exram + 0x3C0, 0xFF, 64); // split palette 3 everywhere
    // Split on the left of column 4, scrolled down 16 lines, from 4 KB bank 3.
    cpu_writes({{0x5104, 0x00}, {0x5200, 0x84}, {0x5201, 16}, {0x5202, 3}});
    render_on();
    line_fetches(-1);
    LineSeen seen = line_fetches(0);
    // Tiles 2..31 then 0, 1 of the next nametable: columns 2 and 3 are split.
    EXPECT_EQ(seen.tiles[0], 0x82);
    EXPECT_EQ(seen.tiles[1], 0x82);
    EXPECT_EQ(seen.tiles[2], 0x11);
    EXPECT_EQ(seen.attributes[0], 0xFF);
    EXPECT_EQ(seen.attributes[2], 0x11);
    EXPECT_EQ(seen.bg_pages[0], 12u); // bank 3's first page
    EXPECT_EQ(seen.bg_pages[2], 0u);
    // Columns 0 and 1 of the next line, fetched at this line's end, use its split line.
    EXPECT_EQ(seen.tiles[32], 0x82);
    for (int row = 1; row < 8; row++) seen = line_fetches(row);
    EXPECT_EQ(seen.tiles[0], 0x82); // line 23 of the split: still row 2
    seen = line_fetches(8);
    EXPECT_EQ(seen.tiles[0], 0x83); // line 24: row 3
    // Right side (bit 6): columns 30 and 31 (tiles 28 and 29 in fetch order).
    cpu_write(0x5200, 0xDE);
    seen = line_fetches(9);
    EXPECT_EQ(seen.tiles[27], 0x11);
    EXPECT_EQ(seen.tiles[28], 0x83); // split line 25: row 3
    EXPECT_EQ(seen.tiles[29], 0x83);
    EXPECT_EQ(seen.tiles[30], 0x11);
}

// ---- timer, multiplier, PCM, pulses ---------------------------------------------------------

TEST(Mmc5Misc, TimerMultiplierAndPcm) {
    load(mmc5_image());
    uint8_t byte = 0;
    cpu_writes({{0x5205, 200}, {0x5206, 77}});
    ASSERT_TRUE(mapper_cpu_read(0x5205, &byte));
    EXPECT_EQ(byte, (200 * 77) & 0xFF);
    ASSERT_TRUE(mapper_cpu_read(0x5206, &byte));
    EXPECT_EQ(byte, (200 * 77) >> 8);

    cpu_writes({{0x520A, 0x00}, {0x5209, 0x05}}); // five cycles from the write
    for (int i = 1; i < 5; i++) {
        cpu_cycles(1);
        EXPECT_FALSE(mapper_irq_line()) << i;
    }
    cpu_cycles(1);
    EXPECT_TRUE(mapper_irq_line());
    ASSERT_TRUE(mapper_cpu_read(0x5209, &byte));
    EXPECT_EQ(byte, 0x80);
    EXPECT_FALSE(mapper_irq_line());
    cpu_cycles(100);
    EXPECT_FALSE(mapper_irq_line()); // it stopped

    // $5011 writes in write mode: a value, or zero for the IRQ.
    cpu_writes({{0x5010, 0x80}, {0x5011, 0x40}});
    EXPECT_EQ(m5().pcm_value, 0x40);
    EXPECT_FALSE(mapper_irq_line());
    cpu_write(0x5011, 0x00);
    EXPECT_EQ(m5().pcm_value, 0x40);
    EXPECT_TRUE(mapper_irq_line());
    ASSERT_TRUE(mapper_cpu_read(0x5010, &byte));
    EXPECT_EQ(byte, 0x81);
    EXPECT_FALSE(mapper_irq_line());
    ASSERT_TRUE(mapper_cpu_read(0x5010, &byte));
    EXPECT_EQ(byte, 0x01);
    // Read mode: $8000-$BFFF reads play.
    cpu_write(0x5010, 0x81);
    cpu_write(0x5011, 0x22); // ignored in read mode
    mapper_prg_read_observe(0x9000, 0x33);
    EXPECT_EQ(m5().pcm_value, 0x33);
    mapper_prg_read_observe(0xC000, 0x44);
    EXPECT_EQ(m5().pcm_value, 0x33);
    mapper_prg_read_observe(0xB000, 0x00);
    EXPECT_TRUE(mapper_irq_line());
}

TEST(Mmc5Sound, Levels) {
    load(mmc5_image());
    const double base = mapper_audio_sample(); // PCM 0xFF at power-on
    EXPECT_NEAR(base, -0xFF * 0.00442, 0xFF * 0.00442 * 0.02);
    cpu_writes({{0x5011, 0x80}});
    EXPECT_NEAR(mapper_audio_sample(), -0x80 * 0.00442, 0x80 * 0.00442 * 0.02);
    cpu_writes({{0x5011, 0x81}});
    const double step = mapper_audio_sample() - (-0x80 * 0.004420049150665695);
    EXPECT_NEAR(step, -0.00442, 0.00442 * 0.02);

    // Pulse 1 at constant volume 15, duty 3: high on 6 of 8 steps.
    cpu_writes({{0x5011, 0x01}, {0x5015, 0x01}, {0x5000, 0xFF}, {0x5002, 0x00}, {0x5003, 0x08}});
    const double pcm = -0.004420049150665695;
    double low = 1, high = -1;
    int on = 0;
    for (int i = 0; i < 16; i++) {
        cpu_cycles(2); // period 0: a step every two cycles
        const double v = mapper_audio_sample() - pcm;
        low = std::min(low, v);
        high = std::max(high, v);
        if (v < -0.01) on++;
    }
    EXPECT_NEAR(high - low, 0.1488, 0.1488 * 0.02);
    EXPECT_EQ(on, 12);
    uint8_t byte = 0;
    ASSERT_TRUE(mapper_cpu_read(0x5015, &byte));
    EXPECT_EQ(byte, 0x01);
    cpu_write(0x5015, 0x00); // disabling clears the length: silent
    EXPECT_NEAR(mapper_audio_sample(), pcm, 1e-12);
}

TEST(Mmc5Sound, LengthAndEnvelopeAt240Hz) {
    load(mmc5_image());
    // Length index 1 (254), envelope period 0 without loop: falls 15 to 0 in 16 clocks.
    cpu_writes({{0x5015, 0x01}, {0x5000, 0x00}, {0x5003, 0x08}});
    EXPECT_EQ(m5().pulse[0].length, 254);
    cpu_cycles(7456);
    EXPECT_EQ(m5().pulse[0].env_level, 0);
    cpu_cycles(1); // the divider's wrap: the first clock starts the envelope
    EXPECT_EQ(m5().pulse[0].env_level, 15);
    EXPECT_EQ(m5().pulse[0].length, 253);
    cpu_cycles(7457 * 15);
    EXPECT_EQ(m5().pulse[0].env_level, 0);
    EXPECT_EQ(m5().pulse[0].length, 238);
}

// A state file's record is taken as it stands: every field of the block at
// its largest must still index inside ExRAM, CIRAM and CHR.
TEST(Mmc5, LoadedFieldsStayInRange) {
    load(mmc5_image());
    memset(&cart.regs.mmc5, 0xFF, sizeof cart.regs.mmc5);
    for (int row = -1; row < 3; row++) line_fetches(row);
    uint8_t byte = 0;
    for (uint16_t a = 0x2000; a < 0x3000; a += 0x35) {
        mapper_nt_read(a, 1, &byte, a);
        mapper_nt_write(a, byte);
    }
    for (uint16_t a = 0; a < 0x2000; a += 0x41) EXPECT_LT(mmc5_chr_address(a), cart.chr_pages * 1024u);
    cpu_cycles(20000);
    const double sample = mapper_audio_sample();
    EXPECT_LE(sample, 0.0);
    EXPECT_GE(sample, -(30 * 0.00992 + 255 * 0.004420049150665695) - 1e-9);
}

TEST(Mmc5, HashCoversTheBlock) {
    load(mmc5_image());
    const uint64_t before = cart_hash(1);
    cpu_write(0x5206, 3); // a multiplicand: in the block only
    EXPECT_NE(cart_hash(1), before);
}

} // namespace
