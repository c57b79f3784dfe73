// The VRC7's FM synthesiser, a YM2413-family design. Each operator is a
// phase accumulator read through a quarter-wave log-sine table and an
// exponent table, so that attenuation (envelope, total level, key scaling,
// tremolo) is an addition in the log domain. The chip steps at clock / 72;
// the output is taken at the core's rate, directly when the two agree and
// through a windowed-sinc converter when they do not.
#include "console/vrc7_fm.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "console/runtime_double.h"
#include "console/trace.h"

namespace {

// Turns register writes into 16-bit samples. A write stores the raw byte, updates the channel or
// user patch and marks the affected operators; the next chip step applies those marks, then
// advances envelopes and phases and computes the voices. vrc7_core_calc runs as many chip steps as
// the output rate calls for and takes the mixed value directly or through the converter. Operators
// 2n and 2n+1 are channel n's modulator and carrier; in rhythm mode those of channels 6-8 become
// five drum voices. The lookup tables are shared by all cores and must exist before a core is
// created.
enum { CHANNELS = 9, OPERATORS = 18, VOICES = 14, PATCHES = 19, TONE_SETS = 3 };
enum { RHYTHM_BD = 9, RHYTHM_HH = 10, RHYTHM_SD = 11, RHYTHM_TOM = 12, RHYTHM_CYM = 13 };
enum EnvelopeState : uint8_t { EG_ATTACK, EG_DECAY, EG_SUSTAIN, EG_RELEASE, EG_DAMP };
// Operator update flags: what a register write invalidated.
enum : uint8_t { UPD_WAVE = 1, UPD_LEVEL = 2, UPD_KEY_RATE = 4, UPD_ENVELOPE = 8, UPD_ALL = 15 };
// Envelope levels above EG_SILENT are silent; the damp phase ends there.
constexpr unsigned EG_SILENT = 123, EG_MAX = 127;

// One operator's decoded patch fields.
struct Patch {
    // Values keep their register widths: tl 0-63, fb 0-7, kl 0-3, the rates, sl and ml 0-15, the
    // others one bit. With eg set, a note holds its sustain level and releases at rr; with eg
    // clear, it keeps fading at rr while the key is down.
    uint8_t tl, fb, eg, ml, ar, dr, sl, rr, kr, kl, am, pm, ws;
};

struct Operator {
    uint32_t phase; // 19 bits: one wave is 2^19
    int32_t output;
    int32_t feedback[2];    // the modulator's last two outputs
    uint16_t tll;           // total level and key scaling, in envelope steps
    uint8_t state, level;   // envelope state and attenuation (0 loudest, 127 silent)
    uint8_t rate, rate_low; // envelope rate 0-15 and its step pattern
    uint8_t key_rate;       // the key-scale rate contribution
    uint8_t wave;           // 1: half-wave rectified
    // UPD_ bits waiting for the next chip step, so several writes between two steps cost one
    // recalculation.
    uint8_t update;
    // The key as update_keys last saw it; comparing against it is how key-on and key-off edges are
    // found.
    uint8_t key;
};

struct Channel {
    uint16_t fnum;
    // In rhythm mode the patch nibble of channels 7 and 8 no longer selects a tone and serves as a
    // drum volume.
    uint8_t block, key, sustain, patch, volume;
};

// Windowed-sinc rate conversion over 16 taps.
struct RateConverter {
    double ratio; // input rate / output rate
    // The position between two input samples, kept in 0 to 1.
    double timer;
    // One side of a symmetric kernel: 256 entries per input sample, eight samples wide, with 4096
    // standing for 1.0.
    int16_t kernel[2048];
    int32_t history[2][16];
};

// ---- shared tables, built once --------------------------------------------------

uint16_t logsin_table[256];      // -log2(sin) of the quarter wave, 1/256 octave units
uint16_t exp_table[256];         // 2^x - 1 over one octave, 10 bits
uint8_t tll_table[16][8][4][64]; // fnum top bits, block, key-scale level, total level
uint8_t tremolo_table[210];
Patch tone_sets[TONE_SETS][PATCHES][2];
bool tables_built;

const int8_t vibrato_table[8] = {0, 1, 2, 1, 0, -1, -2, -1};
// Multipliers are stored doubled because the first one is a half; phase_step divides the 2 out
// again.
const uint8_t multiplier_x2[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
// Key-scale attenuation in dB by the top four fnum bits, for the highest block; each block below
// takes off 6 dB.
const double ksl_base[16] = {0.0,  18.0, 24.0,  27.75, 30.0,  32.25, 33.75, 35.25,
                             36.0, 37.5, 38.25, 39.0,  39.75, 40.5,  41.25, 42.0};
// Envelope step patterns over eight counter phases, by the rate's low bits.
const uint8_t eg_patterns[4][8] = {{1, 0, 1, 0, 1, 0, 1, 0},
                                   {1, 1, 1, 0, 1, 0, 1, 0},
                                   {1, 1, 1, 0, 1, 1, 1, 0},
                                   {1, 1, 1, 1, 1, 1, 1, 0}};

// Raw 8-byte patches 1-18 of each tone set (patch 0, the user patch, is zero).
const uint8_t raw_tone_sets[TONE_SETS][PATCHES - 1][8] = {
    {
        {0x71, 0x61, 0x1E, 0x17, 0xD0, 0x78, 0x00, 0x17},
        {0x13, 0x41, 0x1A, 0x0D, 0xD8, 0xF7, 0x23, 0x13},
        {0x13, 0x01, 0x99, 0x00, 0xF2, 0xC4, 0x21, 0x23},
        {0x11, 0x61, 0x0E, 0x07, 0x8D, 0x64, 0x70, 0x27},
        {0x32, 0x21, 0x1E, 0x06, 0xE1, 0x76, 0x01, 0x28},
        {0x31, 0x22, 0x16, 0x05, 0xE0, 0x71, 0x00, 0x18},
        {0x21, 0x61, 0x1D, 0x07, 0x82, 0x81, 0x11, 0x07},
        {0x33, 0x21, 0x2D, 0x13, 0xB0, 0x70, 0x00, 0x07},
        {0x61, 0x61, 0x1B, 0x06, 0x64, 0x65, 0x10, 0x17},
        {0x41, 0x61, 0x0B, 0x18, 0x85, 0xF0, 0x81, 0x07},
        {0x33, 0x01, 0x83, 0x11, 0xEA, 0xEF, 0x10, 0x04},
        {0x17, 0xC1, 0x24, 0x07, 0xF8, 0xF8, 0x22, 0x12},
        {0x61, 0x50, 0x0C, 0x05, 0xD2, 0xF5, 0x40, 0x42},
        {0x01, 0x01, 0x55, 0x03, 0xE9, 0x90, 0x03, 0x02},
        {0x41, 0x41, 0x89, 0x03, 0xF1, 0xE4, 0xC0, 0x13},
        {0x01, 0x01, 0x18, 0x0F, 0xDF, 0xF8, 0x6A, 0x6D},
        {0x01, 0x01, 0x00, 0x00, 0xC8, 0xD8, 0xA7, 0x68},
        {0x05, 0x01, 0x00, 0x00, 0xF8, 0xAA, 0x59, 0x55},
    },
    {
        {0x03, 0x21, 0x05, 0x06, 0xE8, 0x81, 0x42, 0x27},
        {0x13, 0x41, 0x14, 0x0D, 0xD8, 0xF6, 0x23, 0x12},
        {0x11, 0x11, 0x08, 0x08, 0xFA, 0xB2, 0x20, 0x12},
        {0x31, 0x61, 0x0C, 0x07, 0xA8, 0x64, 0x61, 0x27},
        {0x32, 0x21, 0x1E, 0x06, 0xE1, 0x76, 0x01, 0x28},
        {0x02, 0x01, 0x06, 0x00, 0xA3, 0xE2, 0xF4, 0xF4},
        {0x21, 0x61, 0x1D, 0x07, 0x82, 0x81, 0x11, 0x07},
        {0x23, 0x21, 0x22, 0x17, 0xA2, 0x72, 0x01, 0x17},
        {0x35, 0x11, 0x25, 0x00, 0x40, 0x73, 0x72, 0x01},
        {0xB5, 0x01, 0x0F, 0x0F, 0xA8, 0xA5, 0x51, 0x02},
        {0x17, 0xC1, 0x24, 0x07, 0xF8, 0xF8, 0x22, 0x12},
        {0x71, 0x23, 0x11, 0x06, 0x65, 0x74, 0x18, 0x16},
        {0x01, 0x02, 0xD3, 0x05, 0xC9, 0x95, 0x03, 0x02},
        {0x61, 0x63, 0x0C, 0x00, 0x94, 0xC0, 0x33, 0xF6},
        {0x21, 0x72, 0x0D, 0x00, 0xC1, 0xD5, 0x56, 0x06},
        {0x01, 0x01, 0x18, 0x0F, 0xDF, 0xF8, 0x6A, 0x6D},
        {0x01, 0x01, 0x00, 0x00, 0xC8, 0xD8, 0xA7, 0x68},
        {0x05, 0x01, 0x00, 0x00, 0xF8, 0xAA, 0x59, 0x55},
    },
    {
        {0x62, 0x21, 0x1A, 0x07, 0xF0, 0x6F, 0x00, 0x16},
        {0x40, 0x10, 0x45, 0x00, 0xF6, 0x83, 0x73, 0x63},
        {0x13, 0x01, 0x99, 0x00, 0xF2, 0xC3, 0x21, 0x23},
        {0x01, 0x61, 0x0B, 0x0F, 0xF9, 0x64, 0x70, 0x17},
        {0x32, 0x21, 0x1E, 0x06, 0xE1, 0x76, 0x01, 0x28},
        {0x60, 0x01, 0x82, 0x0E, 0xF9, 0x61, 0x20, 0x27},
        {0x21, 0x61, 0x1C, 0x07, 0x84, 0x81, 0x11, 0x07},
        {0x37, 0x32, 0xC9, 0x01, 0x66, 0x64, 0x40, 0x28},
        {0x01, 0x21, 0x07, 0x03, 0xA5, 0x71, 0x51, 0x07},
        {0x06, 0x01, 0x5E, 0x07, 0xF3, 0xF3, 0xF6, 0x13},
        {0x00, 0x00, 0x18, 0x06, 0xF5, 0xF3, 0x20, 0x23},
        {0x17, 0xC1, 0x24, 0x07, 0xF8, 0xF8, 0x22, 0x12},
        {0x35, 0x64, 0x00, 0x00, 0xFF, 0xF3, 0x77, 0xF5},
        {0x11, 0x31, 0x00, 0x07, 0xDD, 0xF3, 0xFF, 0xFB},
        {0x3A, 0x21, 0x00, 0x07, 0x80, 0x84, 0x0F, 0xF5},
        {0x01, 0x01, 0x18, 0x0F, 0xDF, 0xF8, 0x6A, 0x6D},
        {0x01, 0x01, 0x00, 0x00, 0xC8, 0xD8, 0xA7, 0x68},
        {0x05, 0x01, 0x00, 0x00, 0xF8, 0xAA, 0x59, 0x55},
    },
};

// Bytes 0/1 modulator/carrier flags and multiplier, 2 modulator key-scale
// level and total level, 3 carrier key-scale level, the waveforms and the
// feedback, 4/5 attack and decay, 6/7 sustain level and release.
void decode_patch(const uint8_t raw[8], Patch out[2]) {
    for (int op = 0; op < 2; op++) {
        Patch &p = out[op];
        // The top four bits are flags and the rest is the multiplier: 0xA3 gives am 1, pm 0, eg 1,
        // kr 0, ml 3.
        p.am = raw[op] >> 7;
        p.pm = (raw[op] >> 6) & 1;
        p.eg = (raw[op] >> 5) & 1;
        p.kr = (raw[op] >> 4) & 1;
        p.ml = raw[op] & 15;
        p.ar = raw[4 + op] >> 4;
        p.dr = raw[4 + op] & 15;
        p.sl = raw[6 + op] >> 4;
        p.rr = raw[6 + op] & 15;
    }
    out[0].kl = raw[2] >> 6;
    out[0].tl = raw[2] & 63;
    out[0].fb = raw[3] & 7;
    out[0].ws = (raw[3] >> 3) & 1;
    out[1].kl = raw[3] >> 6;
    out[1].ws = (raw[3] >> 4) & 1;
    // A patch has no total level for the carrier, whose level comes from the channel volume, and
    // feedback exists only on the modulator.
    out[1].tl = 0;
    out[1].fb = 0;
}

void build_tables(void) {
    if (tables_built) return;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 256; i++) {
        // Sampling at half steps keeps the sine above zero, so the logarithm stays finite. Entries
        // fall from 2137 at index 0 to 0 at index 255.
        const double s = sin(runtime_double((i + 0.5) * pi / 512.0));
        logsin_table[i] = (uint16_t)lround(-log2(s) * 256.0);
        // The table runs backwards, from 1018 at index 0 to 0 at index 255, because its index is
        // an attenuation: more of it must give a smaller value.
        exp_table[i] =
            (uint16_t)lround((pow(2.0, runtime_double((255 - i) / 256.0)) - 1.0) * 1024.0);
    }
    for (int f = 0; f < 16; f++)
        for (int b = 0; b < 8; b++)
            for (int kl = 0; kl < 4; kl++)
                for (int tl = 0; tl < 64; tl++) {
                    // Low notes come out negative here and get no scaling. For f = 15, b = 7 v is
                    // 42: kl 3 gives 42 / 0.375 = 112 steps, kl 1 gives (42 >> 2) / 0.375 = 26.
                    const int v = (int)(ksl_base[f] - (7 - b) * 6.0);
                    const int scaling = (kl && v > 0) ? (int)((v >> (3 - kl)) / 0.375) : 0;
                    // A total-level unit is two envelope steps. The largest sum, 126 + 112 = 238,
                    // still fits the byte.
                    tll_table[f][b][kl][tl] = (uint8_t)(tl * 2 + scaling);
                }
    // The tremolo triangle: 0-12 eight steps each, 13 three, 12-1 eight each, 0 seven.
    int n = 0;
    for (int v = 0; v <= 12; v++)
        for (int k = 0; k < 8; k++) tremolo_table[n++] = (uint8_t)v;
    for (int k = 0; k < 3; k++) tremolo_table[n++] = 13;
    for (int v = 12; v >= 1; v--)
        for (int k = 0; k < 8; k++) tremolo_table[n++] = (uint8_t)v;
    while (n < 210) tremolo_table[n++] = 0;
    const uint8_t zero[8] = {0};
    for (int set = 0; set < TONE_SETS; set++) {
        // Patch 0 is only a placeholder in the shared sets; each core decodes its own from
        // registers 0-7.
        decode_patch(zero, tone_sets[set][0]);
        for (int p = 1; p < PATCHES; p++)
            decode_patch(raw_tone_sets[set][p - 1], tone_sets[set][p]);
    }
    tables_built = true;
}

double blackman(double y) {
    const double pi = 3.14159265358979323846;
    // Maps -8..8 samples onto the window's 0..1: y = 0 gives 1.0 and y = 8 gives 0, so the kernel
    // fades out at its end.
    const double a = 0.5 + y / 16.0;
    return 0.42 - 0.5 * cos(runtime_double(2.0 * pi * a)) +
           0.08 * cos(runtime_double(4.0 * pi * a));
}

double sinc(double y) {
    const double pi = 3.14159265358979323846;
    // The limit at zero, where the division below would be 0 / 0.
    if (y == 0.0) return 1.0;
    return sin(runtime_double(pi * y)) / (pi * y);
}

void converter_init(RateConverter *c, double ratio) {
    c->ratio = ratio;
    for (int i = 0; i < 2048; i++) {
        const double x = i / 256.0;
        // When the input is faster than the output, the kernel is stretched by the ratio to lower
        // its cutoff against aliasing, and divided by the ratio so that the gain stays at one.
        const double k = ratio > 1.0 ? 4096.0 * blackman(x / ratio) * sinc(x / ratio) / ratio
                                     : 4096.0 * blackman(x) * sinc(x);
        c->kernel[i] = (int16_t)lround(k);
    }
}

void converter_clear(RateConverter *c) {
    c->timer = 0.0;
    memset(c->history, 0, sizeof c->history);
}

void converter_push(RateConverter *c, int32_t sample) {
    for (int ch = 0; ch < 2; ch++) {
        // The oldest sample drops out at index 0 and the newest sits at 15. Both rows receive the
        // same sample; converter_next reads row 0.
        memmove(c->history[ch], c->history[ch] + 1, 15 * sizeof(int32_t));
        c->history[ch][15] = sample;
    }
}

int32_t converter_next(RateConverter *c) {
    c->timer += c->ratio;
    // Only the fraction is kept: the whole input samples passed have already been pushed by the
    // loop in vrc7_core_calc.
    const double d = c->timer - floor(c->timer);
    c->timer = d;
    int64_t sum = 0;
    for (int k = 0; k < 16; k++) {
        // The output point lies between history samples 7 and 8. With d = 0.25 they are 0.25 and
        // 0.75 samples away, which selects entries 64 and 192.
        int index = abs((int)((k - 7 - d) * 256.0));
        // Needed at d = 0, where sample 15 is eight samples away and would index 2048.
        if (index > 2047) index = 2047;
        sum += (int64_t)c->history[0][k] * c->kernel[index];
    }
    // Takes out the kernel's 4096 scale.
    return (int32_t)(sum >> 12);
}

} // namespace

struct Vrc7SoundCore {
    uint32_t clock, rate;
    // Zero enables the rhythm mode; with another value bit 5 of register $0E has no effect.
    uint8_t chip_type;
    // Time grows by out_step per chip step and shrinks by in_step per output sample, so the
    // balance between the two sets how many steps run.
    double time, out_step, in_step;
    // Null when the output rate matches the chip's own rate; the calc, reset and hash code test
    // it.
    RateConverter *converter;
    uint8_t regs[64];
    Channel channel[CHANNELS];
    Operator op[OPERATORS];
    uint32_t tremolo_counter, vibrato_counter;
    uint32_t noise;
    uint32_t eg_counter;
    // A set bit silences the voice of that number: 0-8 the channels, 9-13 the drums.
    uint32_t mask;
    int32_t voice[VOICES];
    int16_t out;
    // Entry 0 is the user patch, 1-15 the tones a channel can select, 16-18 the drums.
    Patch patch[PATCHES][2];
};

namespace {

bool rhythm_on(const Vrc7SoundCore *c) {
    return c->chip_type == 0 && (c->regs[0x0E] & 0x20);
}

// Rhythm mode overrides the selected patch for channels 6-8 with 16-18, so code that needs patch
// fields must come through here and not index by channel.patch.
const Patch &patch_of(const Vrc7SoundCore *c, int i) {
    const int ch = i >> 1;
    const int number = rhythm_on(c) && ch >= 6 ? 16 + (ch - 6) : c->channel[ch].patch;
    return c->patch[number][i & 1];
}

void mark_channel(Vrc7SoundCore *c, int ch, uint8_t flags) {
    c->op[2 * ch].update |= flags;
    c->op[2 * ch + 1].update |= flags;
}

// Caches the operator's rate for its present state. It must run again whenever the state, patch,
// key_rate or sustain bit changes, or the envelope goes on at the old speed.
void select_rate(Vrc7SoundCore *c, int i) {
    Operator &o = c->op[i];
    const Patch &p = patch_of(c, i);
    unsigned base;
    switch (o.state) {
    case EG_ATTACK: base = p.ar; break;
    case EG_DECAY: base = p.dr; break;
    case EG_SUSTAIN: base = p.eg ? 0 : p.rr; break;
    case EG_RELEASE: base = c->channel[i >> 1].sustain ? 5 : p.eg ? p.rr : 7; break;
    default: base = 12; break; // damp
    }
    // A zero base rate holds the level; without this case the key-scale contribution would still
    // make the envelope move.
    if (base == 0) {
        o.rate = o.rate_low = 0;
        return;
    }
    // Four units make one rate: base 10 with key_rate 5 is 45, so rate 11 and pattern 1. High
    // notes can pass 15, as 15 * 4 + 15 = 75 does, hence the clamp.
    const unsigned scaled = base * 4 + o.key_rate;
    o.rate = (uint8_t)(scaled >> 2 > 15 ? 15 : scaled >> 2);
    o.rate_low = (uint8_t)(scaled & 3);
}

void set_state(Vrc7SoundCore *c, int i, uint8_t state) {
    c->op[i].state = state;
    select_rate(c, i);
}

// The key-on bits of every operator from the channels and the rhythm
// register; a rise starts the damp phase, a fall the release.
void update_keys(Vrc7SoundCore *c) {
    const bool rhythm = rhythm_on(c);
    const uint8_t r = c->regs[0x0E];
    for (int i = 0; i < OPERATORS; i++) {
        // Drum bits are ORed with the channel's own key, so either one holds the operator on.
        uint8_t key = c->channel[i >> 1].key;
        if (rhythm) {
            switch (i) {
            case 12:
            case 13: key |= (r >> 4) & 1; break; // bass drum: both of channel 6
            case 14: key |= r & 1; break;        // high hat
            case 15: key |= (r >> 3) & 1; break; // snare
            case 16: key |= (r >> 2) & 1; break; // tom
            case 17: key |= (r >> 1) & 1; break; // cymbal
            default: break;
            }
        }
        Operator &o = c->op[i];
        // Only a change of key acts, so rewriting a register while the note is held does not
        // restart it. The old key must be compared before it is replaced below.
        if (key && !o.key) set_state(c, i, EG_DAMP);
        if (!key && o.key) set_state(c, i, EG_RELEASE);
        o.key = key;
    }
}

void apply_updates(Vrc7SoundCore *c, int i) {
    Operator &o = c->op[i];
    if (!o.update) return;
    // The patch is looked up now and not at the register write, so the last write before a step
    // decides.
    const Patch &p = patch_of(c, i);
    const Channel &ch = c->channel[i >> 1];
    if (o.update & UPD_WAVE) o.wave = p.ws;
    if (o.update & UPD_LEVEL) {
        unsigned tl;
        if (i & 1)
            tl = ch.volume << 2u;
        else if (rhythm_on(c) && (i == 14 || i == 16))
            tl = ch.patch << 2u; // high hat and tom take their volume from the instrument nibble
        else
            tl = p.tl;
        // Bits 5-8 of the 9-bit fnum pick the key-scale row.
        o.tll = tll_table[(ch.fnum >> 5) & 15][ch.block & 7][p.kl & 3][tl & 63];
    }
    if (o.update & UPD_KEY_RATE)
        o.key_rate = (uint8_t)((((ch.block & 7u) << 1) | ((ch.fnum >> 8) & 1u)) >> (p.kr ? 0 : 2));
    // Comes after key_rate, which select_rate reads.
    if (o.update & (UPD_KEY_RATE | UPD_ENVELOPE)) select_rate(c, i);
    o.update = 0;
}

unsigned envelope_increment(const Operator &o, uint32_t counter) {
    const uint8_t *pattern = eg_patterns[o.rate_low & 3];
    if (o.rate == 0) return 0;
    if (o.rate < 13) {
        // Slow rates act only when the low counter bits are zero: rate 12 moves at most every 2
        // steps, rate 4 every 512. The next three bits walk through the pattern.
        const unsigned shift = 13u - o.rate;
        if (counter & ((1u << shift) - 1)) return 0;
        return pattern[(counter >> shift) & 7];
    }
    if (o.rate == 13) return pattern[counter & 7];
    // The pattern now chooses between 1 and 2, and rate 15 adds 2 on every step.
    if (o.rate == 14) return pattern[counter & 7] + 1u;
    return 2;
}

void envelope_advance(Vrc7SoundCore *c, int i) {
    Operator &o = c->op[i];
    const unsigned inc = envelope_increment(o, c->eg_counter);
    unsigned level = o.level > EG_MAX ? EG_MAX : o.level;
    switch (o.state) {
    case EG_ATTACK:
        // The fastest attack jumps to full level in one step.
        if (o.rate == 15) {
            level = 0;
        } else {
            // Exponential approach: large steps while loud attenuation remains.
            for (unsigned k = 0; k < inc && level; k++) {
                // The step shrinks with the level: 127 drops by 48 to 79, then by 30 to 49. The +
                // 1 makes sure that the last levels reach 0.
                const unsigned step = ((level * 3) >> 3) + 1;
                level = level > step ? level - step : 0;
            }
        }
        o.level = (uint8_t)level;
        if (level == 0) set_state(c, i, EG_DECAY);
        return;
    case EG_DECAY:
        level += inc;
        if (level > EG_MAX) level = EG_MAX;
        o.level = (uint8_t)level;
        // The sustain level counts in units of eight steps, so sl 4 ends the decay at 32; sl 0
        // ends it on the first decay step.
        if (level >= (unsigned)patch_of(c, i).sl << 3) set_state(c, i, EG_SUSTAIN);
        return;
    case EG_DAMP:
        level += inc;
        if (level > EG_MAX) level = EG_MAX;
        o.level = (uint8_t)level;
        // A new note first fades the old one out at the damp rate, so the phase reset below
        // happens while operator_output returns zero and makes no click.
        if (level > EG_SILENT) {
            // Silent now: the attack starts from the wave's beginning.
            o.phase = 0;
            set_state(c, i, EG_ATTACK);
        }
        return;
    default: // sustain and release climb at their rates (0 holds)
        level += inc;
        o.level = (uint8_t)(level > EG_MAX ? EG_MAX : level);
        return;
    }
}

uint32_t phase_step(const Vrc7SoundCore *c, int i) {
    const Patch &p = patch_of(c, i);
    const Channel &ch = c->channel[i >> 1];
    const int32_t fnum = ch.fnum & 0x1FF;
    // The factor 4 gives vibrato two fractional bits to work in.
    int32_t fnum4 = fnum * 4;
    // The deviation follows the pitch: fnum 288 shifts by at most 2 * (288 >> 6) = 8 out of 1152.
    if (p.pm) fnum4 += vibrato_table[(c->vibrato_counter >> 10) & 7] * (fnum >> 6);
    // The shift by 3 removes the factor 4 and the doubled multiplier. Fnum 288, block 4, ml 1
    // gives 1152 * 16 * 2 >> 3 = 4608, about 437 Hz at 49716 steps a second.
    return ((uint32_t)fnum4 << (ch.block & 7)) * multiplier_x2[p.ml & 15] >> 3;
}

// The wave at a 10-bit phase, attenuated by att (1/256 octave units).
int32_t wave_output(int32_t phase10, unsigned att, bool rectified) {
    // Modulation can push the phase below zero or past one wave; the unsigned mask wraps it in
    // both directions.
    const unsigned p = (unsigned)phase10 & 1023;
    const bool negative = p & 512;
    if (negative && rectified) return 0;
    // The second quarter reads the table backwards, and the lower half of the wave only flips the
    // sign.
    const unsigned index = (p & 256) ? 255 - (p & 255) : p & 255;
    const unsigned v = logsin_table[index] + att;
    const unsigned shift = v >> 8;
    // Whole octaves of attenuation become shifts, and the added 1024 restores the 1 that the table
    // leaves out. At the peak att 0 gives (1018 + 1024) << 1 = 4084, and att 256 gives 2042.
    const int32_t out = shift > 15 ? 0 : (int32_t)(((exp_table[v & 255] + 1024u) >> shift) << 1);
    return negative ? -out : out;
}

int32_t operator_output(const Vrc7SoundCore *c, int i, int32_t phase10, unsigned tremolo) {
    const Operator &o = c->op[i];
    // Clamping alone does not reach silence: at attenuation 127 the wave's peak is still 16, so a
    // finished envelope has to return zero here.
    if (o.level > EG_SILENT) return 0;
    unsigned att = o.level + o.tll + (patch_of(c, i).am ? tremolo : 0);
    if (att > EG_MAX) att = EG_MAX;
    // One envelope step is 16 units of the log tables, a sixteenth of an octave.
    return wave_output(phase10, att << 4, o.wave);
}

int32_t phase10(const Operator &o) {
    // The top 10 of the 19 phase bits, so 1024 units are one wave.
    return (int32_t)(o.phase >> 9);
}

// A two-operator voice: the modulator with its feedback, then the carrier
// with its phase offset by the modulator.
int32_t fm_voice(Vrc7SoundCore *c, int ch, unsigned tremolo) {
    Operator &mod = c->op[2 * ch];
    const unsigned fb = patch_of(c, 2 * ch).fb;
    // Adds up the last two outputs; fb 7 shifts the sum by 2 and fb 1 by 8, each setting doubling
    // the one below. Zero needs its own case, as a shift by 9 would still let some through.
    const int32_t feedback = fb ? (mod.feedback[0] + mod.feedback[1]) >> (9 - fb) : 0;
    const int32_t m = operator_output(c, 2 * ch, phase10(mod) + feedback, tremolo);
    // The older value must move before the newer one is overwritten.
    mod.feedback[1] = mod.feedback[0];
    mod.feedback[0] = m;
    mod.output = m;
    Operator &car = c->op[2 * ch + 1];
    // The modulator's output is added as phase units, so its peak of 4084 moves the carrier by
    // almost four waves.
    car.output = operator_output(c, 2 * ch + 1, phase10(car) + m, tremolo);
    return car.output;
}

void rhythm_voices(Vrc7SoundCore *c, unsigned tremolo) {
    // The high hat's and cymbal's phases are read only for their bits; the voices themselves use
    // the fixed phases chosen below, which gives them their metallic, noisy tone.
    const int32_t hh = phase10(c->op[14]), cym = phase10(c->op[17]);
    // The short noise: bits of the high hat's and the cymbal's phases.
    const bool short_noise =
        ((((hh >> 2) ^ (hh >> 7)) | (hh >> 3)) & 1) || (((cym >> 3) ^ (cym >> 5)) & 1);
    const bool noise = c->noise & 1;
    const int32_t hh_phase = short_noise ? (noise ? 0x2D0 : 0x234) : (noise ? 0x34 : 0xD0);
    // High-hat bit 8 picks the half of the wave and noise flips the quarter, so the snare's phase
    // is one of 0, 0x100, 0x200 and 0x300.
    const int32_t sd_phase = (((hh >> 8) & 1) ? 0x200 : 0x100) ^ (noise ? 0x100 : 0);
    const int32_t cym_phase = short_noise ? 0x300 : 0x100;
    // The rhythm voices come out at twice a melody channel's level.
    c->voice[RHYTHM_BD] = -fm_voice(c, 6, tremolo);
    c->voice[RHYTHM_HH] = -operator_output(c, 14, hh_phase, tremolo);
    c->voice[RHYTHM_SD] = -operator_output(c, 15, sd_phase, tremolo);
    c->voice[RHYTHM_TOM] = -operator_output(c, 16, phase10(c->op[16]), tremolo);
    c->voice[RHYTHM_CYM] = -operator_output(c, 17, cym_phase, tremolo);
    // Muting comes after the calculation, so the bass drum's feedback keeps running while it is
    // masked.
    for (int v = RHYTHM_BD; v <= RHYTHM_CYM; v++)
        if (c->mask >> v & 1) c->voice[v] = 0;
}

void chip_step(Vrc7SoundCore *c) {
    const uint8_t test = c->regs[0x0F];
    // Test bit 1 holds both modulation counters at zero; bit 3 runs them fast, one table entry per
    // chip step.
    if (test & 2) {
        c->tremolo_counter = c->vibrato_counter = 0;
    } else {
        c->vibrato_counter = (c->vibrato_counter + ((test & 8) ? 1024 : 1)) & 0x1FFF;
        // Each of the 210 tremolo entries lasts 64 steps, 13440 for a full cycle.
        c->tremolo_counter = (c->tremolo_counter + ((test & 8) ? 64 : 1)) % (210u << 6);
    }
    const unsigned tremolo = tremolo_table[(c->tremolo_counter >> 6) % 210];
    // All operators share this counter, so equal rates step together whenever their notes began.
    c->eg_counter++;
    for (int i = 0; i < OPERATORS; i++) {
        // Pending register changes go first, so this step's envelope and phase already use them.
        apply_updates(c, i);
        envelope_advance(c, i);
        c->op[i].phase = (c->op[i].phase + phase_step(c, i)) & 0x7FFFF;
    }
    const bool rhythm = rhythm_on(c);
    for (int ch = 0; ch < CHANNELS; ch++) {
        // A masked channel skips fm_voice, but its envelope and phase moved on above, so it
        // returns in time when unmasked.
        if ((c->mask >> ch & 1) || (rhythm && ch >= 6)) {
            c->voice[ch] = 0;
            continue;
        }
        // The negation binds before the shift.
        c->voice[ch] = -fm_voice(c, ch, tremolo) >> 1;
    }
    if (rhythm)
        rhythm_voices(c, tremolo);
    else
        for (int v = RHYTHM_BD; v <= RHYTHM_CYM; v++) c->voice[v] = 0;
    // The noise register advances after the drums have read its low bit. It must never be zero,
    // because zero only shifts to zero; reset seeds it with 1.
    const uint32_t out_bit = c->noise & 1;
    c->noise >>= 1;
    if (out_bit) c->noise ^= 0x800200;
}

int32_t mix(const Vrc7SoundCore *c) {
    int32_t sum = 0;
    for (int v = 0; v < VOICES; v++) sum += c->voice[v];
    return sum;
}

int16_t clamp16(int32_t v) {
    return (int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

} // namespace

Vrc7SoundCore *vrc7_core_new(uint32_t clock, uint32_t rate) {
    // Must come first: vrc7_core_reset_patches below copies from the tables built here.
    build_tables();
    Vrc7SoundCore *c = (Vrc7SoundCore *)calloc(1, sizeof(Vrc7SoundCore));
    if (!c) return nullptr;
    c->clock = clock;
    c->rate = rate ? rate : 1;
    const double input_rate = clock / 72.0;
    // Both roundings of the chip's rate count as equal. A clock of 3579545 gives 49715.9, so 49715
    // and 49716 run without a converter.
    const uint32_t whole = (uint32_t)input_rate, rounded = (uint32_t)(input_rate + 0.5);
    if (c->rate != whole && c->rate != rounded) {
        c->converter = (RateConverter *)calloc(1, sizeof(RateConverter));
        if (!c->converter) {
            free(c);
            return nullptr;
        }
        converter_init(c->converter, input_rate / c->rate);
    }
    vrc7_core_reset(c);
    vrc7_core_set_chip_type(c, 0);
    vrc7_core_reset_patches(c, 0);
    return c;
}

void vrc7_core_delete(Vrc7SoundCore *core) {
    if (!core) return;
    free(core->converter);
    free(core);
}

// Returns the core to silence but keeps its chip type and its patches 1-18.
void vrc7_core_reset(Vrc7SoundCore *c) {
    memset(c->regs, 0, sizeof c->regs);
    memset(c->channel, 0, sizeof c->channel);
    memset(c->op, 0, sizeof c->op);
    memset(c->voice, 0, sizeof c->voice);
    for (int i = 0; i < OPERATORS; i++) {
        c->op[i].state = EG_RELEASE;
        c->op[i].level = EG_MAX;
        c->op[i].update = UPD_ALL;
    }
    c->tremolo_counter = c->vibrato_counter = 0;
    c->eg_counter = 0;
    c->noise = 1;
    c->out = 0;
    c->time = 0.0;
    c->in_step = c->clock / 72.0;
    c->out_step = c->rate;
    if (c->converter) converter_clear(c->converter);
    // Goes through the normal write path, so the user patch, channel fields and update marks agree
    // with the cleared registers.
    for (uint32_t r = 0; r < 64; r++) vrc7_core_write(c, r, 0);
    c->mask = 0;
}

void vrc7_core_set_chip_type(Vrc7SoundCore *core, uint8_t type) {
    core->chip_type = type;
    update_keys(core);
    // Switching rhythm on or off changes which patches channels 6-8 use.
    for (int ch = 6; ch < CHANNELS; ch++) mark_channel(core, ch, UPD_ALL);
}

uint32_t vrc7_core_set_mask(Vrc7SoundCore *core, uint32_t mask) {
    const uint32_t previous = core->mask;
    core->mask = mask;
    return previous;
}

void vrc7_core_reset_patches(Vrc7SoundCore *core, int tone_set) {
    // The second modulo brings negative numbers into range: -1 selects set 2.
    const int set = ((tone_set % TONE_SETS) + TONE_SETS) % TONE_SETS;
    memcpy(core->patch, tone_sets[set], sizeof core->patch);
    // The copy has just blanked patch 0, so it is rebuilt from the registers the program wrote.
    decode_patch(core->regs, core->patch[0]);
    for (int ch = 0; ch < CHANNELS; ch++) mark_channel(core, ch, UPD_ALL);
}

void vrc7_core_write(Vrc7SoundCore *c, uint32_t reg, uint8_t value) {
    if (reg >= 64) return;
    const uint32_t low = reg & 0x0F;
    // Folds the seven unused slots onto channels 0-6, so $2F acts as $26 and is stored there.
    if (reg >= 0x10 && low >= 9) reg -= 9; // $19-$1F, $29-$2F, $39-$3F
    c->regs[reg] = value;
    if (reg < 8) {
        decode_patch(c->regs, c->patch[0]);
        // Only channels playing the user patch need new values.
        for (int ch = 0; ch < CHANNELS; ch++)
            if (c->channel[ch].patch == 0) mark_channel(c, ch, UPD_ALL);
        return;
    }
    if (reg == 0x0E) {
        update_keys(c);
        for (int ch = 6; ch < CHANNELS; ch++) mark_channel(c, ch, UPD_ALL);
        return;
    }
    const int ch = (int)(reg & 0x0F);
    if (ch >= CHANNELS) return;
    Channel &channel = c->channel[ch];
    switch (reg & 0xF0) {
    case 0x10:
        // The low byte and bit 8 arrive through different registers, so each write keeps the
        // other's part.
        channel.fnum = (uint16_t)((channel.fnum & 0x100) | value);
        mark_channel(c, ch, UPD_LEVEL | UPD_KEY_RATE);
        break;
    case 0x20:
        channel.fnum = (uint16_t)((channel.fnum & 0xFF) | (value & 1) << 8);
        channel.block = (value >> 1) & 7;
        channel.key = (value >> 4) & 1;
        channel.sustain = (value >> 5) & 1;
        mark_channel(c, ch, UPD_LEVEL | UPD_KEY_RATE);
        // Comes after the new key and sustain bits are stored, since update_keys reads the one and
        // the release rate the other.
        update_keys(c);
        break;
    case 0x30:
        channel.patch = value >> 4;
        channel.volume = value & 15;
        mark_channel(c, ch, UPD_ALL);
        break;
    default: break; // $08-$0D, $0F: stored only (the test register is read each step)
    }
}

uint8_t vrc7_core_register(const Vrc7SoundCore *core, uint32_t reg) {
    return reg < 64 ? core->regs[reg] : 0;
}

int16_t vrc7_core_calc(Vrc7SoundCore *c) {
    // Runs chip steps until they cover one output sample. At 48000 from 49715.9 that is mostly one
    // step and now and then two; at higher output rates a call may run none and, without a
    // converter, repeats the last value.
    while (c->in_step > c->time) {
        c->time += c->out_step;
        chip_step(c);
        const int32_t value = mix(c);
        if (c->converter)
            converter_push(c->converter, value);
        else
            c->out = clamp16(value);
    }
    // The surplus carries over to the next call, which keeps the average rate exact.
    c->time -= c->in_step;
    // The converter works on unclamped mixes, so clamping happens once, after filtering.
    if (c->converter) c->out = clamp16(converter_next(c->converter));
    return c->out;
}

void vrc7_core_clear_output(Vrc7SoundCore *core) {
    // Clears only the latest output; envelopes, phases and the converter's history go on from
    // where they were.
    memset(core->voice, 0, sizeof core->voice);
    core->out = 0;
}

// Chains the state onto h. The order and bit positions of the fields define the value, so changing
// either changes every hash.
uint64_t vrc7_core_hash(const Vrc7SoundCore *c, uint64_t h) {
    for (int i = 0; i < 64; i += 8) {
        uint64_t v = 0;
        for (int b = 0; b < 8; b++) v |= (uint64_t)c->regs[i + b] << (8 * b);
        h = hash_combine(h, v);
    }
    for (const Channel &ch : c->channel)
        h = hash_combine(h, (uint64_t)ch.fnum | (uint64_t)ch.block << 16 | (uint64_t)ch.key << 24 |
                                (uint64_t)ch.sustain << 32 | (uint64_t)ch.patch << 40 |
                                (uint64_t)ch.volume << 48);
    for (const Operator &o : c->op) {
        h = hash_combine(h, (uint64_t)o.phase | (uint64_t)(uint32_t)o.output << 32);
        h = hash_combine(h, (uint64_t)(uint32_t)o.feedback[0] | (uint64_t)(uint32_t)o.feedback[1]
                                                                    << 32);
        h = hash_combine(h, (uint64_t)o.tll | (uint64_t)o.state << 16 | (uint64_t)o.level << 24 |
                                (uint64_t)o.rate << 32 | (uint64_t)o.rate_low << 40 |
                                (uint64_t)o.key_rate << 48 | (uint64_t)o.key << 56);
    }
    h = hash_combine(h, (uint64_t)c->tremolo_counter | (uint64_t)c->vibrato_counter << 32);
    h = hash_combine(h, (uint64_t)c->noise | (uint64_t)c->eg_counter << 32);
    h = hash_combine(h, (uint64_t)c->mask | (uint64_t)(uint16_t)c->out << 32 |
                            (uint64_t)c->chip_type << 48);
    uint64_t time_bits;
    // Copies the double's bits, so even the smallest rounding difference shows in the hash.
    memcpy(&time_bits, &c->time, sizeof time_bits);
    h = hash_combine(h, time_bits);
    if (c->converter) {
        memcpy(&time_bits, &c->converter->timer, sizeof time_bits);
        h = hash_combine(h, time_bits);
        // Row 0 is enough because both rows always hold the same samples.
        for (int k = 0; k < 16; k++)
            h = hash_combine(h, (uint64_t)(uint32_t)c->converter->history[0][k]);
    }
    return h;
}
