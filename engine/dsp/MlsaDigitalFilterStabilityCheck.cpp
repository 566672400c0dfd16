/*
 * Measures how high a cepstrum's spectrum rises once the gain is taken out, and brings it down
 * when it passes the threshold. Run removes the gain, MaximumOf finds the peak, and Modify,
 * reached only for an unstable frame, rewrites the coefficients and adds the gain back. The steps
 * share member buffers: Modify relies on what the same Run has just left in gainRemoved_ and, in
 * the FFT mode, in bins_, so their order is fixed.
 */
#include "engine/dsp/MlsaDigitalFilterStabilityCheck.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/dsp/PowerOfTwo.h"

namespace nwsinger2 {

MlsaDigitalFilterStabilityCheck::MlsaDigitalFilterStabilityCheck(uint64_t order, double alpha, double threshold)
    : order_(order), alpha_(alpha), threshold_(threshold), fast_(true) {
    // A NaN alpha or threshold fails these comparisons and leaves the object invalid.
    valid_ = std::abs(alpha) < 1.0 && threshold > 0.0;
    gainRemoved_.resize(order + 1);
}

MlsaDigitalFilterStabilityCheck::MlsaDigitalFilterStabilityCheck(uint64_t order, double alpha, double threshold,
                                                                 uint64_t fftLength, ModificationType modification)
    : order_(order),
      alpha_(alpha),
      threshold_(threshold),
      fast_(false),
      fftLength_(fftLength),
      modification_(modification) {
    valid_ = std::abs(alpha) < 1.0 && threshold > 0.0 && IsPowerOfTwo(fftLength) && fftLength > order &&
             fftLength >= 2 && (modification == kClipping || modification == kScaling);
    gainRemoved_.resize(order + 1);
    if (!valid_) return;
    fft_ = std::make_unique<RealFft<double>>(fftLength);
    padded_.assign(fftLength, 0.0);
    bins_.resize(fft_->GetBinCount());
}

bool MlsaDigitalFilterStabilityCheck::Run(std::vector<double>* melCepstrum, bool* isStable, double* maximum) {
    if (melCepstrum == nullptr) return false;
    // The temporary copy keeps input and output separate objects in the overload called here.
    return Run(std::vector<double>(*melCepstrum), melCepstrum, isStable, maximum);
}

bool MlsaDigitalFilterStabilityCheck::Run(const std::vector<double>& melCepstrum, std::vector<double>* modified,
                                          bool* isStable, double* maximum) {
    if (!valid_ || isStable == nullptr || melCepstrum.size() != order_ + 1) return false;
    if (modified != nullptr) *modified = melCepstrum;
    // The only coefficient is then the gain itself, so nothing is left to measure.
    if (order_ == 0) {
        *isStable = true;
        if (maximum != nullptr) *maximum = 0.0;
        return true;
    }
    // The gain b(0) = sum c(m) (-alpha)^m; F is the cepstrum without it.
    double gain = 0.0;
    double power = 1.0;
    // For alpha 0.5 and c = {2, 1} the gain is 2 - 0.5 = 1.5, and gainRemoved_ becomes {0.5, 1}.
    for (uint64_t m = 0; m <= order_; ++m) {
        gain += melCepstrum[m] * power;
        power *= -alpha_;
    }
    gainRemoved_ = melCepstrum;
    gainRemoved_[0] -= gain;

    const double largest = MaximumOf(gainRemoved_);
    *isStable = !(threshold_ < largest);
    if (maximum != nullptr) *maximum = largest;
    if (modified != nullptr && !*isStable) Modify(largest, gain, modified);
    return true;
}

// The spectrum's amplitude is symmetric, so the bins up to half the length
// hold its maximum.
double MlsaDigitalFilterStabilityCheck::MaximumOf(const std::vector<double>& gainRemoved) {
    if (fast_) return std::accumulate(gainRemoved.begin(), gainRemoved.end(), 0.0);
    // An earlier Modify may have left its inverse transform in padded_, and the entries above the
    // order must be zero.
    std::fill(padded_.begin(), padded_.end(), 0.0);
    std::copy(gainRemoved.begin(), gainRemoved.end(), padded_.begin());
    fft_->Forward(padded_.data(), bins_.data());
    double largest = 0.0;
    for (const std::complex<double>& bin : bins_) largest = std::max(largest, std::abs(bin));
    return largest;
}

void MlsaDigitalFilterStabilityCheck::Modify(double maximum, double gain, std::vector<double>* modified) {
    if (fast_) {
        // The maximum exceeds the positive threshold whenever this runs, so the divisor is not
        // zero.
        for (uint64_t m = 0; m <= order_; ++m) (*modified)[m] = gainRemoved_[m] * threshold_ / maximum;
    } else {
        // bins_ still hold the spectrum of gainRemoved_.
        for (std::complex<double>& bin : bins_) {
            const double amplitude = std::abs(bin);
            if (modification_ == kScaling) {
                // One factor for the whole spectrum: threshold 4.5 and maximum 9 halve each bin.
                bin *= threshold_ / maximum;
            } else if (amplitude > threshold_) {
                // A positive real factor brings the amplitude down to the threshold and keeps the
                // bin's phase.
                bin *= threshold_ / amplitude;
            }
        }
        fft_->Inverse(bins_.data(), padded_.data());
        // Undoes the transform's missing 1/L factor. Entries above the order are dropped, so after
        // clipping the spectrum of the kept coefficients can differ from the clipped one.
        for (uint64_t m = 0; m <= order_; ++m) (*modified)[m] = padded_[m] / static_cast<double>(fftLength_);
    }
    (*modified)[0] += gain;
}

}  // namespace nwsinger2
