#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dsp/RealFft.h"

namespace nwsinger2 {

// Checks whether a mel-cepstrum keeps the MLSA filter within the range where
// its Pade approximation holds: the largest amplitude of the gain-removed
// cepstrum's spectrum, max|F|, must not exceed a threshold R. An unstable
// frame can be modified: scaling multiplies F by R / max|F| (which keeps its
// shape and the gain); clipping limits each frequency bin to R, once.
//
// The fast check takes F at 0 Hz (the sum of its coefficients, signed) as the
// maximum and always scales. One object serves one thread at a time.
class MlsaDigitalFilterStabilityCheck {
public:
    enum ModificationType { kClipping = 0, kScaling = 1 };

    // The fast check.
    MlsaDigitalFilterStabilityCheck(uint64_t order, double alpha, double threshold);
    // The check over an FFT of the given length (a power of two above the order).
    MlsaDigitalFilterStabilityCheck(uint64_t order, double alpha, double threshold, uint64_t fftLength,
                                    ModificationType modification);

    bool IsValid() const { return valid_; }

    // melCepstrum: order + 1 values. With modified given, it receives the
    // modified cepstrum of an unstable frame and a copy of a stable one.
    // maximum (optional) receives max|F| before any modification. False for
    // an invalid object or a cepstrum of another length.
    bool Run(const std::vector<double>& melCepstrum, std::vector<double>* modified, bool* isStable, double* maximum);
    // The same, modifying the cepstrum in place.
    bool Run(std::vector<double>* melCepstrum, bool* isStable, double* maximum);

private:
    double MaximumOf(const std::vector<double>& gainRemoved);
    void Modify(double maximum, double gain, std::vector<double>* modified);

    uint64_t order_;
    double alpha_;
    double threshold_;
    bool fast_;
    uint64_t fftLength_ = 0;
    ModificationType modification_ = kScaling;
    bool valid_;
    std::unique_ptr<RealFft<double>> fft_;
    std::vector<double> gainRemoved_;
    std::vector<double> padded_;
    std::vector<std::complex<double>> bins_;
};

}  // namespace nwsinger2
