// Measures of a recorded tone: its frequency from the rising zero crossings
// (with hysteresis, so ripple near zero does not count, and interpolated
// between samples) and its RMS level. A moving average of `window` samples
// first takes out ripple far above the tone (a time-multiplexed chip's).
#pragma once

#include <math.h>

#include <algorithm>
#include <vector>

// Hz at `rate` samples per second; 0 when fewer than two crossings.
inline double tone_frequency(const std::vector<double> &input, double rate, int window = 1) {
    std::vector<double> samples;
    double sum = 0.0;
    for (size_t i = 0; i < input.size(); i++) {
        sum += input[i];
        if (i >= (size_t)window) sum -= input[i - window];
        if (i + 1 >= (size_t)window) samples.push_back(sum / window);
    }
    double peak = 0.0;
    for (double s : samples) peak = std::max(peak, fabs(s));
    const double arm = -0.3 * peak;
    bool armed = false;
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); i++) {
        if (samples[i] < arm) armed = true;
        if (armed && samples[i - 1] < 0.0 && samples[i] >= 0.0) {
            const double t = (double)(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (crossings == 0) first = t;
            last = t;
            crossings++;
            armed = false;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * rate / (last - first);
}

inline double tone_rms(const std::vector<double> &samples) {
    double sum = 0.0;
    for (double s : samples) sum += s * s;
    return samples.empty() ? 0.0 : sqrt(sum / (double)samples.size());
}
