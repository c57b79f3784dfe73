// The sound output path: the 2A03's non-linear mixer with the board's
// expansion audio, the average down to the host rate, the console's output
// stage (the NES's two high-passes and low-pass, or the Famicom's single
// high-pass) and the ring of 16-bit samples the host drains.
#include "console/apu.h"
#include "console/apu_state.h"
#include "console/machine.h"
#include "console/mapper.h"

bool apu_audio_on;

namespace {

enum { STAGE_DEFAULT = 0, STAGE_NES = 1, STAGE_FAMICOM = 2 };
enum { RING_SIZE = 32768, RING_MASK = RING_SIZE - 1 };

struct AudioOutput {
    int requested_stage;
    int stage; // in force: 1 or 2
    double steps_per_sample;
    double phase;
    double sum;
    uint32_t count;
    // Filter coefficients and memories (the previous input and output of each).
    double a90, a440, a37, b14k;
    double x_prev, h1, h2, low, fam;
    float pulse_table[31];
    float tnd_table[203];
    int16_t ring[RING_SIZE];
    uint16_t write_index, read_index;
};

AudioOutput audio;

int resolve_stage(int requested) {
    if (requested == STAGE_DEFAULT) return board_has_expansion_audio() ? STAGE_FAMICOM : STAGE_NES;
    return requested;
}

void build_tables(int rate) {
    audio.pulse_table[0] = 0.0f;
    for (int n = 1; n < 31; n++) audio.pulse_table[n] = (float)(95.52 / (8128.0 / n + 100.0));
    audio.tnd_table[0] = 0.0f;
    for (int n = 1; n < 203; n++) audio.tnd_table[n] = (float)(163.67 / (24329.0 / n + 100.0));

    const double pi = 3.14159265358979323846;
    const double dt = 1.0 / rate;
    const double rc90 = 1.0 / (2.0 * pi * 90.0), rc440 = 1.0 / (2.0 * pi * 440.0);
    const double rc37 = 1.0 / (2.0 * pi * 37.0), rc14k = 1.0 / (2.0 * pi * 14000.0);
    audio.a90 = rc90 / (rc90 + dt);
    audio.a440 = rc440 / (rc440 + dt);
    audio.a37 = rc37 / (rc37 + dt);
    audio.b14k = dt / (dt + rc14k);
}

void ring_put(int16_t sample) {
    // A full ring drops its oldest sample.
    if (audio.read_index == ((audio.write_index + 1) & RING_MASK))
        audio.read_index = (audio.read_index + 1) & RING_MASK;
    audio.ring[audio.write_index] = sample;
    audio.write_index = (audio.write_index + 1) & RING_MASK;
}

void output_stage(double x) {
    const double h1 = audio.a90 * (audio.h1 + x - audio.x_prev);
    const double h2 = audio.a440 * (audio.h2 + h1 - audio.h1);
    audio.low = audio.low + audio.b14k * (h2 - audio.low);
    audio.fam = audio.a37 * (audio.fam + x - audio.x_prev);
    audio.x_prev = x;
    audio.h1 = h1;
    audio.h2 = h2;

    double v = (audio.stage == STAGE_FAMICOM ? audio.fam : audio.low) * 30000.0;
    if (v > 32767.0) v = 32767.0;
    if (v < -32768.0) v = -32768.0;
    ring_put((int16_t)v); // the conversion truncates toward zero
}

// One input sample per step, each step's mix m (plus its chip level).
template <bool CHIP>
inline void accumulate(double m, const double *chip_levels, uint32_t steps) {
    double sum = audio.sum, phase = audio.phase;
    uint32_t count = audio.count;
    const double steps_per_sample = audio.steps_per_sample;
    for (uint32_t i = 0; i < steps; i++) {
        sum += CHIP ? m + chip_levels[i] : m;
        count += 1;
        phase += 1.0;
        if (phase >= steps_per_sample) {
            phase -= steps_per_sample;
            output_stage(sum / count);
            sum = 0.0;
            count = 0;
        }
    }
    audio.sum = sum;
    audio.phase = phase;
    audio.count = count;
}

} // namespace

void apu_audio_push(const uint8_t out[5], uint32_t steps, const double *chip_levels) {
    // Without a chip its level is 0, and m + 0.0 is m (m is never -0).
    const double m = (double)audio.pulse_table[out[0] + out[1]] +
                     (double)audio.tnd_table[3 * out[2] + 2 * out[3] + out[4]];
    if (chip_levels) {
        accumulate<true>(m, chip_levels, steps);
    } else {
        accumulate<false>(m, nullptr, steps);
    }
}

void apu_audio_init(bool on, int sample_rate) {
    apu_audio_catch_up();
    apu_audio_on = on && sample_rate > 0;
    if (!apu_audio_on) return;
    audio.steps_per_sample = hw_cpu_clock() / sample_rate;
    audio.sum = 0.0;
    audio.count = 0;
    audio.phase = 0.0;
    audio.x_prev = audio.h1 = audio.h2 = audio.low = audio.fam = 0.0;
    audio.stage = resolve_stage(audio.requested_stage);
    build_tables(sample_rate);
}

void apu_set_audio_stage(int stage) {
    if (stage < STAGE_DEFAULT || stage > STAGE_FAMICOM) return;
    apu_audio_catch_up();
    audio.requested_stage = stage;
    if (apu_audio_on) audio.stage = resolve_stage(stage);
}

int apu_audio_stage(void) {
    return resolve_stage(audio.requested_stage);
}

int apu_audio_read(int16_t *buffer, int count) {
    if (!buffer) return 0;
    apu_audio_catch_up();
    int n = 0;
    while (n < count && audio.read_index != audio.write_index) {
        buffer[n++] = audio.ring[audio.read_index];
        audio.read_index = (audio.read_index + 1) & RING_MASK;
    }
    return n;
}
