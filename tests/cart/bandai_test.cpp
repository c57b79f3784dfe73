// The Bandai FCG / LZ93D50 boards on bank-tagged images: register windows,
// banks, the BA-JUMP2 outer bank through the picture processor's A10-A11, the
// cycle counter, and the serial EEPROMs bit-banged through the registers as
// a game drives them.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "console/cart.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "tests/cart/eeprom_master.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

std::vector<uint8_t> bandai_image(uint16_t mapper, int submapper, uint8_t flags6 = 0,
                                  uint32_t prg_kb = 256, uint32_t chr_kb = 256) {
    std::vector<uint8_t> image = ines_image(mapper, prg_kb, chr_kb, flags6);
    if (submapper >= 0) make_nes2(image, (uint8_t)submapper);
    return image;
}

TEST(Bandai, RegisterWindowsAndBanks) {
    struct Case {
        const char *name;
        uint16_t mapper;
        int submapper;
        uint16_t base; // where the registers are written
        bool taken;
    };
    const Case cases[] = {
        {"16: both windows ($6000)", 16, 0, 0x6000, true},
        {"16: both windows ($8000)", 16, 0, 0x8000, true},
        {"16.4: FCG-1/2 at $6000", 16, 4, 0x6000, true},
        {"16.4 ignores $800x", 16, 4, 0x8000, false},
        {"16.5: LZ93D50 at $8000", 16, 5, 0x8000, true},
        {"16.5 ignores $600x", 16, 5, 0x6000, false},
        {"159 at $8000", 159, -1, 0x8000, true},
        {"159 ignores $600x", 159, -1, 0x6000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(bandai_image(c.mapper, c.submapper));
        EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 30, 31}));
        for (int i = 0; i < 8; i++) cpu_write((uint16_t)(c.base + i), (uint8_t)(0x40 + i * 3));
        cpu_write((uint16_t)(c.base + 8), 0x13); // PRG: the low four bits
        cpu_write((uint16_t)(c.base + 9), 0x03); // one-screen upper
        if (c.taken) {
            EXPECT_EQ(prg_banks8(), (std::vector<int>{6, 7, 30, 31}));
            EXPECT_EQ(chr_pages(), (std::vector<int>{0x40, 0x43, 0x46, 0x49, 0x4C, 0x4F, 0x52, 0x55}));
            EXPECT_EQ(cart.mirroring, MIRROR_ONE_HIGH);
        } else {
            EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 30, 31}));
            EXPECT_EQ(chr_pages(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
        }
    }
    // 157 has CHR RAM, linear, whatever the CHR registers say.
    load(bandai_image(157, -1, 0, 256, 0));
    cpu_write(0x8002, 5);
    EXPECT_EQ(chr_pages(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// BA-JUMP2: the outer 256 KB comes from bit 0 of the CHR register that the
// picture processor's A10-A11 select, so PRG follows the PPU's fetches.
TEST(Bandai, BaJump2OuterBankFollowsThePpu) {
    load(bandai_image(153, -1, 0, 512, 0));
    EXPECT_EQ(prg_banks8(), (std::vector<int>{0, 1, 30, 31}));
    EXPECT_TRUE(hw_prg_is_stable(0x8000));
    cpu_writes({{0x8000, 0}, {0x8001, 1}, {0x8002, 0}, {0x8003, 1}, {0x8008, 2}});
    EXPECT_FALSE(hw_prg_is_stable(0x8000));
    struct Step {
        uint16_t ppu_address;
        std::vector<int> prg;
    };
    const Step steps[] = {
        {0x0000, {4, 5, 30, 31}},  {0x0400, {36, 37, 62, 63}}, {0x0BFF, {4, 5, 30, 31}},
        {0x2C00, {36, 37, 62, 63}}, {0x1000, {4, 5, 30, 31}},
    };
    for (const Step &s : steps) {
        mapper_ppu_bus_watch(s.ppu_address);
        EXPECT_EQ(prg_banks8(), s.prg) << std::hex << s.ppu_address;
    }
    cpu_write(0x8001, 0);
    cpu_write(0x8003, 0);
    EXPECT_TRUE(hw_prg_is_stable(0x8000));

    // Work RAM at $6000 follows $800D bit 5; bit 7 clears bit 4 of what it reads.
    uint8_t byte = 0;
    EXPECT_FALSE(mapper_cpu_read(0x6000, &byte));
    cpu_write(0x800D, 0x20);
    cpu_write(0x6010, 0xFF);
    ASSERT_TRUE(mapper_cpu_read(0x6010, &byte));
    EXPECT_EQ(byte, 0xFF);
    cpu_write(0x800D, 0xA0);
    ASSERT_TRUE(mapper_cpu_read(0x6010, &byte));
    EXPECT_EQ(byte, 0xEF);
    cpu_write(0x800D, 0x00);
    cpu_write(0x6010, 0x11); // not writable
    cpu_write(0x800D, 0x20);
    ASSERT_TRUE(mapper_cpu_read(0x6010, &byte));
    EXPECT_EQ(byte, 0xFF);
}

TEST(Bandai, CycleCounterIrq) {
    load(bandai_image(16, 5));
    cpu_writes({{0x800B, 0x03}, {0x800C, 0x00}, {0x800A, 0x01}}); // latch 3, enable
    EXPECT_EQ(cart.regs.irq_counter16, 3);
    cpu_cycles(1); // the cycle after the enable is not counted
    EXPECT_EQ(cart.regs.irq_counter16, 3);
    cpu_cycles(3);
    EXPECT_EQ(cart.regs.irq_counter16, 0);
    EXPECT_FALSE(mapper_irq_line());
    cpu_cycles(1); // the counter was 0: IRQ, and it goes on down past 0xFFFF
    EXPECT_TRUE(mapper_irq_line());
    EXPECT_EQ(cart.regs.irq_counter16, 0xFFFF);
    cpu_write(0x800A, 0x00);
    EXPECT_FALSE(mapper_irq_line());

    // In the $6000 window $xxxB/$xxxC set the counter itself and $xxxA keeps it.
    load(bandai_image(16, 4));
    cpu_writes({{0x600B, 0x34}, {0x600C, 0x12}, {0x600A, 0x01}});
    EXPECT_EQ(cart.regs.irq_counter16, 0x1234);
    EXPECT_EQ(cart.regs.irq_latch16, 0);
}

// ---- the serial EEPROMs ----------------------------------------------------------------

SerialEeprom &chip_of(uint16_t mapper, bool chip_b) {
    return mapper == 157 && chip_b ? cart.eeprom_b : cart.eeprom_a;
}

struct EepromBoard {
    const char *name;
    uint16_t mapper;
    uint8_t flags6;
    bool chip_b;
    uint16_t size;
};
const EepromBoard eeprom_boards[] = {
    {"16 with its 24C02", 16, 0x02, false, 256},
    {"159 with its 24C01", 159, 0x00, false, 128},
    {"157's 24C02", 157, 0x02, false, 256},
    {"157's 24C01", 157, 0x02, true, 128},
};

EepromMaster master_for(const EepromBoard &b) {
    return b.mapper == 157 ? datach_master(b.chip_b) : lz93d50_master();
}

TEST(SerialEeprom, PageWriteWrapsAndLandsAfterTheDelay) {
    for (const EepromBoard &b : eeprom_boards) {
        SCOPED_TRACE(b.name);
        load(bandai_image(b.mapper, -1, b.flags6, 256, b.mapper == 157 ? 0 : 256));
        SerialEeprom &chip = chip_of(b.mapper, b.chip_b);
        ASSERT_EQ(chip.size, b.size);
        EepromMaster m = master_for(b);
        ASSERT_TRUE(m.address(b.size, 0x06, false));
        for (uint8_t v : {0x11, 0x22, 0x33, 0x44}) EXPECT_TRUE(m.send(v));
        m.stop();
        const uint64_t stop = hw.cycles;
        EXPECT_EQ(chip.commit_cycle, stop + 8949);
        EXPECT_EQ(chip.data[6], 0xFF); // not yet in the array

        // During the delay the chip ignores the bus and leaves the line released.
        EXPECT_TRUE(m.line_high());
        m.start();
        EXPECT_FALSE(m.send(0xA0));
        m.stop();
        EXPECT_EQ(chip.state, 0);

        cpu_cycles((uint32_t)(stop + 8948 - hw.cycles));
        EXPECT_EQ(chip.data[6], 0xFF);
        cpu_cycles(1);
        EXPECT_EQ(chip.data[6], 0x11);
        EXPECT_EQ(chip.data[7], 0x22);
        EXPECT_EQ(chip.data[4], 0x33); // the page wraps: 06 07 04 05
        EXPECT_EQ(chip.data[5], 0x44);
        EXPECT_EQ(chip.commit_cycle, 0u);

        ASSERT_TRUE(m.address(b.size, 0x04, true));
        EXPECT_EQ(m.receive(true), 0x33);
        EXPECT_EQ(m.receive(true), 0x44);
        EXPECT_EQ(m.receive(true), 0x11);
        EXPECT_EQ(m.receive(false), 0x22);
        m.stop();
        EXPECT_TRUE(m.line_high());
    }
}

TEST(SerialEeprom, A24c02IgnoresAnotherDeviceAddress) {
    load(bandai_image(16, -1, 0x02));
    EepromMaster m = lz93d50_master();
    m.start();
    EXPECT_FALSE(m.send(0xA2)); // no acknowledge
    EXPECT_TRUE(m.line_high());
    // Silent until the next START: nine more clocks bring nothing.
    for (int i = 0; i < 9; i++) {
        m.set(0, 1);
        m.set(1, 1);
        EXPECT_TRUE(m.line_high());
    }
    EXPECT_EQ(cart.eeprom_a.state, 0);
    EXPECT_TRUE(m.address(256, 0x00, true));
    EXPECT_EQ(m.receive(false), 0xFF);
    m.stop();
}

TEST(SerialEeprom, DatachLinesAndTheBarcodeBit) {
    load(bandai_image(157, -1, 0x02, 256, 0));
    uint8_t byte = 0;
    EXPECT_FALSE(mapper_cpu_read(0x6000, &byte)); // $800D bit 7 clear: open bus
    cpu_write(0x800D, 0x80);
    hw.data_bus = 0xE7;
    ASSERT_TRUE(mapper_cpu_read(0x6000, &byte));
    EXPECT_EQ(byte, 0xF7); // both chips idle: bit 4 high; no swipe: bit 3 low

    // A swipe of modules 1, 0, 1 from cycle 5000, 100 cycles each.
    DatachReader &reader = cart.datach;
    reader.modules[0] = 1;
    reader.modules[1] = 0;
    reader.modules[2] = 1;
    reader.count = 3;
    reader.cycles_per_module = 100;
    reader.start_cycle = 5000;
    struct Read {
        uint64_t cycle;
        uint8_t bit3;
    };
    for (const Read &r : {Read{4999, 0}, Read{5000, 8}, Read{5099, 8}, Read{5100, 0},
                          Read{5250, 8}, Read{5300, 0}, Read{90000, 0}}) {
        hw.cycles = r.cycle;
        hw.data_bus = 0x00;
        ASSERT_TRUE(mapper_cpu_read(0x7FFF, &byte));
        EXPECT_EQ(byte, 0x10 | r.bit3) << r.cycle;
    }
}

TEST(SerialEeprom, LoadedFieldsAreUsedMasked) {
    load(bandai_image(159, -1));
    SerialEeprom &chip = cart.eeprom_a;
    // A state as a damaged file might give: every index out of range.
    chip.state = 5;
    chip.bit_count = 200;
    chip.address = 0xFF;
    chip.page_base = 0xFF;
    chip.pending_mask = 0xFF;
    chip.commit_cycle = hw.cycles + 1;
    chip.last_clock = 1;
    EepromMaster m = lz93d50_master();
    m.set(0, 1);
    m.set(1, 1);
    m.set(0, 1);
    cpu_cycles(20000);
    EXPECT_EQ(chip.commit_cycle, 0u);
    EXPECT_EQ(chip.data[0x7C], chip.pending[0]); // page base 0xFC masked to the 24C01
}

} // namespace
