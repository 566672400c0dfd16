#pragma once

#include <cmath>
#include <vector>

namespace cantelo {

// The pitch of the host's singing in tests: the demo song lies between B3 and C5.
namespace SungPitch {

// The fundamental of a stretch of singing by the cumulative-mean-normalised difference
// (YIN): the first lag under the threshold, refined by a parabola; 0 when unvoiced.
inline double FundamentalOf(const std::vector<float>& samples, size_t start, size_t length, double rate = 48000.0) {
    // The song lies between B3 and C5: lags of 80 to 600 Hz.
    const int minLag = static_cast<int>(rate / 600.0), maxLag = static_cast<int>(rate / 80.0);
    if (start + length + static_cast<size_t>(maxLag) > samples.size()) return 0.0;
    std::vector<double> difference(static_cast<size_t>(maxLag) + 2, 0.0);
    for (int lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0.0;
        for (size_t i = 0; i < length; ++i) {
            const double d = samples[start + i] - samples[start + i + static_cast<size_t>(lag)];
            sum += d * d;
        }
        difference[static_cast<size_t>(lag)] = sum;
    }
    std::vector<double> normalised(difference.size(), 1.0);
    double running = 0.0;
    for (size_t lag = 1; lag < difference.size(); ++lag) {
        running += difference[lag];
        normalised[lag] = running > 0.0 ? difference[lag] * static_cast<double>(lag) / running : 1.0;
    }
    for (int lag = minLag; lag <= maxLag; ++lag) {
        auto best = static_cast<size_t>(lag);
        if (normalised[best] >= 0.2) continue;
        while (best + 1 < normalised.size() - 1 && normalised[best + 1] < normalised[best]) ++best;
        const double a = normalised[best - 1], b = normalised[best], c = normalised[best + 1];
        const double shift = (a - c) / (2.0 * (a - 2.0 * b + c));
        return rate / (static_cast<double>(best) + (std::isfinite(shift) ? shift : 0.0));
    }
    return 0.0;
}

inline double CentsBetween(double frequency, int midiNote) {
    const double expected = 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
    return 1200.0 * std::log2(frequency / expected);
}

}  // namespace SungPitch

}  // namespace cantelo
