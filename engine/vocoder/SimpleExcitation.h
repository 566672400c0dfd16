#pragma once

#include "engine/vocoder/IExcitation.h"
#include "engine/vocoder/PulseTrain.h"
#include "engine/vocoder/RandomGenerators.h"

namespace nwsinger2 {

// Pulses in voiced frames, Gaussian noise in unvoiced ones; the band values
// and all settings are ignored.
class SimpleExcitation : public IExcitation {
public:
    void SetExcitationWeights(double, double, double) override {}
    void SetBapThresholds(const std::vector<double>&) override {}
    void SetBapSigmoidGains(const std::vector<double>&) override {}
    void BeginFrame(double period, const double*, uint64_t, uint64_t frameLength) override {
        pulses_.BeginFrame(period, frameLength);
    }
    void EndFrame(double period) override { pulses_.EndFrame(period); }
    double GetExcitation() override;
    void Reset() override;

private:
    PulseTrain pulses_;
    GaussianRandomGenerator random_;
};

}  // namespace nwsinger2
