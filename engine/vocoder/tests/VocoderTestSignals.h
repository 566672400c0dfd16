#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/dsp/RealFft.h"

namespace nwsinger2::testing {

// Largest |F(w)| of the filter part of a mel-cepstrum (its gain removed), on
// the warped axis: what decides whether the Pade approximation holds.
inline double FilterPeak(const std::vector<double>& c, double alpha) {
    const uint64_t length = 512;
    std::vector<double> x(length, 0.0);
    double gain = 0.0;
    double power = 1.0;
    for (size_t m = 0; m < c.size(); ++m, power *= -alpha) gain += c[m] * power;
    x[0] = c[0] - gain;
    for (size_t m = 1; m < c.size(); ++m) x[m] = c[m];
    std::vector<std::complex<double>> bins(length / 2 + 1);
    RealFft<double>(length).Forward(x.data(), bins.data());
    double peak = 0.0;
    for (const auto& bin : bins) peak = std::max(peak, std::abs(bin));
    return peak;
}

// Frames of slowly changing, varied mel-cepstra whose filter part stays
// below `limit`, so that every Pade order in use is accurate and stable.
inline std::vector<std::vector<double>> VariedMelCepstra(uint64_t frames, uint64_t order, double alpha, unsigned seed,
                                                         double limit = 3.0) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> amplitude(order + 1), rate(order + 1), phase(order + 1);
    for (uint64_t m = 1; m <= order; ++m) {
        amplitude[m] = (0.4 + 1.6 * uniform(generator)) / std::pow(static_cast<double>(m), 1.1);
        rate[m] = 0.002 + 0.05 * uniform(generator);
        phase[m] = 6.283185307179586 * uniform(generator);
    }
    std::vector<std::vector<double>> result(frames, std::vector<double>(order + 1));
    for (uint64_t t = 0; t < frames; ++t) {
        std::vector<double>& c = result[t];
        for (uint64_t m = 1; m <= order; ++m) {
            c[m] = amplitude[m] * std::sin(6.283185307179586 * rate[m] * t + phase[m]);
        }
        const double peak = FilterPeak(c, alpha);
        if (peak > limit) {
            for (uint64_t m = 1; m <= order; ++m) c[m] *= limit / peak;
        }
        c[0] = -1.0 + 0.8 * std::sin(0.01 * t);
    }
    return result;
}

// Pulse trains of changing pitch with breath noise, and unvoiced stretches.
inline std::vector<double> VariedExcitation(uint64_t samples, unsigned seed) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> x(samples, 0.0);
    double phase = 0.0;
    for (uint64_t n = 0; n < samples; ++n) {
        const double t = static_cast<double>(n) / 48000.0;
        const bool voiced = std::fmod(t, 0.7) < 0.55;
        const double period = 48000.0 / (180.0 + 120.0 * std::sin(2.0 * t));
        if (voiced) {
            phase += 1.0;
            if (phase >= period) {
                phase -= period;
                x[n] = std::sqrt(period);
            }
            x[n] += 0.2 * noise(generator);
        } else {
            phase = 0.0;
            x[n] = noise(generator);
        }
    }
    return x;
}

// 10 log10 of the error energy over the reference energy.
inline double RelativeErrorDb(const std::vector<double>& ours, const std::vector<double>& reference) {
    double error = 0.0;
    double energy = 0.0;
    for (size_t n = 0; n < reference.size(); ++n) {
        error += (ours[n] - reference[n]) * (ours[n] - reference[n]);
        energy += reference[n] * reference[n];
    }
    return 10.0 * std::log10(error / energy);
}

}  // namespace nwsinger2::testing
