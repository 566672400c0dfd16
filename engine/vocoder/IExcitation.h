#pragma once

#include <cstdint>
#include <vector>

namespace nwsinger2 {

// Turns a pitch period and the band values of one frame into excitation
// samples, one GetExcitation per sample between BeginFrame and EndFrame.
class IExcitation {
public:
    virtual ~IExcitation() = default;
    virtual void SetExcitationWeights(double pitchWeight, double noiseWeight, double unvoicedNoiseWeight) = 0;
    virtual void SetBapThresholds(const std::vector<double>& thresholds) = 0;
    virtual void SetBapSigmoidGains(const std::vector<double>& gains) = 0;
    // period in samples, 0 for an unvoiced frame.
    virtual void BeginFrame(double period, const double* bandValues, uint64_t bandCount, uint64_t frameLength) = 0;
    // The stored period becomes exactly this value.
    virtual void EndFrame(double period) = 0;
    virtual double GetExcitation() = 0;
    // Clears the signal state and restarts the noise; the settings stay.
    virtual void Reset() = 0;
};

}  // namespace nwsinger2
