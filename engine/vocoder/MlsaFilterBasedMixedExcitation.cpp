/*
 * Makes each sample from weighted noise and a weighted pulse, each sent through its own MLSA
 * filter, and adds the two. BeginFrame derives both filters from one set of shares per frequency
 * and has to come before GetExcitation, as an unstarted filter throws. EndFrame settles the pulse
 * train and both filters at the end of the frame.
 */
#include "engine/vocoder/MlsaFilterBasedMixedExcitation.h"

#include <cmath>
#include <stdexcept>

namespace nwsinger2 {

namespace {
constexpr uint64_t kFftLength = 256;
constexpr uint64_t kPadeOrder = 4;
constexpr double kFilterAlpha = 0.55;
}  // namespace

// The cepstral order is bandCount - 1, and a power spectrum has 256 / 2 + 1 = 129 bins. At least
// two bands are needed, since MlsaFilter rejects fewer coefficients.
MlsaFilterBasedMixedExcitation::MlsaFilterBasedMixedExcitation(uint64_t bandCount)
    : toSpectrum_(bandCount - 1, 0.0, 0.0, false, false, kFftLength),
      analysis_(kFftLength, bandCount - 1, 0.0, 0, 0.0),
      bandValues_(bandCount),
      powerSpectrum_(kFftLength / 2 + 1),
      cepstrum_(bandCount),
      noiseFilter_(bandCount),
      pulseFilter_(bandCount) {
    for (MlsaFilter* filter : {&noiseFilter_, &pulseFilter_}) {
        filter->SetPadeOrder(kPadeOrder);
        filter->SetAlpha(kFilterAlpha);
    }
}

void MlsaFilterBasedMixedExcitation::SetExcitationWeights(double pitchWeight, double noiseWeight,
                                                          double unvoicedNoiseWeight) {
    pitchWeight_ = pitchWeight;
    noiseWeight_ = noiseWeight;
    unvoicedNoiseWeight_ = unvoicedNoiseWeight;
}

void MlsaFilterBasedMixedExcitation::StartFilter(MlsaFilter& filter, uint64_t frameLength) {
    // The shares are amplitudes, so a share of 0.5 becomes a power of 0.25.
    for (size_t k = 0; k < share_.size(); ++k) powerSpectrum_[k] = share_[k] * share_[k];
    if (!analysis_.Run(powerSpectrum_, &cepstrum_)) throw std::logic_error("sp2mcep");
    filter.StartOfFrame(cepstrum_.data(), frameLength, 0);
}

// The band values are a cepstrum of the aperiodicity, s its log amplitude per
// frequency: the noise gets the share 1 / (exp(s) + 1) of each frequency and
// the pulses the rest, each share as the power spectrum of its filter.
void MlsaFilterBasedMixedExcitation::BeginFrame(double period, const double* bandValues, uint64_t bandCount,
                                                uint64_t frameLength) {
    pulses_.BeginFrame(period, frameLength);
    bandValues_.assign(bandValues, bandValues + bandCount);
    if (!toSpectrum_.Run(bandValues_, &logAmplitude_, &phase_)) throw std::logic_error("mcep2sp");
    share_.resize(logAmplitude_.size());
    for (size_t k = 0; k < share_.size(); ++k) share_[k] = 1.0 / (std::exp(logAmplitude_[k]) + 1.0);
    StartFilter(noiseFilter_, frameLength);
    // The shares are overwritten in place, so the noise filter has to be started before this. A
    // log amplitude of 0 gives both filters 0.5.
    for (double& share : share_) share = 1.0 - share;
    StartFilter(pulseFilter_, frameLength);
}

void MlsaFilterBasedMixedExcitation::EndFrame(double period) {
    pulses_.EndFrame(period);
    noiseFilter_.EndOfFrame();
    pulseFilter_.EndOfFrame();
}

double MlsaFilterBasedMixedExcitation::GetExcitation() {
    const bool voiced = pulses_.IsVoiced();
    double noise = random_.Next() * (voiced ? noiseWeight_ : unvoicedNoiseWeight_);
    double pulse = 0.0;
    if (voiced) {
        pulse = pulses_.NextPulse() * pitchWeight_;
        pulses_.Step();
    }
    noiseFilter_.Apply(1, &noise);
    // Runs in unvoiced samples too, with a zero input, so that the filter's tail rings out and its
    // coefficient ramp keeps pace with the frame.
    pulseFilter_.Apply(1, &pulse);
    return noise + pulse;
}

void MlsaFilterBasedMixedExcitation::Reset() {
    // The weights survive a reset, but the filters lose their buffers and need a new BeginFrame
    // before the next sample.
    pulses_.Reset();
    noiseFilter_.Reset();
    pulseFilter_.Reset();
    random_.Reset();
}

}  // namespace nwsinger2
