// The VRC6's sound channels: two pulses with 16 duty steps and a direct
// volume, and a sawtooth built by an accumulator that adds its rate on every
// other step and clears after the 14th. They step every CPU cycle whether
// or not sound output is on; the sample only turns their state into a level.
#include "console/boards/board.h"

enum { VRC6_PULSE_STEPS = 16, VRC6_SAW_STEPS = 14 };

// One unit of channel volume before the console's output stage.
static const double VRC6_LEVEL_UNIT = 0.00992;

void vrc6_sound_power_on(void) {
    Vrc6Sound &s = cart.regs.vrc6;
    s.step[0] = s.step[1] = VRC6_PULSE_STEPS - 1;
}

void vrc6_sound_write(uint16_t address, uint8_t value) {
    Vrc6Sound &s = cart.regs.vrc6;
    const unsigned channel = ((address >> 12) - 9) & 3, index = address & 3;
    if (channel > 2) return;
    if (index == 3) {
        if (channel == 0) s.control = value & 7;
        return;
    }
    s.reg[channel][index] = value;
    // Clearing the enable bit resets the channel's sequence.
    if (index == 2 && !(value & 0x80)) {
        if (channel == 2) {
            s.step[2] = 0;
            s.accumulator = 0;
        } else {
            s.step[channel] = VRC6_PULSE_STEPS - 1;
        }
    }
}

void vrc6_sound_clock(void) {
    Vrc6Sound &s = cart.regs.vrc6;
    if (s.control & 1) return;
    const unsigned shift = (s.control & 4) ? 8 : (s.control & 2) ? 4 : 0;
    for (int ch = 0; ch < 3; ch++) {
        if (s.timer[ch]) {
            s.timer[ch]--;
            continue;
        }
        const uint8_t *reg = s.reg[ch];
        s.timer[ch] = (uint16_t)((((reg[2] & 15) << 8) | reg[1]) >> shift);
        if (!(reg[2] & 0x80)) continue;
        if (ch < 2) {
            s.step[ch] = (uint8_t)((s.step[ch] - 1) & 15);
        } else if (++s.step[2] >= VRC6_SAW_STEPS) {
            s.step[2] = 0;
            s.accumulator = 0;
        } else if (!(s.step[2] & 1)) {
            s.accumulator = (uint8_t)(s.accumulator + (reg[0] & 0x3F));
        }
    }
}

double vrc6_sound_sample(void) {
    const Vrc6Sound &s = cart.regs.vrc6;
    unsigned sum = s.accumulator >> 3;
    for (int ch = 0; ch < 2; ch++) {
        const uint8_t *reg = s.reg[ch];
        if (!(reg[2] & 0x80)) continue;
        const bool high = (reg[0] & 0x80) || (s.step[ch] & 15) <= ((reg[0] >> 4) & 7);
        if (high) sum += reg[0] & 15;
    }
    return -(sum * VRC6_LEVEL_UNIT);
}
