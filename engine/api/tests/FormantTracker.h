#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// Formants of a stretch of sung samples by linear prediction, as a
// phonetician measures them: the samples low-passed and taken down to
// 12 kHz, Hamming windows of 25 ms whose autocorrelations are summed, an
// all-pole model of order 14 (Levinson-Durbin), and the angles of its
// roots whose bandwidths are those of a resonance (below 600 Hz), lowest
// first.
namespace nwsinger2::testing::formants {

constexpr double kAnalysisRate = 12000.0;
constexpr size_t kOrder = 14;
constexpr double kWindowSeconds = 0.025;
constexpr double kWidestBandwidth = 600.0;
constexpr double kLowestFormant = 90.0;

// Every factor-th sample after a windowed-sinc low-pass below the new
// Nyquist frequency.
inline std::vector<double> Decimate(const std::vector<double>& samples, size_t factor) {
    constexpr int kHalfTaps = 96;
    const double cutoff = 0.45 / static_cast<double>(factor);  // of the input rate
    std::vector<double> taps(2 * kHalfTaps + 1);
    for (int k = -kHalfTaps; k <= kHalfTaps; ++k) {
        const double x = static_cast<double>(k);
        const double sinc = k == 0 ? 2.0 * cutoff : std::sin(2.0 * M_PI * cutoff * x) / (M_PI * x);
        const double blackman = 0.42 + 0.5 * std::cos(M_PI * x / kHalfTaps) + 0.08 * std::cos(2.0 * M_PI * x / kHalfTaps);
        taps[static_cast<size_t>(k + kHalfTaps)] = sinc * blackman;
    }
    std::vector<double> out;
    for (size_t i = kHalfTaps; i + kHalfTaps < samples.size(); i += factor) {
        double sum = 0.0;
        for (size_t t = 0; t < taps.size(); ++t) sum += taps[t] * samples[i + t - kHalfTaps];
        out.push_back(sum);
    }
    return out;
}

// The prediction polynomial 1 + a1 z^-1 + ... from autocorrelations.
inline std::vector<double> LevinsonDurbin(const std::vector<double>& r) {
    std::vector<double> a(r.size(), 0.0);
    a[0] = 1.0;
    double error = r[0];
    for (size_t i = 1; i < r.size() && error > 0.0; ++i) {
        double acc = r[i];
        for (size_t j = 1; j < i; ++j) acc += a[j] * r[i - j];
        const double k = -acc / error;
        std::vector<double> previous = a;
        for (size_t j = 1; j < i; ++j) a[j] = previous[j] + k * previous[i - j];
        a[i] = k;
        error *= 1.0 - k * k;
    }
    return a;
}

// The roots of z^n + a1 z^(n-1) + ... + an by simultaneous (Durand-Kerner)
// iteration.
inline std::vector<std::complex<double>> PolynomialRoots(const std::vector<double>& a) {
    const size_t n = a.size() - 1;
    auto value = [&](std::complex<double> z) {
        std::complex<double> sum = 1.0;
        for (size_t k = 1; k <= n; ++k) sum = sum * z + a[k];
        return sum;
    };
    std::vector<std::complex<double>> roots(n);
    const std::complex<double> seed(0.4, 0.9);
    for (size_t k = 0; k < n; ++k) roots[k] = std::pow(seed, static_cast<double>(k));
    for (int iteration = 0; iteration < 2000; ++iteration) {
        double largestStep = 0.0;
        for (size_t k = 0; k < n; ++k) {
            std::complex<double> denominator = 1.0;
            for (size_t j = 0; j < n; ++j) {
                if (j != k) denominator *= roots[k] - roots[j];
            }
            const std::complex<double> step = value(roots[k]) / denominator;
            roots[k] -= step;
            largestStep = std::max(largestStep, std::abs(step));
        }
        if (largestStep < 1e-13) break;
    }
    return roots;
}

// The formants (Hz) of the samples (at rate Hz) between begin and end.
inline std::vector<double> MeasureFormants(const std::vector<double>& samples, double rate, size_t begin,
                                           size_t end) {
    const size_t factor = static_cast<size_t>(std::lround(rate / kAnalysisRate));
    const std::vector<double> low = Decimate(std::vector<double>(samples.begin() + static_cast<std::ptrdiff_t>(begin),
                                                                 samples.begin() + static_cast<std::ptrdiff_t>(end)),
                                             factor);
    const size_t window = static_cast<size_t>(kWindowSeconds * kAnalysisRate);
    std::vector<double> r(kOrder + 1, 0.0);
    for (size_t start = 0; start + window <= low.size(); start += window / 2) {
        std::vector<double> frame(window);
        for (size_t i = 0; i < window; ++i) {
            const double hamming = 0.54 - 0.46 * std::cos(2.0 * M_PI * static_cast<double>(i) / (window - 1));
            frame[i] = low[start + i] * hamming;
        }
        for (size_t lag = 0; lag <= kOrder; ++lag) {
            for (size_t i = lag; i < window; ++i) r[lag] += frame[i] * frame[i - lag];
        }
    }
    std::vector<double> found;
    if (r[0] <= 0.0) return found;
    for (const std::complex<double>& root : PolynomialRoots(LevinsonDurbin(r))) {
        if (root.imag() <= 0.0) continue;
        const double hertz = std::arg(root) * kAnalysisRate / (2.0 * M_PI);
        const double bandwidth = -std::log(std::abs(root)) * kAnalysisRate / M_PI;
        if (hertz > kLowestFormant && bandwidth < kWidestBandwidth) found.push_back(hertz);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The natural-log amplitude at a frequency of a cascade of unit-gain
// resonators (formants and bandwidths in Hz).
inline double ResonanceLogAmplitude(const std::vector<double>& formants, const std::vector<double>& bandwidths,
                                    double hertz, double rate) {
    const double w = 2.0 * M_PI * hertz / rate;
    double total = 0.0;
    for (size_t k = 0; k < formants.size(); ++k) {
        const double r = std::exp(-M_PI * bandwidths[k] / rate);
        const double c = 2.0 * r * std::cos(2.0 * M_PI * formants[k] / rate);
        const double gain = 1.0 - c + r * r;
        const double real = 1.0 - c * std::cos(w) + r * r * std::cos(2.0 * w);
        const double imaginary = c * std::sin(w) - r * r * std::sin(2.0 * w);
        total += std::log(std::abs(gain) / std::hypot(real, imaginary));
    }
    return total;
}

// A vowel as the resonances alone sing it at a pitch: every harmonic below
// the Nyquist frequency at the resonances' amplitude.
inline std::vector<double> ResonantHarmonics(const std::vector<double>& formants,
                                             const std::vector<double>& bandwidths, double f0, double rate,
                                             size_t count) {
    std::vector<double> samples(count, 0.0);
    for (double harmonic = f0; harmonic < 0.45 * rate; harmonic += f0) {
        const double amplitude = std::exp(ResonanceLogAmplitude(formants, bandwidths, harmonic, rate));
        const double step = 2.0 * M_PI * harmonic / rate;
        for (size_t i = 0; i < count; ++i) samples[i] += amplitude * std::cos(step * static_cast<double>(i));
    }
    return samples;
}

}  // namespace nwsinger2::testing::formants
