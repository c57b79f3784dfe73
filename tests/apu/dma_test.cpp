// OAM DMA and DMC DMA: the cycles they steal, their halt and alignment
// cycles, and how a DMC fetch interleaves with a running OAM transfer.
#include <gtest/gtest.h>

#include <sstream>

#include "console/apu.h"
#include "console/apu_state.h"
#include "console/machine.h"
#include "fake_machine.h"

namespace {

// Powers on, fills page 2 with i ^ $5A and sets the phase that the first
// stolen cycle will see.
void setup(int put_at_dma) {
    fake::power_on();
    fake::write(0x4017, 0x40);
    for (int i = 0; i < 256; i++) fake::memory[0x200 + i] = (uint8_t)(i ^ 0x5A);
    fake::memory[0xC000] = 0x77;
    // The write below ends with one step; the DMA check of the next read sees
    // the phase after it.
    if (apu.put == put_at_dma) fake::run(1);
}

std::string first_lines(int n) {
    std::istringstream in(fake::log_text());
    std::string line, out;
    for (int i = 0; i < n && std::getline(in, line); i++) out += line + "\n";
    return out;
}

TEST(OamDma, StealsFiveHundredThirteenOrFourteenCycles) {
    for (int put : {1, 0}) {
        setup(put);
        fake::write(0x4014, 0x02);
        ASSERT_EQ(apu.put, put);
        fake::logging = true;
        fake::read(0x8123);
        EXPECT_EQ(fake::stalls(), put ? 513u : 514u) << "put " << put;
        int writes = 0;
        for (const fake::Cycle &c : fake::log) {
            if (c.kind != 'w') continue;
            EXPECT_EQ(c.address, 0x2004);
            EXPECT_EQ(c.value, (uint8_t)(writes ^ 0x5A));
            writes++;
        }
        EXPECT_EQ(writes, 256);
        EXPECT_FALSE(oam_dma_active());
    }
}

// The halt and alignment cycles read the halted CPU's address again.
struct HaltCase {
    const char *what;
    int put;
    bool oam;
    const char *lines;
};

TEST(Dma, HaltAndAlignmentCycles) {
    const HaltCase cases[] = {
        {"OAM from a put phase", 1, true, "H 8123\nr 0200 5A\nw 2004 5A\nr 0201 5B\n"},
        {"OAM from a get phase", 0, true, "H 8123\nr 8123 00\nr 0200 5A\nw 2004 5A\n"},
        {"DMC from a get phase", 0, false, "H 8123\nr 8123 00\nr C000 77\nR 8123 00\n"},
        {"DMC from a put phase", 1, false, "H 8123\nr 8123 00\nr 8123 00\nr C000 77\nR 8123 00\n"},
    };
    for (const HaltCase &c : cases) {
        setup(c.put);
        if (c.oam) {
            fake::write(0x4014, 0x02);
        } else {
            // A pending fetch of a playing sample, as the output unit asks.
            fake::pend_dmc_fetch(0xC000, 1);
            fake::write(0x0010, 0x00); // a write cycle is not stolen
        }
        ASSERT_EQ(apu.put, c.put) << c.what;
        fake::logging = true;
        fake::read(0x8123);
        const int n = (int)std::count(c.lines, c.lines + strlen(c.lines), '\n');
        EXPECT_EQ(first_lines(n), c.lines) << c.what;
    }
}

// A DMC fetch that falls inside an OAM transfer: its halt is absorbed by an
// OAM cycle; the fetch takes a get cycle and the transfer re-aligns, so it
// usually costs two cycles; one when the transfer ends before the fetch, and
// three when it lands on the transfer's last write.
TEST(Dma, DmcFetchDuringOamDma) {
    static uint32_t inject_at;
    struct Case {
        int put;
        uint32_t at;
        uint32_t total;
    } cases[] = {
        {1, 100, 515}, {1, 101, 515}, {0, 100, 516}, {0, 101, 516},
        {1, 509, 515}, {1, 510, 514}, {1, 511, 514}, {1, 512, 516},
    };
    for (const Case &c : cases) {
        setup(c.put);
        fake::write(0x4014, 0x02);
        fake::pend_dmc_fetch(0xC000, 10);
        apu.dmc_dma = apu.dmc_dma_halt = 0; // asked for later, inside the transfer
        inject_at = c.at;
        fake::before_stolen_cycle = [](uint32_t stolen) {
            if (stolen == inject_at) apu.dmc_dma = apu.dmc_dma_halt = 1;
        };
        fake::logging = true;
        fake::read(0x8123);
        EXPECT_EQ(fake::stalls(), c.total) << "put " << c.put << " at " << c.at;
        int writes = 0, fetches = 0;
        for (const fake::Cycle &l : fake::log) {
            if (l.kind == 'w') writes++;
            if (l.kind == 'r' && l.address == 0xC000) fetches++;
        }
        EXPECT_EQ(writes, 256);
        EXPECT_EQ(fetches, 1);
        const std::string text = fake::log_text();
        for (int i = 0; i < 256; i++) {
            char line[24];
            snprintf(line, sizeof line, "w 2004 %02X\n", i ^ 0x5A);
            EXPECT_NE(text.find(line), std::string::npos) << i;
        }
    }
}

// A second $4014 write before the transfer starts replaces the page; only one
// transfer runs.
TEST(OamDma, SecondWriteBeforeTheStartWins) {
    setup(1);
    for (int i = 0; i < 256; i++) fake::memory[0x300 + i] = (uint8_t)i;
    fake::write(0x4014, 0x02);
    fake::write(0x4014, 0x03);
    fake::logging = true;
    fake::read(0x8000);
    int writes = 0;
    for (const fake::Cycle &c : fake::log) {
        if (c.kind != 'w') continue;
        EXPECT_EQ(c.value, (uint8_t)writes);
        writes++;
    }
    EXPECT_EQ(writes, 256);
}

// The implicit abort: $4015 starts a one-byte sample just before the output
// unit ends its byte. The load fetch takes the byte and the sample ends; the
// byte's end still asks for a fetch, which halts the next cycle for its
// halt cycle only, or, when that cycle writes, never happens.
TEST(Dma, ImplicitAbortHaltsOneReadCycleOrNone) {
    for (bool write_after : {false, true}) {
        SCOPED_TRACE(write_after ? "a write after the request" : "a read after the request");
        setup(0);
        fake::write(0x4010, 0x0F); // the shortest period: the byte ends soon
        fake::write(0x4013, 0x00); // one byte
        int guard = 0;
        while (!(apu.dmc_timer == 10 && apu.put == 0) && guard++ < 5000) fake::run(1);
        fake::write(0x4015, 0x10);
        ASSERT_TRUE(apu.implicit_abort_armed);
        uint32_t load_stalls = 0;
        for (guard = 0; !apu.implicit_abort && guard < 1000; guard++) {
            fake::read(0x8123);
            load_stalls += fake::stalls();
        }
        ASSERT_TRUE(apu.implicit_abort) << "the byte's end raised the abort";
        EXPECT_GE(load_stalls, 3u) << "the load fetch ran first";
        EXPECT_LE(load_stalls, 4u);
        EXPECT_FALSE(apu.dmc_playing) << "the one-byte sample has ended";
        fake::logging = true;
        if (write_after)
            fake::write(0x0010, 0x00);
        else
            fake::read(0x8123);
        uint32_t later = 0;
        for (int i = 0; i < 20; i++) {
            fake::read(0x8123);
            later += fake::stalls();
        }
        EXPECT_EQ(later, 0u);
        int halts = 0, fetches = 0;
        for (const fake::Cycle &c : fake::log) {
            halts += c.kind == 'H';
            fetches += c.kind == 'r' && c.address == 0xC000;
        }
        EXPECT_EQ(halts, write_after ? 0 : 1) << fake::log_text();
        EXPECT_EQ(fetches, 0);
    }
}

} // namespace
