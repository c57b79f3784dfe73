// The 2A03's state record, shared by the sound channels, the controller ports
// and the two DMA engines. Its bytes are the "APU " save-state section, so the
// layout is a file format: every offset below is fixed.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "console/apu.h"

struct ApuLength {
    uint8_t counter;
    uint8_t halt;
    uint8_t reload_pending;
    uint8_t reload_value;
    uint8_t enabled;
};

struct ApuPulse {
    uint16_t period;
    uint16_t timer;
    uint8_t duty_step;
    uint8_t env_start;
    uint8_t env_divider;
    uint8_t env_level;
    uint8_t sweep_divider;
    uint8_t sweep_reload;
};

struct ApuTriangle {
    uint16_t period;
    uint16_t timer;
    uint8_t step; // 0-31
    uint8_t linear;
    uint8_t linear_reload;
    uint8_t output;
};

struct ApuNoise {
    uint16_t period;
    uint16_t timer;
    uint16_t shift;
    uint8_t env_start;
    uint8_t env_divider;
    uint8_t env_level;
    uint8_t unused;
};

// Length-counter slots.
enum { LEN_PULSE1 = 0, LEN_PULSE2 = 1, LEN_TRIANGLE = 2, LEN_NOISE = 3 };

struct ApuState {
    uint8_t put;             // half-cycle phase, toggles every step; 0 is a get cycle
    uint8_t five_step;       // $4017 bit 7
    uint8_t irq_inhibit;     // $4017 bit 6
    uint8_t reset_delay;     // steps until the frame counter restarts; 0xFF idle
    uint16_t counter;        // frame-counter step count
    uint8_t quarter;         // quarter-frame clock requested by $4017
    uint8_t half;            // half-frame clock requested by $4017
    uint8_t frame_irq;       // $4015 bit 6
    uint8_t frame_irq_clear; // a $4015 read clears the flag at the next put cycle
    uint8_t frame_irq_out;   // the frame interrupt as the IRQ line sees it
    ApuLength len[4];
    uint8_t reg[16]; // last values written to $4000-$400F
    uint8_t dmc_irq_enable;
    uint8_t dmc_loop;
    uint8_t dmc_irq;
    uint16_t dmc_rate;  // period in CPU cycles
    uint16_t dmc_timer; // counts down by 2 per get cycle
    uint8_t dmc_level;  // 0-127
    uint8_t pad55;
    uint16_t dmc_sample_addr;
    uint16_t dmc_sample_len;
    uint16_t dmc_bytes; // bytes remaining
    uint16_t dmc_addr;  // next sample address
    uint8_t dmc_buffer;
    uint8_t dmc_bits;        // bits left in the output shifter
    uint8_t dmc_silent;      // no sample data to fetch
    uint8_t dmc_have_buffer; // the sample buffer is full
    uint8_t dmc_shifter;
    uint8_t dmc_out_silent;   // the output unit is silent for this byte
    uint8_t dmc_playing;      // enable as in force
    uint8_t dmc_enable;       // $4015 bit 4 as written
    uint8_t dmc_enable_delay; // steps until dmc_playing follows dmc_enable
    uint8_t dmc_start_delay;  // steps until the first fetch of a started sample
    uint8_t dmc_dma_cooldown; // blocks a new fetch right after one
    uint8_t implicit_abort;
    uint8_t implicit_abort_armed;
    uint8_t dmc_dma;      // a DMC fetch is pending
    uint8_t dmc_dma_halt; // the pending fetch still needs its halt cycle
    uint8_t oam_dma;
    uint8_t oam_dma_first;
    uint8_t oam_dma_halt;
    uint8_t oam_dma_aligned; // holds a byte to write
    uint8_t oam_dma_page;
    uint8_t oam_dma_index;
    uint8_t oam_dma_value;
    uint8_t strobe;  // $4016 bit 0
    uint8_t strobed; // the shift registers were loaded during this strobe
    uint8_t shift[2];
    uint8_t shift_delay[2]; // steps until each register shifts after a read
    uint8_t buttons[2];
    ApuPulse pulse[2];
    ApuTriangle triangle;
    ApuNoise noise;
};

static_assert(sizeof(ApuPulse) == 10 && sizeof(ApuTriangle) == 8 && sizeof(ApuNoise) == 10,
              "channel blocks are part of the state file");
static_assert(sizeof(ApuState) == APU_STATE_SIZE, "the APU state section is 132 bytes");
static_assert(offsetof(ApuState, counter) == 4 && offsetof(ApuState, len) == 11 &&
                  offsetof(ApuState, reg) == 31 && offsetof(ApuState, dmc_rate) == 50 &&
                  offsetof(ApuState, dmc_level) == 54 &&
                  offsetof(ApuState, dmc_sample_addr) == 56 &&
                  offsetof(ApuState, dmc_buffer) == 64 && offsetof(ApuState, dmc_playing) == 70 &&
                  offsetof(ApuState, dmc_dma) == 77 && offsetof(ApuState, oam_dma) == 79 &&
                  offsetof(ApuState, oam_dma_value) == 85 && offsetof(ApuState, strobe) == 86 &&
                  offsetof(ApuState, shift) == 88 && offsetof(ApuState, buttons) == 92 &&
                  offsetof(ApuState, pulse) == 94 && offsetof(ApuState, triangle) == 114 &&
                  offsetof(ApuState, noise) == 122,
              "APU state field offsets are a file format");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the state record is stored little-endian byte for byte");

extern ApuState apu;

// ---- inside the chip: the parts of one step that live in other files -----
// The controller shift registers: the first part of every step.
void ports_step(void);
// $4016 write.
void ports_strobe_write(uint8_t value);

// The sample path: true while audio output is on.
extern bool apu_audio_on;
// The channel outputs of `steps` steps in a row: mixed (with the level of
// the board's sound chip at each step, when chip_levels is not null),
// averaged down to the host rate, filtered and stored in the sample ring,
// step by step.
void apu_audio_push(const uint8_t out[5], uint32_t steps, const double *chip_levels);
// Runs the sample steps owed since the last call. Everything that changes
// what the channels play, reads their timers or reads the ring calls it first.
void apu_audio_catch_up(void);
