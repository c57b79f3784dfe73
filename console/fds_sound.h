// The disk system's sound channel: a 64-step wavetable at a 12-bit pitch
// with a volume envelope, and a frequency modulator with its own table,
// envelope and 7-bit counter. Its record lives inside the drive's state (the
// board's register file), so whatever copies the cartridge record copies it.
#pragma once

#include <stdint.h>
#include <stdio.h>

struct FdsSoundState {
    uint8_t wave[64]; // 6-bit entries
    uint8_t wave_write;    // $4089 bit 7
    uint8_t master_volume; // 0-3
    uint8_t wave_pos;      // 0-63
    uint16_t wave_acc;
    uint8_t level; // 0-63
    uint8_t vol_speed, vol_gain, vol_off, vol_increase;
    int32_t vol_timer;
    uint16_t pitch; // 12-bit
    uint8_t mod_speed, mod_gain, mod_off, mod_increase;
    int32_t mod_timer;
    uint16_t mod_freq;     // 12-bit
    uint8_t mod_disabled;  // $4087 bit 7
    int8_t mod_counter;    // -64..63
    uint8_t mod_pos;       // 0-63
    uint16_t mod_acc;
    uint8_t mod_table[64]; // 3-bit entries
    int32_t mod_output;    // pitch offset
    uint8_t master_env_speed; // $408A
    uint8_t env_disable;      // $4083 bit 6
    uint8_t halt;             // $4083 bit 7
    uint8_t regs[11];         // $4080-$408A as written
    uint8_t mode_b, filter_on;
    double filter_state, filter_k;
    uint32_t wave_steps, mod_steps; // this frame's
};

enum { FDS_SOUND_BLOB_BYTES = 171 };

void fds_sound_write(uint16_t address, uint8_t value);
// $4040-$407F, $4090 and $4092 deliver a byte; *value holds the open bus on entry.
bool fds_sound_read(uint16_t address, uint8_t *value);
void fds_sound_clock(void);
// The level the sound processor mixes in: the output level scaled, or the
// low-pass's state on the "hardware" profile.
double fds_sound_sample(void);
// Power-on: master envelope speed 232, the filter and the step counts cleared.
void fds_sound_reset(void);
// Mode B for "mesen2" and "hardware", the low-pass for "hardware".
void fds_sound_set_mode(int profile);
// Once per frame: the frame's wave and modulator steps as an fds.audio event.
void fds_sound_frame_stats(void);
// The 171-byte blob of the frame log; 0 when out is null or too small.
uint32_t fds_sound_state_bytes(uint8_t *out, uint32_t capacity);
void fds_sound_dump(FILE *out);
