// A bus master for the Bandai boards' serial EEPROMs: drives one chip's clock
// and data lines through the board's registers, bit by bit, as a game does,
// and reads the data line back at $6000 bit 4.
#pragma once

#include <stdint.h>

#include <functional>

namespace carttest {

struct EepromMaster {
    std::function<void(int clock, int data)> lines; // data 1 releases the line
    int clock = 1, data = 1;

    void set(int c, int d);
    bool line_high();
    void start();
    void stop();
    // Sends a byte; true when the chip acknowledged it.
    bool send(uint8_t byte);
    // Reads a byte and answers with an acknowledge (or not, to end the read).
    uint8_t receive(bool ack);
    // START and the control byte(s) of a write (or read) at a word address of
    // a 128- or 256-byte chip; true when every byte was acknowledged.
    bool address(uint16_t size, uint8_t word, bool read);
};

// Boards 16 and 159: $800D bit 5 the clock, bits 6-7 the data (bit 7 also
// turns on the $6000 read of the line).
EepromMaster lz93d50_master();
// Board 157: the 24C02's clock is $800D bit 5, the 24C01's bit 3 of CHR
// register 0 (the picture processor on pattern page 0); the other chip's
// clock stays low so it ignores the shared data line.
EepromMaster datach_master(bool chip_b);

} // namespace carttest
