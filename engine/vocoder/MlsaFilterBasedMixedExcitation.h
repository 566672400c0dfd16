#pragma once

#include <cstdint>
#include <vector>

#include "engine/dsp/MelCepstralAnalysis.h"
#include "engine/dsp/MelGeneralizedCepstrumToSpectrum.h"
#include "engine/vocoder/IExcitation.h"
#include "engine/vocoder/MlsaFilter.h"
#include "engine/vocoder/PulseTrain.h"
#include "engine/vocoder/RandomGenerators.h"

namespace nwsinger2 {

// Reads a frame's band values as the cepstrum of its aperiodicity and shapes
// noise with the aperiodic share of each frequency and the pulses with the
// periodic share, each through its own MLSA filter.
class MlsaFilterBasedMixedExcitation : public IExcitation {
public:
    explicit MlsaFilterBasedMixedExcitation(uint64_t bandCount);

    void SetExcitationWeights(double pitchWeight, double noiseWeight, double unvoicedNoiseWeight) override;
    void SetBapThresholds(const std::vector<double>&) override {}
    void SetBapSigmoidGains(const std::vector<double>&) override {}
    void BeginFrame(double period, const double* bandValues, uint64_t bandCount, uint64_t frameLength) override;
    void EndFrame(double period) override;
    double GetExcitation() override;
    void Reset() override;

private:
    void StartFilter(MlsaFilter& filter, uint64_t frameLength);

    double pitchWeight_ = 1.0;
    double noiseWeight_ = 1.0;
    double unvoicedNoiseWeight_ = 1.0;
    PulseTrain pulses_;
    MelGeneralizedCepstrumToSpectrum toSpectrum_;
    MelCepstralAnalysis analysis_;
    std::vector<double> bandValues_;
    std::vector<double> logAmplitude_;
    std::vector<double> phase_;
    std::vector<double> share_;
    std::vector<double> powerSpectrum_;
    std::vector<double> cepstrum_;
    MlsaFilter noiseFilter_;
    MlsaFilter pulseFilter_;
    GaussianRandomGenerator random_;
};

}  // namespace nwsinger2
