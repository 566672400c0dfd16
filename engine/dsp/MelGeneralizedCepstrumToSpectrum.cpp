/*
 * Pads a cepstrum with zeros to the FFT length, transforms it forward and splits each complex bin
 * into log amplitude and phase. The constructor accepts only the settings this plain transform
 * covers and allocates the work arrays. Run checks that outcome first, then reuses the same arrays
 * from call to call.
 */
#include "engine/dsp/MelGeneralizedCepstrumToSpectrum.h"

#include <algorithm>

#include "engine/dsp/PowerOfTwo.h"

namespace nwsinger2 {

MelGeneralizedCepstrumToSpectrum::MelGeneralizedCepstrumToSpectrum(uint64_t order, double alpha, double gamma,
                                                                   bool normalized, bool multiplied, uint64_t fftLength)
    : order_(order), fftLength_(fftLength) {
    // A length above the order leaves room for all order + 1 coefficients: length 8 takes order 7
    // at most.
    valid_ = alpha == 0.0 && gamma == 0.0 && !normalized && !multiplied && IsPowerOfTwo(fftLength) &&
             fftLength > order && fftLength >= 2;
    if (!valid_) return;
    fft_ = std::make_unique<RealFft<double>>(fftLength);
    padded_.assign(fftLength, 0.0);
    bins_.resize(fft_->GetBinCount());
}

bool MelGeneralizedCepstrumToSpectrum::Run(const std::vector<double>& cepstrum, std::vector<double>* logAmplitude,
                                           std::vector<double>* phase) {
    if (!valid_ || cepstrum.size() != order_ + 1 || logAmplitude == nullptr || phase == nullptr) return false;
    std::copy(cepstrum.begin(), cepstrum.end(), padded_.begin());
    std::fill(padded_.begin() + static_cast<std::ptrdiff_t>(order_ + 1), padded_.end(), 0.0);
    fft_->Forward(padded_.data(), bins_.data());
    logAmplitude->resize(bins_.size());
    phase->resize(bins_.size());
    for (size_t k = 0; k < bins_.size(); ++k) {
        (*logAmplitude)[k] = bins_[k].real();
        (*phase)[k] = bins_[k].imag();
    }
    return true;
}

}  // namespace nwsinger2
