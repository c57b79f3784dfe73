// The 512-entry colour table: every 6-bit console colour under every
// combination of the three emphasis bits, found by simulating the chip's
// composite signal over one colour-subcarrier period (twelve phases) and
// decoding it as YUV.
//
// The result must be the same bits under every compiler and C library, so
// the code uses only IEEE basic operations and square roots (no libm
// trigonometry; the twelve phase angles are multiples of 15 degrees whose
// sines and cosines have exact closed forms), and the build forbids
// contraction into fused multiply-adds.
#include <math.h>

#include "console/palette.h"

uint32_t nes_palette[512];

static inline uint32_t channel_byte(double c) {
    if (c <= 0) return 0;
    if (c >= 1) return 255;
    return (uint32_t)(c * 255 + 0.5);
}

void nes_palette_build(void) {
    static const double low_level[4] = {0.350, 0.518, 0.962, 1.550};
    static const double high_level[4] = {1.094, 1.506, 1.962, 1.962};
    const double black = 0.518;
    const double span = 1.444;
    const double emphasis_scale = 0.746;

    // cos and sin of (j - 0.5) x pi / 6 for the phases j = 0-11.
    const double c15 = (sqrt(6.0) + sqrt(2.0)) / 4;
    const double s15 = (sqrt(6.0) - sqrt(2.0)) / 4;
    const double r45 = sqrt(2.0) / 2;
    const double cos_a[12] = {c15, c15, r45, s15, -s15, -r45, -c15, -c15, -r45, -s15, s15, r45};
    const double sin_a[12] = {-s15, s15, r45, c15, c15, r45, s15, -s15, -r45, -c15, -c15, -r45};

    for (unsigned i = 0; i < 512; i++) {
        const unsigned hue = i & 15;
        const unsigned luma = (i >> 4) & 3;
        double lo, hi;
        if (hue == 0) {
            lo = hi = high_level[luma];
        } else if (hue <= 12) {
            lo = low_level[luma];
            hi = high_level[luma];
        } else if (hue == 13) {
            lo = hi = low_level[luma];
        } else {
            lo = hi = black;
        }
        double y = 0, u = 0, v = 0;
        for (unsigned j = 0; j < 12; j++) {
            double s = (hue + j) % 12 < 6 ? hi : lo;
            const bool dimmed = ((i & 0x040) && j % 12 < 6) || ((i & 0x080) && (j + 4) % 12 < 6) ||
                                ((i & 0x100) && (j + 8) % 12 < 6);
            if (dimmed) s *= emphasis_scale;
            const double f = (s - black) / span;
            y += f;
            u += f * cos_a[j];
            v += f * sin_a[j];
        }
        const double Y = y / 12;
        const double U = u / 6;
        const double V = -v / 6;
        const double r = Y + 1.14 * V;
        const double g = Y - 0.395 * U - 0.581 * V;
        const double b = Y + 2.032 * U;
        nes_palette[i] =
            0xFF000000u | channel_byte(r) << 16 | channel_byte(g) << 8 | channel_byte(b);
    }
}
