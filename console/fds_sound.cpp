// The disk system's sound channel, clocked once per CPU cycle from the
// drive's cycle. Two behaviours by drive profile: "mesen" (mode A) and
// "mesen2"/"hardware" (mode B); "hardware" also runs the output through a
// one-pole low-pass, stepped every cycle whether or not audio is produced,
// so the machine's state (and its hash) never depends on the audio output.
#include "console/fds_sound.h"

#include <math.h>
#include <string.h>

#include "console/cart.h"
#include "console/event_ring.h"

namespace {

// Each clock call runs the two gain envelopes, then the modulator, then the wave position, so a
// gain or counter change already shifts the wave's step in the same cycle. Register writes alter
// the same record between clocks, and many also reload a timer or recompute the stored modulator
// offset, which the wave part only reads. The output level is kept as state as well, so sampling
// just scales it and changes nothing. The mode flags set from the profile select the write side
// effects, the wave's hold rules and the filter.
const uint8_t volume_table[4] = {36, 24, 17, 14};
// A modulator table entry's step; entry 4 resets the counter.
const int8_t mod_steps[8] = {0, 1, 2, 4, 0, -4, -2, -1};
constexpr int MOD_RESET = 4;
constexpr double FILTER_SCALE = 0.00566917917977328;
constexpr double FILTER_EXPONENT = 0.007021210485778172;

inline FdsSoundState &sound() {
    return cart.regs.fds.sound;
}

int32_t envelope_reload(const FdsSoundState &s, uint8_t speed) {
    // The period in CPU cycles between two gain changes: speed 0 at master speed 232 gives 1856.
    // The largest case, 64 * 255 * 8 = 130560, needs more than 16 bits. Master speed 0 gives 0,
    // which envelope_clock takes as stopped.
    return ((int32_t)speed + 1) * s.master_env_speed * 8;
}

void update_mod_output(FdsSoundState &s) {
    int32_t t = (int32_t)s.mod_counter * s.mod_gain;
    // The low four bits are a fraction. When it is not zero the result is pushed by 2 or -1, but
    // only while bit 7 of the shifted value is clear: counter 10 and gain 5 give 50, so 3 with
    // remainder 2, then 5.
    const int32_t remainder = t & 0x0F;
    t >>= 4;
    if (remainder != 0 && (t & 0x80) == 0) t += s.mod_counter >= 0 ? 2 : -1;
    // Folds the value into -64..191. Counter and gain keep it between -252 and 248, so one turn of
    // 256 is enough.
    if (t >= 192)
        t -= 256;
    else if (t < -64)
        t += 256;
    const int32_t product = t * (int32_t)(s.pitch & 0xFFF);
    // Bit 5 is half of the divisor 64, so this rounds to the nearest. A factor of 5 at pitch 1024
    // gives 5120 and an offset of 80.
    s.mod_output = (product & 0x20) ? (product >> 6) + 1 : product >> 6;
}

void update_level(FdsSoundState &s) {
    if (s.mode_b && s.wave_write) return; // the level holds while the table is written
    // A gain written directly can reach 63, but the output stops growing at 32.
    const uint32_t gain = s.vol_gain < 32 ? s.vol_gain : 32;
    // 1152 is 36 * 32, so entry 63 at full gain and master volume 0 stays 63. At master volume 3
    // it becomes 63 * 14 * 32 / 1152 = 24.
    s.level = (uint8_t)((s.wave[s.wave_pos & 63] & 63) * volume_table[s.master_volume & 3] * gain /
                        1152);
}

// One envelope's cycle; true when its gain changed.
bool envelope_clock(FdsSoundState &s, int32_t *timer, uint8_t speed, uint8_t increase,
                    uint8_t *gain) {
    // A timer at zero stays stopped until a register write reloads it; one loaded with N fires on
    // the Nth call.
    if (*timer <= 0 || --*timer != 0) return false;
    *timer = envelope_reload(s, speed);
    // At a limit the timer still restarts, but no change is reported. A gain set directly above 32
    // cannot rise, yet can fall one step at a time.
    if (increase && *gain < 32) {
        *gain += 1;
        return true;
    }
    if (!increase && *gain > 0) {
        *gain -= 1;
        return true;
    }
    return false;
}

// The wave's part of a cycle, up to the level update and the accumulator.
void wave_clock(FdsSoundState &s) {
    const int32_t step = (int32_t)(s.pitch & 0xFFF) + s.mod_output;
    // Mode B refreshes the level before it looks at halt, and keeps stepping while the table is
    // open for writing. Mode A holds the position then.
    if (s.mode_b) {
        update_level(s);
        if (s.halt || step <= 0) return;
    } else {
        // Mode A pins the position to entry 0 on every halted cycle; mode B clears it once, in the
        // $4083 write.
        if (s.halt) {
            s.wave_pos = 0;
            update_level(s);
            return;
        }
        update_level(s);
        if (step <= 0 || s.wave_write) return;
    }
    // The step stays far below 65536, so the accumulator wraps at most once per cycle. A step of
    // 1024 moves one entry every 64 cycles. The level was taken before the move, so the new entry
    // shows one cycle later.
    const uint32_t sum = (uint32_t)s.wave_acc + (uint32_t)step;
    s.wave_acc = (uint16_t)sum;
    if (sum > 0xFFFF) {
        s.wave_steps += 1;
        s.wave_pos = (uint8_t)((s.wave_pos + 1) & 63);
    }
}

} // namespace

void fds_sound_write(uint16_t address, uint8_t value) {
    FdsSoundState &s = sound();
    if (address >= 0x4040 && address <= 0x407F) {
        if (s.wave_write) s.wave[address & 63] = value & 63;
        return;
    }
    if (address < 0x4080 || address > 0x408A) return;
    s.regs[address - 0x4080] = value;
    switch (address) {
    case 0x4080:
        s.vol_increase = (value >> 6) & 1;
        s.vol_off = (value >> 7) & 1;
        s.vol_speed = value & 0x3F;
        // Any write here restarts the period in full, even with the speed unchanged.
        s.vol_timer = envelope_reload(s, s.vol_speed);
        if (s.vol_off) s.vol_gain = s.vol_speed;
        if (s.mode_b) update_mod_output(s);
        break;
    case 0x4082:
        s.pitch = (uint16_t)((s.pitch & 0xF00) | value);
        // Mode B applies the new pitch to the modulator offset at once; mode A keeps the old
        // offset until the modulator next updates it.
        if (s.mode_b) update_mod_output(s);
        break;
    case 0x4083:
        s.pitch = (uint16_t)((s.pitch & 0x0FF) | (value & 0x0F) << 8);
        s.env_disable = (value >> 6) & 1;
        s.halt = (value >> 7) & 1;
        if (s.mode_b && s.halt) s.wave_pos = 0;
        // Both timers are reloaded, so the envelopes begin with a whole period when they are
        // enabled again.
        if (s.env_disable) {
            s.vol_timer = envelope_reload(s, s.vol_speed);
            s.mod_timer = envelope_reload(s, s.mod_speed);
        }
        if (s.mode_b) update_mod_output(s);
        break;
    case 0x4084:
        s.mod_increase = (value >> 6) & 1;
        s.mod_off = (value >> 7) & 1;
        s.mod_speed = value & 0x3F;
        s.mod_timer = envelope_reload(s, s.mod_speed);
        if (s.mod_off) s.mod_gain = s.mod_speed;
        update_mod_output(s);
        break;
    case 0x4085:
        // Seven bits as a signed value.
        s.mod_counter = (int8_t)((value & 0x40) ? (int)(value & 0x7F) - 128 : (int)(value & 0x7F));
        update_mod_output(s);
        break;
    case 0x4086: s.mod_freq = (uint16_t)((s.mod_freq & 0xF00) | value); break;
    case 0x4087:
        s.mod_freq = (uint16_t)((s.mod_freq & 0x0FF) | (value & 0x0F) << 8);
        s.mod_disabled = (value >> 7) & 1;
        // Only the accumulator is cleared; the table position and the counter stay where they
        // stopped.
        if (s.mod_disabled) s.mod_acc = 0;
        break;
    case 0x4088:
        // The table takes writes only while the modulator is disabled. Each write fills two
        // entries, so 32 writes replace all 64 and bring the position back to its start.
        if (!s.mod_disabled) break;
        s.mod_table[s.mod_pos & 63] = value & 7;
        s.mod_table[(s.mod_pos + 1) & 63] = value & 7;
        s.mod_pos = (uint8_t)((s.mod_pos + 2) & 63);
        break;
    case 0x4089:
        s.wave_write = (value >> 7) & 1;
        s.master_volume = value & 3;
        break;
    default: s.master_env_speed = value; break; // $408A ($4081 is only stored)
    }
}

bool fds_sound_read(uint16_t address, uint8_t *value) {
    const FdsSoundState &s = sound();
    // The channel supplies six bits; the top two keep what the bus held.
    const uint8_t bus = *value & 0xC0;
    if (address >= 0x4040 && address <= 0x407F) {
        *value = (uint8_t)(bus | (s.wave[s.wave_write ? address & 63 : s.wave_pos & 63] & 63));
        return true;
    }
    if (address == 0x4090) {
        *value = (uint8_t)(bus | (s.vol_gain & 0x3F));
        return true;
    }
    if (address == 0x4092) {
        *value = (uint8_t)(bus | (s.mod_gain & 0x3F));
        return true;
    }
    return false;
}

void fds_sound_clock(void) {
    FdsSoundState &s = sound();
    // Halt stops the envelopes here and the wave in wave_clock, but not the modulator, which has
    // its own disable bit.
    if (!s.halt && !s.env_disable && s.master_env_speed != 0) {
        if (!s.vol_off &&
            envelope_clock(s, &s.vol_timer, s.vol_speed, s.vol_increase, &s.vol_gain))
            event_ring_push(EV_FDS_ENV, 0, s.vol_gain);
        if (!s.mod_off &&
            envelope_clock(s, &s.mod_timer, s.mod_speed, s.mod_increase, &s.mod_gain)) {
            event_ring_push(EV_FDS_ENV, 1, s.mod_gain);
            update_mod_output(s);
        }
    }
    if (!s.mod_disabled && s.mod_freq != 0) {
        const uint32_t sum = (uint32_t)s.mod_acc + s.mod_freq;
        s.mod_acc = (uint16_t)sum;
        if (sum > 0xFFFF) {
            const int entry = s.mod_table[s.mod_pos & 63] & 7;
            // A step is at most 4 either way, so one correction of 128 restores -64..63: 63 + 1
            // becomes -64, and -64 - 1 becomes 63.
            int counter = entry == MOD_RESET ? 0 : s.mod_counter + mod_steps[entry];
            if (counter > 63) counter -= 128;
            if (counter < -64) counter += 128;
            s.mod_counter = (int8_t)counter;
            s.mod_steps += 1;
            s.mod_pos = (uint8_t)((s.mod_pos + 1) & 63);
            update_mod_output(s);
        }
    }
    wave_clock(s);
    if (s.filter_on) s.filter_state += (s.level * FILTER_SCALE - s.filter_state) * s.filter_k;
}

double fds_sound_sample(void) {
    const FdsSoundState &s = sound();
    return s.filter_on ? s.filter_state : s.level * 0.004;
}

void fds_sound_reset(void) {
    FdsSoundState &s = sound();
    // The mode flags, registers and tables are left as they are.
    s.master_env_speed = 232;
    s.filter_state = 0.0;
    s.wave_steps = s.mod_steps = 0;
}

void fds_sound_set_mode(int profile) {
    FdsSoundState &s = sound();
    s.mode_b = profile == 1 || profile == 2;
    s.filter_on = profile == 2;
    // The exact per-cycle share of a one-pole filter, about 0.007: the state closes some 63% of a
    // gap in 142 cycles.
    s.filter_k = 1.0 - exp(-FILTER_EXPONENT);
}

void fds_sound_frame_stats(void) {
    FdsSoundState &s = sound();
    if (!s.wave_steps && !s.mod_steps) return;
    // The count travels as 16 unsigned bits in a signed argument and saturates at 65535, which is
    // passed as -1.
    event_ring_push(EV_FDS_AUDIO, s.mod_steps > 65535 ? (int16_t)-1 : (int16_t)(uint16_t)s.mod_steps,
                    s.wave_steps);
    s.wave_steps = s.mod_steps = 0;
}

uint32_t fds_sound_state_bytes(uint8_t *out, uint32_t capacity) {
    if (!out || capacity < FDS_SOUND_BLOB_BYTES) return 0;
    const FdsSoundState &s = sound();
    // Bytes 101 to 104 are not filled below, so this clear gives them a fixed value.
    memset(out, 0, FDS_SOUND_BLOB_BYTES);
    // Low byte first, whatever the host's byte order.
    auto put16 = [&](int at, uint32_t v) {
        out[at] = (uint8_t)v;
        out[at + 1] = (uint8_t)(v >> 8);
    };
    auto put32 = [&](int at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    auto envelope = [&](int at, uint8_t speed, uint8_t gain, uint8_t off, uint8_t increase) {
        out[at] = speed;
        out[at + 1] = gain;
        out[at + 2] = off;
        out[at + 3] = increase;
    };
    envelope(0, s.vol_speed, s.vol_gain, s.vol_off, s.vol_increase);
    put16(4, s.pitch);
    put32(6, (uint32_t)s.vol_timer);
    out[10] = s.master_env_speed;
    envelope(11, s.mod_speed, s.mod_gain, s.mod_off, s.mod_increase);
    put16(15, s.mod_freq);
    put32(17, (uint32_t)s.mod_timer);
    // The master speed is stored a second time because each envelope's block carries its own copy.
    out[21] = s.master_env_speed;
    out[22] = (uint8_t)s.mod_counter;
    out[23] = s.mod_disabled;
    out[24] = s.mod_pos;
    put16(25, s.mod_acc);
    memcpy(out + 27, s.mod_table, 64);
    put32(91, (uint32_t)s.mod_output);
    out[95] = s.wave_write;
    out[96] = s.env_disable;
    out[97] = s.halt;
    out[98] = s.master_volume;
    put16(99, s.wave_acc);
    out[105] = s.wave_pos;
    out[106] = s.level;
    memcpy(out + 107, s.wave, 64);
    return FDS_SOUND_BLOB_BYTES;
}

void fds_sound_dump(FILE *out) {
    const FdsSoundState &s = sound();
    fprintf(out, "fds.vol speed=%u gain=%u off=%u inc=%u freq=%03X timer=%u\n", s.vol_speed,
            s.vol_gain, s.vol_off, s.vol_increase, s.pitch, (unsigned)s.vol_timer);
    fprintf(out,
            "fds.mod speed=%u gain=%u off=%u inc=%u freq=%03X timer=%u counter=%d disabled=%u "
            "pos=%u acc=%04X out=%d\n",
            s.mod_speed, s.mod_gain, s.mod_off, s.mod_increase, s.mod_freq, (unsigned)s.mod_timer,
            s.mod_counter, s.mod_disabled, s.mod_pos, s.mod_acc, s.mod_output);
    fprintf(out,
            "fds.sound master_speed=%02X env_disabled=%u halt=%u master_vol=%u wave_write=%u "
            "pos=%u acc=%04X out=%u\n",
            s.master_env_speed, s.env_disable, s.halt, s.master_volume, s.wave_write, s.wave_pos,
            s.wave_acc, s.level);
    fputs("fds.wave", out);
    for (int i = 0; i < 64; i++) fprintf(out, " %02X", s.wave[i]);
    fputs("\nfds.mod_table ", out);
    for (int i = 0; i < 64; i++) fprintf(out, "%u", s.mod_table[i]);
    fputc('\n', out);
}
