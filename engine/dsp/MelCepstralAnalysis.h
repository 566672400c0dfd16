#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dsp/RealFft.h"

namespace nwsinger2 {

// Cepstral coefficients c(0..M) of a power spectrum: the inverse transform of
// the log periodogram, halved at 0 and at L/2 so that ln|H| = sum c(m) cos(m w)
// with |H|^2 the periodogram.
//
// Only alpha 0 without refining iterations is built (the first estimate of
// mel-cepstral analysis, which is the final one there); other settings, an
// FFT length that is not a power of two or is not above the order leave the
// object invalid. Run is false for an invalid object, a wrongly sized input
// or a periodogram value that is not positive and finite (its logarithm
// would poison every coefficient). One object serves one thread at a time.
class MelCepstralAnalysis {
public:
    MelCepstralAnalysis(uint64_t fftLength, uint64_t order, double alpha, uint64_t iterations,
                        double convergenceThreshold);

    bool IsValid() const { return valid_; }

    // periodogram: fftLength / 2 + 1 values; the output gets order + 1.
    bool Run(const std::vector<double>& periodogram, std::vector<double>* cepstrum);

private:
    uint64_t fftLength_;
    uint64_t order_;
    bool valid_;
    std::unique_ptr<RealFft<double>> fft_;
    std::vector<std::complex<double>> bins_;
    std::vector<double> quefrency_;
};

}  // namespace nwsinger2
