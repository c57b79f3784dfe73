// A stand-in for the bus and master clock around the sound processor: the
// same order of events in each CPU cycle as the real machine (the IRQ sample
// at tick 4, the DMA check before the access, the DMA bookkeeping and the
// sound step at the end), a flat 64 KB memory, and a log of bus cycles taken
// from the cycle trace.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "console/host_interface.h"

namespace fake {

struct Cycle {
    uint64_t cycle; // hw.cycles when the cycle ended
    char kind;      // 'R', 'W', '-' (idle), 'H' (DMA halt), 'r', 'w' (DMA read, write)
    uint16_t address;
    uint8_t value;
};

extern uint8_t memory[65536];
extern bool board_irq;
extern double expansion_audio;
extern bool has_expansion_audio;
// What board_has_sound_chip answers (read at each power-on; kept across them).
extern bool sound_chip;
extern std::vector<Cycle> log;
extern bool logging;
// Called before each stolen cycle with the count of those already stolen in
// front of the current access (null: nothing).
extern void (*before_stolen_cycle)(uint32_t stolen);

void power_on(bool pal = false);
// One CPU cycle of each kind, with any stolen cycles in front of a read.
uint8_t read(uint16_t address);
void write(uint16_t address, uint8_t value);
void idle(void);
// Runs n CPU read cycles at an address with no side effects (RAM $0000).
void run(uint64_t n);
// Makes a DMC fetch of a playing sample pending at `address`, as the output
// unit asks for one, with `bytes` bytes left.
void pend_dmc_fetch(uint16_t address, uint16_t bytes);
// Stolen cycles in front of the most recent access.
uint32_t stalls(void);
// The logged cycles as one line each: "r C000 12", "H 4016", "W 4014 02".
std::string log_text(void);

} // namespace fake
