// The bus decoders: open bus, data_driven, the 2A03's internal registers
// behind the CPU's own address, the Zapper's port bits and the write routing.
#include <gtest/gtest.h>

#include "console/bus.h"
#include "console/cart.h"
#include "console/machine.h"
#include "tests/bus/fakes.h"

namespace {

// These tests put the bus in a known state by hand, make single accesses through hw_read and
// hw_write, and check both the result and what the fakes saw. SetUp resets the fakes first, then
// installs the cartridge, region and power-on state, so a test may change fake, hw or cart freely.
// The buses are set directly because most tests run no clock cycle. The read rules are a table
// walked by one loop; page mapping, write routing, the RAM watch and tracing have tests of their
// own.
class Bus : public testing::Test {
  protected:
    void SetUp() override {
        fake_reset();
        fake_cartridge(nullptr, 0); // PRG ROM holds $EA everywhere
        // A fatal failure here keeps the test body from running on a half-prepared console.
        ASSERT_TRUE(hw_set_region(0));
        fake_power_on(0);
    }
};

// One row holds the inputs first, then the expected results. The rows use zapper_port 0 for no
// Zapper, 1 for $4016 and 2 for $4017.
struct ReadCase {
    const char *what;
    uint16_t cpu_addr; // the address of the CPU's own cycle
    uint16_t address;  // the access (a DMA read when the two differ)
    // Goes into hw.data_bus before the read; it is what an undriven address gives back.
    uint8_t bus_before;
    uint8_t zapper_port, trigger, light, conflict;
    uint8_t value, bus_after, driven;
    int port_reads;                  // of the port at $4016 + (address & 1)
    bool keeps_internal_bus = false; // the CPU's internal bus did not take the byte
};

// A port read keeps the top three bits of the bus and replaces the low five. Pad: $FF & $E0 | 1 =
// $E1. Zapper: bit 4 is the trigger and bit 3 is set when no light is seen, so $20 on the bus with
// the trigger held in the dark gives $20 | $10 | $08 = $38, and the pad's bit is absent. For the
// DMA read of $C016 the ROM's $EA takes the place of the old bus byte: $EA & $E0 | 1 = $E1.
const ReadCase READ_CASES[] = {
    {"$4015 gives the status, the bus keeps its byte", 0x4015, 0x4015, 0x41, 0, 0, 0, 0, 0x5A, 0x41,
     0, 0, true},
    {"$4016 pad bit under open bus", 0x4016, 0x4016, 0xFF, 0, 0, 0, 0, 0xE1, 0xE1, 0, 1},
    {"$4017 pad bit under open bus", 0x4017, 0x4017, 0xA5, 0, 0, 0, 0, 0xA0, 0xA0, 0, 1},
    {"$4016 Zapper: trigger held, light seen", 0x4016, 0x4016, 0xFF, 1, 1, 1, 0, 0xF0, 0xF0, 0, 1},
    {"$4016 Zapper: no trigger, no light", 0x4016, 0x4016, 0x00, 1, 0, 0, 0, 0x08, 0x08, 0, 1},
    {"$4017 Zapper on the second port", 0x4017, 0x4017, 0x20, 2, 1, 0, 0, 0x38, 0x38, 0, 1},
    {"$4016 while the Zapper sits on $4017", 0x4016, 0x4016, 0x20, 2, 1, 1, 0, 0x21, 0x21, 0, 1},
    {"a port read that drove nothing keeps its bits despite DMA", 0x4016, 0x4016, 0xFF, 0, 0, 0, 1,
     0xE1, 0xE1, 0, 1},
    {"DMA read of $C016 during a $4016 cycle reaches the port", 0x4016, 0xC016, 0x00, 0, 0, 0, 0,
     0xE1, 0xE1, 1, 1},
    {"... and loses the port's bits when DMA conflicts", 0x4016, 0xC016, 0x00, 0, 0, 0, 1, 0xEA,
     0xEA, 1, 1},
    {"DMA read of $C016 during a ROM cycle is a ROM read", 0x8000, 0xC016, 0x00, 0, 0, 0, 0, 0xEA,
     0xEA, 1, 0},
    {"DMA read of $0015 during a $4015 cycle gives the status", 0x4015, 0x0015, 0x00, 0, 0, 0, 0,
     0x5A, 0x33, 1, 0, true},
    {"the picture processor's range never reaches the 2A03", 0x4016, 0x2002, 0x00, 0, 0, 0, 0, 0x90,
     0x90, 1, 0},
    {"$4000 is open bus", 0x4000, 0x4000, 0x5C, 0, 0, 0, 0, 0x5C, 0x5C, 0, 0},
    {"$4018 is open bus", 0x4018, 0x4018, 0x5C, 0, 0, 0, 0, 0x5C, 0x5C, 0, 0},
    {"$4015 seen from outside $40xx is open bus", 0x8000, 0x4015, 0x5C, 0, 0, 0, 0, 0x5C, 0x5C, 0,
     0},
    {"RAM mirror", 0x0815, 0x0815, 0x00, 0, 0, 0, 0, 0x33, 0x33, 1, 0},
    {"board that drives nothing: open bus", 0x5000, 0x5000, 0x77, 0, 0, 0, 0, 0x77, 0x77, 0, 0},
};

TEST_F(Bus, ReadRules) {
    for (const ReadCase &c : READ_CASES) {
        SCOPED_TRACE(c.what);
        // The counters add up over reads, and all rows share one fixture.
        fake.port_reads[0] = fake.port_reads[1] = 0;
        // Status $5A, PPU $90, RAM $33 and ROM $EA all differ, so a wrong value shows which source
        // answered.
        fake.status_value = 0x5A;
        fake.port_bit[0] = 1;
        fake.port_bit[1] = 0;
        fake.ppu_read_value = 0x90;
        fake.port_conflict = c.conflict;
        // Serves both the read of $0015 and its mirror, $0815.
        hw.ram[0x15] = 0x33;
        hw_zapper_port(c.zapper_port);
        hw_zapper_aim(100, 100, c.trigger);
        // Light is a deadline on the dot counter: ten dots ahead counts as seen, zero as not seen.
        // Set after the aim call, so the row has the last word.
        zapper.light_until = c.light ? zapper.dot_counter + 10 : 0;
        hw.cpu_addr = c.cpu_addr;
        hw.data_bus = c.bus_before;
        // No row expects $11 as its value, so finding it afterwards proves that the read left the
        // internal bus alone.
        hw.internal_bus = 0x11;
        EXPECT_EQ(hw_read(c.address), c.value);
        EXPECT_EQ(hw.internal_bus, c.keeps_internal_bus ? 0x11 : c.value);
        EXPECT_EQ(hw.data_bus, c.bus_after);
        EXPECT_EQ(hw.data_driven, c.driven);
        EXPECT_EQ(fake.port_reads[c.address & 1], c.port_reads);
    }
}

// The status byte goes to the reader without passing over the external bus, so the undriven read
// that follows finds $41 and not $5A.
TEST_F(Bus, StatusReadLeavesTheOpenBusForTheNextRead) {
    hw.data_bus = 0x41;
    fake.status_value = 0x5A;
    // The internal registers answer only when the CPU's own address is in $40xx, so the test moves
    // it along with each access.
    hw.cpu_addr = 0x4015;
    EXPECT_EQ(hw_read(0x4015), 0x5A);
    hw.cpu_addr = 0x4000;
    EXPECT_EQ(hw_read(0x4000), 0x41);
}

TEST_F(Bus, PrgPagesByMapEntry) {
    // Each entry maps 4 KB from $8000 up: entry 1 is $9000, entry 2 is $A000.
    cart.prg_map[1] = PRG_MAP_UNMAPPED;
    // The low part is an offset into cartridge RAM: $A123 lands at 0x3000 + 0x123 = 0x3123.
    cart.prg_map[2] = PRG_MAP_RAM | 0x3000;
    cart.cart_ram[0x3123] = 0x5E;
    hw.data_bus = 0x99;
    EXPECT_EQ(hw_read(0x9000), 0x99); // unmapped: open bus, nothing drove it
    EXPECT_EQ(hw.data_driven, 0);
    EXPECT_EQ(hw_read(0xA123), 0x5E); // cartridge RAM
    EXPECT_EQ(hw.data_driven, 1);
    EXPECT_EQ(hw_read(0x8000), 0xEA);
    EXPECT_EQ(hw.internal_bus, 0xEA);
    EXPECT_EQ(fake.rom_observes, 3); // the board sees every read above $8000

    // The bank number counts 4 KB units, with bit 18 marking an unmapped page and bit 19 cartridge
    // RAM. Offset 0x3000 is therefore bank 3 with bit 19 set.
    EXPECT_EQ(hw_prg_bank4(0x8000), 0u);
    EXPECT_EQ(hw_prg_bank4(0x9FFF), 1u << 18);
    EXPECT_EQ(hw_prg_bank4(0xA000), (1u << 19) | 3u);
    EXPECT_EQ(hw_prg_bank4(0xF000), 7u);
}

TEST_F(Bus, BoardReadsAndRomFetches) {
    fake.board_drives = true;
    fake.board_value = 0x3C;
    EXPECT_EQ(hw_read(0x6000), 0x3C);
    EXPECT_EQ(hw.data_driven, 1);

    // The board read left this at 1; clearing it shows that the ROM fetch sets it itself.
    hw.data_driven = 0;
    // The caller supplies the byte: $4C comes back although the PRG ROM holds $EA.
    EXPECT_EQ(hw_read_rom(0xC000, 0x4C), 0x4C);
    EXPECT_EQ(hw.data_bus, 0x4C);
    EXPECT_EQ(hw.internal_bus, 0x4C);
    EXPECT_EQ(hw.data_driven, 1);
    // Only the fetch counts; the read of $6000 is below the range the board observes this way.
    EXPECT_EQ(fake.rom_observes, 1);
}

TEST_F(Bus, WriteRouting) {
    hw.data_bus = 0x17;
    hw_write(0x2001, 0x1E);
    EXPECT_EQ(fake.ppu_writes, 1);
    EXPECT_EQ(fake.last_ppu_write_address, 0x2001);
    EXPECT_EQ(fake.bus_at_ppu_write, 0x17); // the picture processor sees the stale byte
    EXPECT_EQ(hw.data_bus, 0x1E);
    EXPECT_EQ(hw.internal_bus, 0x1E);

    // $4017 belongs to the sound processor, while $4018 reaches neither it nor the board.
    hw_write(0x4017, 0x40);
    hw_write(0x4018, 0x40);
    EXPECT_EQ(fake.apu_writes, 1);
    EXPECT_EQ(fake.board_writes, 0);
    hw_write(0x4020, 0x01);
    hw_write(0xFFFF, 0x01);
    EXPECT_EQ(fake.board_writes, 2);

    // The MMC5 also sees everything below $4020.
    cart.mapper = 5;
    // Three writes take the board's count from 2 to 5. Two of them, $2000 and the DMA write to
    // $2004, also take the picture processor's count from 1 to 3.
    hw_write(0x2000, 0x80);
    hw_write(0x0000, 0x80);
    hw_bus_write_dma(0x2004, 0x80);
    EXPECT_EQ(fake.board_writes, 5);
    EXPECT_EQ(fake.ppu_writes, 3);

    // RAM repeats every $800 bytes: $1803 & $7FF = $003.
    hw_write(0x1803, 0x42);
    EXPECT_EQ(hw.ram[0x003], 0x42);
}

// record_watch captures nothing, so it leaves what it saw in these variables for the test to
// check.
uint16_t watch_offset;
uint8_t watch_value, watch_old;
int watch_calls;
void record_watch(uint16_t offset, uint8_t value) {
    watch_calls++;
    watch_offset = offset;
    watch_value = value;
    watch_old = hw.ram[offset]; // the byte is written after the callback
}

TEST_F(Bus, RamWriteWatch) {
    watch_calls = 0;
    hw_ram_watch_callback(record_watch);
    hw_ram_watch_set(0x0300, true);
    // Stored directly, past the bus, so that the next write repeats the value already there.
    hw.ram[0x300] = 0x11;
    hw_write(0x0300, 0x11); // the same value: no call
    EXPECT_EQ(watch_calls, 0);
    // $0B00 & $7FF = $300: the watch works on the folded offset, and that is what the callback
    // receives.
    hw_write(0x0B00, 0x12); // a mirror of the watched byte
    EXPECT_EQ(watch_calls, 1);
    EXPECT_EQ(watch_offset, 0x300);
    EXPECT_EQ(watch_value, 0x12);
    EXPECT_EQ(watch_old, 0x11);
    hw_bus_write_dma(0x0300, 0x13); // the DMA path is routed the same way
    EXPECT_EQ(watch_calls, 2);
    hw_write(0x0301, 0x55); // not watched
    EXPECT_EQ(watch_calls, 2);
    hw_ram_watch_clear();
    hw_write(0x0300, 0x14);
    EXPECT_EQ(watch_calls, 2);
    // Puts the default callback back, so record_watch is not left installed for later tests.
    hw_ram_watch_callback(nullptr);
    hw_ram_watch_set(0x0300, true);
    hw_write(0x0300, 0x15); // the default callback does nothing
    EXPECT_EQ(hw.ram[0x300], 0x15);
}

TEST_F(Bus, AccessesAreTracedWhenTracingIsOn) {
    cyc_trace_enabled = 1;
    // Starting from zero, any other value at the end shows that the access went into the hash.
    cyc_trace_hash = 0;
    cyc_trace_cycle = 0;
    hw_cycle_start(0x4015, HW_CYCLE_READ);
    hw_read(0x4015);
    hw_cycle_finish(1);
    // The switch is global and would otherwise stay on for the tests that follow.
    cyc_trace_enabled = 0;
    EXPECT_EQ(cyc_trace_cycle, 1u);
    EXPECT_NE(cyc_trace_hash, 0u);
}

} // namespace
