/*
 * Turns a periodogram into cepstral coefficients. The logarithms of the bins enter the inverse
 * transform as purely real values, so the result is an even sequence and its first half says
 * everything.
 */
#include "engine/dsp/MelCepstralAnalysis.h"

#include <cmath>

#include "engine/dsp/PowerOfTwo.h"

namespace nwsinger2 {

MelCepstralAnalysis::MelCepstralAnalysis(uint64_t fftLength, uint64_t order, double alpha, uint64_t iterations,
                                         double convergenceThreshold)
    : fftLength_(fftLength), order_(order) {
    valid_ = alpha == 0.0 && iterations == 0 && convergenceThreshold >= 0.0 && IsPowerOfTwo(fftLength) &&
             fftLength > order && fftLength >= 2;
    if (!valid_) return;
    fft_ = std::make_unique<RealFft<double>>(fftLength);
    bins_.resize(fft_->GetBinCount());
    quefrency_.resize(fftLength);
}

bool MelCepstralAnalysis::Run(const std::vector<double>& periodogram, std::vector<double>* cepstrum) {
    if (!valid_ || periodogram.size() != bins_.size() || cepstrum == nullptr) return false;
    for (size_t k = 0; k < bins_.size(); ++k) {
        const double power = periodogram[k];
        // Written as a negation so that NaN, which fails the comparison, is refused along with
        // zero and negative values.
        if (!(power > 0.0) || !std::isfinite(power)) return false;
        bins_[k] = std::log(power);
    }
    fft_->Inverse(bins_.data(), quefrency_.data());
    const uint64_t half = fftLength_ / 2;
    // The inverse transform does not divide by the length, so its output is fftLength_ times too
    // large.
    const double scale = 1.0 / static_cast<double>(fftLength_);
    cepstrum->assign(order_ + 1, 0.0);
    // With length 8 and order 6 the loop ends at m = 4, and coefficients 5 and 6 keep the zero
    // from assign.
    for (uint64_t m = 0; m <= order_ && m <= half; ++m) {
        const double edge = (m == 0 || m == half) ? 0.5 : 1.0;
        (*cepstrum)[m] = quefrency_[m] * scale * edge;
    }
    return true;
}

}  // namespace nwsinger2
