// The VRC6 sound block of the register file: two pulse channels and a
// sawtooth, each with three registers, a step counter and a 12-bit timer.
#pragma once

#include <stdint.h>

struct Vrc6Sound {
    uint8_t reg[3][3];   // pulse 1 $9000-$9002, pulse 2 $A000-$A002, sawtooth $B000-$B002
    uint8_t control;     // $9003: bit 0 halts all, bit 1 frequency x16, bit 2 x256
    uint8_t step[3];     // pulses count 15 down to 0, the sawtooth 0 up to 13
    uint8_t accumulator; // the sawtooth's
    uint16_t timer[3];
};
