#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dsp/RealFft.h"

namespace nwsinger2 {

// The spectrum of a cepstrum: the transform of c(0..M), zero-padded to the
// FFT length L, read as ln|H| (real part) and phase (imaginary part) at the
// L/2 + 1 bins from 0 to half the sampling rate.
//
// Only the plain cepstral case (alpha 0, gamma 0, neither gain-normalised nor
// gamma-multiplied) is built; any other setting, an FFT length that is not a
// power of two or is not above the order leaves the object invalid and every
// Run false. One object serves one thread at a time; objects are independent.
class MelGeneralizedCepstrumToSpectrum {
public:
    MelGeneralizedCepstrumToSpectrum(uint64_t order, double alpha, double gamma, bool normalized, bool multiplied,
                                     uint64_t fftLength);

    bool IsValid() const { return valid_; }
    uint64_t GetFftLength() const { return fftLength_; }

    // cepstrum: order + 1 values; the outputs get fftLength / 2 + 1 values.
    bool Run(const std::vector<double>& cepstrum, std::vector<double>* logAmplitude, std::vector<double>* phase);

private:
    uint64_t order_;
    uint64_t fftLength_;
    bool valid_;
    std::unique_ptr<RealFft<double>> fft_;
    std::vector<double> padded_;
    std::vector<std::complex<double>> bins_;
};

}  // namespace nwsinger2
