/*
 * Plays the CPU's side of the two-wire EEPROM bus by setting clock and data one step at a time
 * through the board's own registers. A transfer opens with address, goes on with send or receive
 * and ends with stop; the functions at the end supply the register writes for each board. The
 * answer is read from bit 4 at $6000, so a cartridge must be loaded first.
 */
#include "tests/cart/eeprom_master.h"

#include <gtest/gtest.h>

#include "console/mapper.h"
#include "tests/cart/image_builder.h"

namespace carttest {

void EepromMaster::set(int c, int d) {
    clock = c;
    data = d;
    lines(c, d);
}

bool EepromMaster::line_high() {
    uint8_t byte = 0;
    EXPECT_TRUE(mapper_cpu_read(0x6000, &byte));
    return byte & 0x10;
}

// Data falls while the clock is high, which marks a start; in stop it rises instead. Elsewhere
// data changes only with the clock low.
void EepromMaster::start() {
    set(0, 1);
    set(1, 1);
    set(1, 0);
    set(0, 0);
}

void EepromMaster::stop() {
    set(0, 0);
    set(1, 0);
    set(1, 1);
}

bool EepromMaster::send(uint8_t byte) {
    for (int bit = 7; bit >= 0; bit--) {
        set(0, (byte >> bit) & 1);
        set(1, (byte >> bit) & 1);
    }
    set(0, 1);
    set(1, 1);
    // The master has released the line, so a low level is the chip's acknowledge.
    const bool ack = !line_high();
    set(0, 1);
    return ack;
}

uint8_t EepromMaster::receive(bool ack) {
    uint8_t byte = 0;
    for (int bit = 0; bit < 8; bit++) {
        set(0, 1);
        set(1, 1);
        byte = (uint8_t)(byte << 1 | (line_high() ? 1 : 0));
    }
    set(0, ack ? 0 : 1);
    set(1, ack ? 0 : 1);
    set(0, 1);
    return byte;
}

bool EepromMaster::address(uint16_t size, uint8_t word, bool read) {
    start();
    // The 128-byte chip has no device address: word 5 for reading is sent as 5 << 1 | 1 = 0x0B.
    if (size == 128) return send((uint8_t)(word << 1 | (read ? 1 : 0)));
    if (!send(0xA0) || !send(word)) return false;
    if (!read) return true;
    // A read first sends the word address as a write, then starts again without a stop to change
    // direction.
    start();
    return send(0xA1);
}

EepromMaster lz93d50_master() {
    EepromMaster m;
    m.lines = [](int clock, int data) {
        cpu_write(0x800D, (uint8_t)(clock << 5 | (data ? 0x80 : 0)));
    };
    return m;
}

EepromMaster datach_master(bool chip_b) {
    EepromMaster m;
    // Both chips share the data line but not the clock, so the other chip's clock is held low.
    m.lines = [chip_b](int clock, int data) {
        cpu_write(0x8000, (uint8_t)(chip_b ? clock << 3 : 0));
        cpu_write(0x800D, (uint8_t)((chip_b ? 0 : clock << 5) | (data ? 0x80 : 0)));
    };
    return m;
}

} // namespace carttest
