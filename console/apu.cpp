// The 2A03's sound channels: the $4000-$4017 write decode, the $4015 status
// read, the per-cycle step (frame counter, length counters, envelopes, sweeps,
// channel timers, the DMC output unit and its fetch requests), the IRQ line,
// and the dump and hash of the state record.
#include <string.h>

#include <algorithm>

#include "console/apu.h"
#include "console/apu_state.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "console/trace.h"

ApuState apu;

namespace {

const uint8_t duty_table[4] = {0x40, 0x60, 0x78, 0x9F};
// Indexed [pal][value & 15], in CPU cycles.
const uint16_t noise_periods[2][16] = {
    {4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068},
    {4, 8, 14, 30, 60, 88, 118, 148, 188, 236, 354, 472, 708, 944, 1890, 3778}};
const uint16_t dmc_rates[2][16] = {
    {428, 380, 340, 320, 286, 254, 226, 214, 190, 160, 142, 128, 106, 84, 72, 54},
    {398, 354, 316, 298, 276, 236, 210, 198, 176, 148, 132, 118, 98, 78, 66, 50}};

// Frame-counter steps: quarter-only, quarter and half, the three 4-step IRQ
// steps, and the 5-step mode's last clock and restart.
struct FrameSteps {
    uint16_t quarter1, both, quarter2, irq1, irq2, irq3, five_clock, five_reset;
};
const FrameSteps frame_steps[2] = {{7457, 14913, 22371, 29828, 29829, 29830, 37281, 37282},
                                   {8313, 16627, 24939, 33252, 33253, 33254, 41565, 41566}};

struct StateFieldInfo {
    const char *name;
    uint16_t offset;
    uint16_t size;
};

#define APU_FIELD(f)                                                                               \
    { #f, (uint16_t)offsetof(ApuState, f), (uint16_t)sizeof(ApuState::f) }
const StateFieldInfo apu_fields[] = {
    APU_FIELD(put),
    APU_FIELD(five_step),
    APU_FIELD(irq_inhibit),
    APU_FIELD(reset_delay),
    APU_FIELD(counter),
    APU_FIELD(quarter),
    APU_FIELD(half),
    APU_FIELD(frame_irq),
    APU_FIELD(frame_irq_clear),
    APU_FIELD(frame_irq_out),
    APU_FIELD(len),
    APU_FIELD(reg),
    APU_FIELD(dmc_irq_enable),
    APU_FIELD(dmc_loop),
    APU_FIELD(dmc_irq),
    APU_FIELD(dmc_rate),
    APU_FIELD(dmc_timer),
    APU_FIELD(dmc_level),
    APU_FIELD(dmc_sample_addr),
    APU_FIELD(dmc_sample_len),
    APU_FIELD(dmc_bytes),
    APU_FIELD(dmc_addr),
    APU_FIELD(dmc_buffer),
    APU_FIELD(dmc_bits),
    APU_FIELD(dmc_silent),
    APU_FIELD(dmc_have_buffer),
    APU_FIELD(dmc_shifter),
    APU_FIELD(dmc_out_silent),
    APU_FIELD(dmc_playing),
    APU_FIELD(dmc_enable),
    APU_FIELD(dmc_enable_delay),
    APU_FIELD(dmc_start_delay),
    APU_FIELD(dmc_dma_cooldown),
    APU_FIELD(implicit_abort),
    APU_FIELD(implicit_abort_armed),
    APU_FIELD(dmc_dma),
    APU_FIELD(dmc_dma_halt),
    APU_FIELD(oam_dma),
    APU_FIELD(oam_dma_first),
    APU_FIELD(oam_dma_halt),
    APU_FIELD(oam_dma_aligned),
    APU_FIELD(oam_dma_page),
    APU_FIELD(oam_dma_index),
    APU_FIELD(oam_dma_value),
    APU_FIELD(strobe),
    APU_FIELD(strobed),
    APU_FIELD(shift),
    APU_FIELD(shift_delay),
    APU_FIELD(buttons),
};
#undef APU_FIELD
static_assert(sizeof(apu_fields) / sizeof(apu_fields[0]) == 49, "49 named APU fields");

int pal_index(void) {
    return region.pal ? 1 : 0;
}

void length_load(int channel, uint8_t value) {
    ApuLength &l = apu.len[channel];
    if (!l.enabled) return;
    l.reload_pending = 1;
    l.reload_value = apu_length_table[value >> 3];
}

// The sweep unit's target period; pulse 1 negates in ones' complement.
uint16_t sweep_target(int p) {
    const ApuPulse &pulse = apu.pulse[p];
    const uint8_t r = apu.reg[p * 4 + 1];
    const uint16_t change = pulse.period >> (r & 7);
    if (!(r & 0x08)) return (uint16_t)(pulse.period + change);
    const int target = (int)pulse.period - change - (p == 0 ? 1 : 0);
    return (uint16_t)(target < 0 ? 0 : target);
}

void envelope_clock(uint8_t *start, uint8_t *divider, uint8_t *level, uint8_t reg0) {
    if (*start) {
        *start = 0;
        *level = 15;
        *divider = reg0 & 15;
        return;
    }
    if (*divider) {
        *divider -= 1;
        return;
    }
    *divider = reg0 & 15;
    if (*level)
        *level -= 1;
    else if (reg0 & 0x20)
        *level = 15;
}

void quarter_clock(void) {
    for (int p = 0; p < 2; p++) {
        ApuPulse &pulse = apu.pulse[p];
        envelope_clock(&pulse.env_start, &pulse.env_divider, &pulse.env_level, apu.reg[p * 4]);
    }
    envelope_clock(&apu.noise.env_start, &apu.noise.env_divider, &apu.noise.env_level, apu.reg[12]);
    ApuTriangle &t = apu.triangle;
    if (t.linear_reload)
        t.linear = apu.reg[8] & 0x7F;
    else if (t.linear)
        t.linear -= 1;
    if (!(apu.reg[8] & 0x80)) t.linear_reload = 0;
}

void sweep_clock(void) {
    for (int p = 0; p < 2; p++) {
        ApuPulse &pulse = apu.pulse[p];
        const uint8_t r = apu.reg[p * 4 + 1];
        if (pulse.sweep_divider == 0) {
            const uint16_t target = sweep_target(p);
            if ((r & 7) && (r & 0x80) && pulse.period > 7 && target < 2048) pulse.period = target;
            pulse.sweep_reload = 0;
            pulse.sweep_divider = (r >> 4) & 7;
        } else if (pulse.sweep_reload) {
            pulse.sweep_reload = 0;
            pulse.sweep_divider = (r >> 4) & 7;
        } else {
            pulse.sweep_divider -= 1;
        }
    }
}

// The halt bits act one step after their registers changed.
void set_length_halts(void) {
    apu.len[LEN_PULSE1].halt = (apu.reg[0] >> 5) & 1;
    apu.len[LEN_PULSE2].halt = (apu.reg[4] >> 5) & 1;
    apu.len[LEN_TRIANGLE].halt = apu.reg[8] >> 7;
    apu.len[LEN_NOISE].halt = (apu.reg[12] >> 5) & 1;
}

void length_step(bool half_clock) {
    if (half_clock || apu.len[0].reload_pending || apu.len[1].reload_pending ||
        apu.len[2].reload_pending || apu.len[3].reload_pending) {
        for (int c = 0; c < 4; c++) {
            ApuLength &l = apu.len[c];
            if (half_clock) {
                // A load that lands on a half clock only counts when the
                // counter is 0.
                bool reloaded = false;
                if (l.reload_pending) {
                    if (l.counter == 0) {
                        l.counter = l.reload_value;
                        reloaded = true;
                    }
                    l.reload_pending = 0;
                }
                if (!l.enabled)
                    l.counter = 0;
                else if (l.counter && !l.halt && !reloaded)
                    l.counter -= 1;
            } else if (l.reload_pending) {
                l.counter = l.reload_value;
                l.reload_pending = 0;
            }
        }
    }
    set_length_halts();
}

// Runs the frame counter for one step and says which clocks it gives.
void frame_counter_step(bool *quarter_clock_out, bool *half_clock_out) {
    if (apu.reset_delay != 0xFF) {
        if (apu.reset_delay == 0) apu.counter = 0;
        apu.reset_delay -= 1; // 0 passes to 0xFF: idle again
    }
    const uint16_t c = ++apu.counter;
    const FrameSteps &s = frame_steps[pal_index()];
    bool event = true, q = false, h = false;
    if (c == s.quarter1 || c == s.quarter2) {
        q = true;
        h = apu.half;
    } else if (c == s.both) {
        q = h = true;
    } else if (!apu.five_step && c == s.irq1) {
        apu.frame_irq = 1;
    } else if (!apu.five_step && c == s.irq2) {
        apu.frame_irq = 1;
        if (!apu.irq_inhibit) apu.frame_irq_out = 1;
        q = h = true;
    } else if (!apu.five_step && c == s.irq3) {
        apu.frame_irq = !apu.irq_inhibit;
        if (!apu.irq_inhibit) apu.frame_irq_out = 1;
        apu.counter = 0;
    } else if (apu.five_step && c == s.five_clock) {
        q = h = true;
    } else if (apu.five_step && c == s.five_reset) {
        apu.counter = 0;
    } else {
        event = false;
    }
    if (!event) {
        q = apu.quarter;
        h = apu.half;
    }
    // The requests are cleared whether or not audio is on, so that the saved
    // state never depends on sound output.
    if (q) apu.quarter = 0;
    if (h) apu.half = 0;
    *quarter_clock_out = q;
    *half_clock_out = h;
}

// The DMC output unit, clocked on get cycles.
void dmc_output_step(void) {
    if (apu.dmc_timer > 2) {
        apu.dmc_timer -= 2;
    } else {
        apu.dmc_timer = apu.dmc_rate;
        if (!apu.dmc_out_silent) {
            if (apu.dmc_shifter & 1) {
                if (apu.dmc_level <= 125) apu.dmc_level += 2;
            } else if (apu.dmc_level >= 2) {
                apu.dmc_level -= 2;
            }
        }
        apu.dmc_shifter >>= 1;
        if (apu.dmc_bits) apu.dmc_bits -= 1;
        if (apu.dmc_bits == 0) {
            apu.dmc_bits = 8;
            apu.dmc_out_silent = !apu.dmc_have_buffer;
            if (apu.dmc_have_buffer) {
                apu.dmc_shifter = apu.dmc_buffer;
                // The buffer is empty now: the next byte must be fetched, not
                // replayed.
                apu.dmc_have_buffer = 0;
            }
            if (apu.dmc_bytes || apu.implicit_abort_armed) {
                if (!apu.dmc_dma && apu.dmc_dma_cooldown != 2) apu.dmc_dma = apu.dmc_dma_halt = 1;
                if (apu.implicit_abort_armed) {
                    apu.implicit_abort = 1;
                    apu.implicit_abort_armed = 0;
                }
                apu.dmc_silent = 0;
            } else {
                apu.dmc_silent = 1;
            }
        }
    }
    if (apu.dmc_dma_cooldown)
        apu.dmc_dma_cooldown -= apu.dmc_dma_cooldown > 2 ? 2 : apu.dmc_dma_cooldown;
}

// The levels a pulse or the noise shows while its waveform bit is on: 0
// for a channel held silent (length counter out, or a period the sweep unit
// mutes), else its volume.
uint8_t pulse_level(int p) {
    const ApuPulse &pulse = apu.pulse[p];
    const uint8_t r0 = apu.reg[p * 4];
    if (apu.len[p].counter == 0 || pulse.period <= 7 || sweep_target(p) >= 2048) return 0;
    return (r0 & 0x10) ? (r0 & 15) : (pulse.env_level & 15);
}

uint8_t noise_level(void) {
    if (apu.len[LEN_NOISE].counter == 0) return 0;
    const uint8_t r0 = apu.reg[12];
    return (r0 & 0x10) ? (r0 & 15) : (apu.noise.env_level & 15);
}

inline uint8_t pulse_bit(int p) {
    return (duty_table[apu.reg[p * 4] >> 6] >> (7 - (apu.pulse[p].duty_step & 7))) & 1;
}

inline uint8_t triangle_value(void) {
    const uint8_t step = apu.triangle.step;
    return step > 15 ? step - 16 : 15 - step;
}

void channel_outputs(uint8_t out[5]) {
    out[0] = pulse_bit(0) ? pulse_level(0) : 0;
    out[1] = pulse_bit(1) ? pulse_level(1) : 0;
    out[2] = apu.triangle.output & 15;
    out[3] = (apu.noise.shift & 1) ? 0 : noise_level();
    out[4] = apu.dmc_level & 0x7F;
}

// ---- the sample steps, owed and caught up -----------------------------------
// While sound output is on every step also clocks the channel timers and
// mixes one input sample. Between the writes, frame-counter clocks and DMC
// output steps that change what the channels play, nothing else reads the
// timers, so the steps are owed and run later, in one go, from the channel
// state they had: the stream is the same sample for sample.
enum { CHIP_LEVELS = 1024 };
uint32_t owed_steps;
uint8_t owed_put; // apu.put of the first owed step
bool board_chip;  // the board mixes a sound chip's level into every step
double chip_levels[CHIP_LEVELS]; // that level at each owed step

// A timer that reaches its event after `timer` more ticks and then every
// `every` ticks, moved on by `ticks`: returns the events passed.
inline uint32_t countdown(uint16_t *timer, uint32_t every, uint32_t ticks) {
    if (ticks <= *timer) {
        *timer = (uint16_t)(*timer - ticks);
        return 0;
    }
    const uint32_t k = ticks - *timer - 1;
    if (k < every) {
        *timer = (uint16_t)(every - 1 - k);
        return 1;
    }
    *timer = (uint16_t)(every - 1 - k % every);
    return 1 + k / every;
}

// The pulse timers count on get steps only (put = 0): those among `steps`
// steps from phase `put`.
inline uint32_t get_steps(unsigned put, uint32_t steps) {
    return put ? steps / 2 : (steps + 1) / 2;
}

// What the steps' events do to each channel, `events` of them at once.
inline void pulse_events(int p, uint32_t events) {
    apu.pulse[p].duty_step = (uint8_t)((apu.pulse[p].duty_step + events) & 7);
}

inline void noise_events(uint32_t events) {
    ApuNoise &n = apu.noise;
    const int tap = (apu.reg[14] & 0x80) ? 6 : 1;
    for (uint32_t i = 0; i < events; i++)
        n.shift = (uint16_t)((((n.shift ^ (n.shift >> tap)) & 1) << 14) | (n.shift >> 1));
}

inline void triangle_events(uint32_t events) {
    if (apu.len[LEN_TRIANGLE].counter && apu.triangle.linear)
        apu.triangle.step = (uint8_t)((apu.triangle.step + events) & 31);
}

// Moves the channels named by `which` (bit 0, 1 the pulses, 2 the triangle,
// 3 the noise) on by `steps` steps from phase `put`.
inline void channels_advance(unsigned which, unsigned put, uint32_t steps) {
    for (int p = 0; p < 2; p++) {
        if (!(which >> p & 1)) continue;
        ApuPulse &pulse = apu.pulse[p];
        pulse_events(p, countdown(&pulse.timer, pulse.period + 1u, get_steps(put, steps)));
    }
    if (which & 4) {
        ApuTriangle &t = apu.triangle;
        triangle_events(countdown(&t.timer, t.period + 1u, steps));
    }
    if (which & 8) {
        ApuNoise &n = apu.noise;
        noise_events(countdown(&n.timer, n.period ? n.period : 1u, steps));
    }
}

// Steps from the next one until the channel's next event: the step whose
// timer update moves its waveform.
inline uint32_t pulse_next_event(int p, unsigned put) {
    return 2u * apu.pulse[p].timer + put;
}

} // namespace

// Runs the owed steps. Only the channels whose events can change the mix
// (sounding, and for the triangle stepping at an audible period) split them
// into runs of one input sample; the others move on in one go at the end.
void apu_audio_catch_up(void) {
    uint32_t left = owed_steps;
    if (!left) return;
    owed_steps = 0;
    const uint32_t total = left;
    const unsigned put0 = owed_put;
    unsigned put = put0;

    const uint8_t level0 = pulse_level(0), level1 = pulse_level(1), noise_on = noise_level();
    const ApuTriangle &t = apu.triangle;
    const bool triangle_moves = apu.len[LEN_TRIANGLE].counter && t.linear;
    const unsigned audible = (level0 ? 1u : 0u) | (level1 ? 2u : 0u) |
                             (triangle_moves && t.period > 1 ? 4u : 0u) | (noise_on ? 8u : 0u);
    for (;;) {
        uint32_t run = left;
        if (audible & 1) run = std::min(run, pulse_next_event(0, put));
        if (audible & 2) run = std::min(run, pulse_next_event(1, put));
        if (audible & 4) run = std::min<uint32_t>(run, t.timer);
        if (audible & 8) run = std::min<uint32_t>(run, apu.noise.timer);
        // An event on the next step: that step's own sample hears it.
        const bool event = run == 0;
        if (event) {
            channels_advance(audible, put, 1);
            run = 1;
        }
        // Periods 0 and 1 would be ultrasonic: the triangle's output holds.
        if (t.period > 1) apu.triangle.output = triangle_value();
        const uint8_t out[5] = {pulse_bit(0) ? level0 : (uint8_t)0,
                                pulse_bit(1) ? level1 : (uint8_t)0,
                                (uint8_t)(apu.triangle.output & 15),
                                (apu.noise.shift & 1) ? (uint8_t)0 : noise_on,
                                (uint8_t)(apu.dmc_level & 0x7F)};
        apu_audio_push(out, run, board_chip ? chip_levels + (total - left) : nullptr);
        if (!event) channels_advance(audible, put, run);
        put ^= run & 1;
        left -= run;
        if (!left) break;
    }
    channels_advance(~audible & 15u, put0, total);
    if (t.period > 1) apu.triangle.output = triangle_value();
}

namespace {

// One step's sample, owed. A board's sound chip changes its level from
// cycle to cycle: the level of each owed step is kept for its sample.
[[gnu::always_inline]] inline void sample_step(uint8_t put) {
    if (!owed_steps) owed_put = put;
    if (board_chip) {
        chip_levels[owed_steps] = mapper_audio_sample();
        if (++owed_steps == CHIP_LEVELS) apu_audio_catch_up();
        return;
    }
    owed_steps += 1;
}

} // namespace

void apu_power_on(void) {
    apu_audio_catch_up();
    memset(&apu, 0, sizeof apu);
    board_chip = board_has_sound_chip();
    apu.put = 1;
    apu.reset_delay = 0xFF;
    apu.dmc_rate = dmc_rates[pal_index()][0];
    apu.dmc_timer = 1022;
    apu.dmc_addr = 0xC000;
    apu.dmc_sample_addr = 0xC000;
    apu.dmc_sample_len = 1;
    apu.dmc_bits = 8;
    apu.dmc_silent = 1;
    apu.dmc_out_silent = 1;
    apu.noise.shift = 1;
    apu.noise.period = noise_periods[pal_index()][0];
    apu.triangle.output = 15;
}

void apu_write(uint16_t address, uint8_t value) {
    apu_audio_catch_up();
    if (address >= 0x4000 && address <= 0x400F) apu.reg[address & 15] = value;
    switch (address) {
    case 0x4001: apu.pulse[0].sweep_reload = 1; break;
    case 0x4005: apu.pulse[1].sweep_reload = 1; break;
    case 0x4002: apu.pulse[0].period = (apu.pulse[0].period & 0x700) | value; break;
    case 0x4006: apu.pulse[1].period = (apu.pulse[1].period & 0x700) | value; break;
    case 0x400A: apu.triangle.period = (apu.triangle.period & 0x700) | value; break;
    case 0x4003:
    case 0x4007: {
        const int p = (address >> 2) & 1;
        length_load(p, value);
        ApuPulse &pulse = apu.pulse[p];
        pulse.period = (uint16_t)((pulse.period & 0xFF) | (value & 7) << 8);
        pulse.duty_step = 0;
        pulse.env_start = 1;
        break;
    }
    case 0x400B:
        length_load(LEN_TRIANGLE, value);
        apu.triangle.period = (uint16_t)((apu.triangle.period & 0xFF) | (value & 7) << 8);
        apu.triangle.linear_reload = 1;
        break;
    case 0x400E: apu.noise.period = noise_periods[pal_index()][value & 15]; break;
    case 0x400F:
        length_load(LEN_NOISE, value);
        apu.noise.env_start = 1;
        break;
    case 0x4010:
        apu.dmc_loop = (value >> 6) & 1;
        apu.dmc_irq_enable = (value >> 7) & 1;
        apu.dmc_rate = dmc_rates[pal_index()][value & 15];
        if (!(value & 0x80)) apu.dmc_irq = 0;
        break;
    case 0x4011: apu.dmc_level = value & 0x7F; break;
    case 0x4012: apu.dmc_sample_addr = (uint16_t)(0xC000 + value * 64); break;
    case 0x4013: apu.dmc_sample_len = (uint16_t)(value * 16 + 1); break;
    case 0x4014:
        apu.oam_dma = apu.oam_dma_first = 1;
        apu.oam_dma_index = 0;
        apu.oam_dma_page = value;
        break;
    case 0x4015: {
        const bool put = apu.put != 0;
        apu.dmc_enable = (value >> 4) & 1;
        for (int c = 0; c < 4; c++) {
            apu.len[c].enabled = (value >> c) & 1;
            if (!apu.len[c].enabled) apu.len[c].counter = 0;
        }
        apu.dmc_enable_delay = put ? 3 : 4;
        if (apu.dmc_enable) {
            if (apu.dmc_bytes == 0) {
                apu.dmc_addr = apu.dmc_sample_addr;
                apu.dmc_bytes = apu.dmc_sample_len;
                if (apu.dmc_silent) apu.dmc_start_delay = 2;
            }
            if ((!put && apu.dmc_timer == 10) || (put && apu.dmc_timer == 8))
                apu.implicit_abort_armed = 1;
        } else if ((!put && apu.dmc_timer == 2) || (put && apu.dmc_timer == apu.dmc_rate)) {
            apu.dmc_enable_delay = put ? 5 : 6;
        }
        apu.dmc_irq = 0;
        break;
    }
    case 0x4016: ports_strobe_write(value); break;
    case 0x4017:
        apu.five_step = (value >> 7) & 1;
        apu.irq_inhibit = (value >> 6) & 1;
        if (apu.five_step) apu.quarter = apu.half = 1;
        if (apu.irq_inhibit) apu.frame_irq = apu.frame_irq_out = 0;
        apu.reset_delay = apu.put ? 3 : 4;
        break;
    default: break;
    }
}

uint8_t apu_status_read(void) {
    uint8_t v = 0;
    if (apu.dmc_irq) v |= 0x80;
    if (apu.frame_irq) v |= 0x40;
    v |= hw.internal_bus & 0x20;
    if (apu.dmc_bytes && apu.dmc_enable) v |= 0x10;
    for (int c = 0; c < 4; c++)
        if (apu.len[c].counter) v |= (uint8_t)(1 << c);
    apu.frame_irq_clear = 1;
    hw.internal_bus = v;
    return v;
}

namespace {

// Most steps only move the step counters: no port shift pending, no delayed
// write taking effect, no frame-counter clock, no length reload, and on a get
// cycle a DMC timer that does not run out. Such a step does here exactly what
// the full step below would do; anything else takes the full step.
[[gnu::always_inline]] inline bool quiet_step(void) {
    // The get/put alternation is taken without branches: between two steps
    // the rest of the machine runs long enough for a branch on it to be
    // mispredicted about every other time.
    const uint8_t raw_put = apu.put;
    const unsigned put = raw_put != 0;
    const unsigned get = put ^ 1;
    const unsigned put_busy = apu.frame_irq_clear | apu.dmc_start_delay;
    const unsigned get_busy = apu.dmc_dma_cooldown | (apu.dmc_timer <= 2 ? 1u : 0u);
    const unsigned busy = apu.strobe | apu.shift_delay[0] | apu.shift_delay[1] |
                          apu.dmc_enable_delay | (uint8_t)(apu.reset_delay ^ 0xFF) | apu.quarter |
                          apu.half | apu.len[0].reload_pending | apu.len[1].reload_pending |
                          apu.len[2].reload_pending | apu.len[3].reload_pending |
                          (put_busy & (0u - put)) | (get_busy & (0u - get));
    // The frame counter's clocks sit at three counts and then from the first
    // step of the mode's tail on.
    const FrameSteps &s = frame_steps[pal_index()];
    const uint16_t c = (uint16_t)(apu.counter + 1);
    const uint16_t tail = apu.five_step ? s.five_clock : s.irq1;
    if (busy || c == s.quarter1 || c == s.both || c == s.quarter2 || c >= tail) return false;
    apu.counter = c;
    // A get cycle: the DMC timer counts down by 2, and with the strobe low
    // the ports' load flag is cleared.
    apu.dmc_timer = (uint16_t)(apu.dmc_timer - 2 * get);
    apu.strobed &= (uint8_t)(0u - put);
    set_length_halts();
    if (apu_audio_on) sample_step(raw_put);
    apu.put = (uint8_t)(raw_put ^ 1);
    return true;
}

// Everything a step can do.
__attribute__((noinline)) void full_step(void) {
    if (owed_steps) apu_audio_catch_up();
    ports_step();

    if (apu.put) {
        if (apu.frame_irq_clear) apu.frame_irq_clear = apu.frame_irq_out = apu.frame_irq = 0;
        if (apu.dmc_start_delay && --apu.dmc_start_delay == 0 && !apu.dmc_dma) {
            apu.dmc_dma = apu.dmc_dma_halt = 1;
            apu.dmc_silent = 0;
        }
    } else {
        dmc_output_step();
    }

    if (apu.dmc_enable_delay && --apu.dmc_enable_delay == 0) {
        apu.dmc_playing = apu.dmc_enable;
        if (!apu.dmc_enable) apu.dmc_bytes = 0;
    }

    bool q, h;
    frame_counter_step(&q, &h);
    if (apu_audio_on) {
        if (q) quarter_clock();
        if (h) sweep_clock();
    }
    length_step(h);
    if (apu_audio_on) sample_step(apu.put);
    apu.put ^= 1;
}

} // namespace

void apu_cycle(void) {
    if (!quiet_step()) full_step();
}

void apu_irq_update(void) {
    hw.irq_line = (mapper_irq_line() || apu.dmc_irq || apu.frame_irq_out) ? 1 : 0;
    // This cycle's request reaches the line at the next sample.
    if (apu.frame_irq && !apu.irq_inhibit) apu.frame_irq_out = 1;
}

const void *apu_state_blob(uint32_t *size) {
    apu_audio_catch_up();
    if (size) *size = (uint32_t)sizeof apu;
    return &apu;
}

bool apu_state_load(const void *data, uint32_t size) {
    if (!data || size != sizeof apu) return false;
    apu_audio_catch_up();
    memcpy(&apu, data, sizeof apu);
    return true;
}

void apu_dump_state(FILE *out) {
    const uint8_t *bytes = (const uint8_t *)&apu;
    for (const StateFieldInfo &f : apu_fields) {
        fprintf(out, "apu.%s", f.name);
        for (uint16_t i = 0; i < f.size; i++) {
            if (i % 32 == 0) fputc(' ', out);
            fprintf(out, "%02X", bytes[f.offset + i]);
        }
        fputc('\n', out);
    }
}

uint64_t apu_state_hash(uint64_t seed) {
    const uint8_t *bytes = (const uint8_t *)&apu;
    uint64_t h = 0;
    for (const StateFieldInfo &f : apu_fields)
        for (uint16_t i = 0; i < f.size; i++) h = h * 131 + bytes[f.offset + i];
    return hash_combine(seed, h);
}

void apu_channel_outputs(uint8_t out[5]) {
    apu_audio_catch_up();
    channel_outputs(out);
}
