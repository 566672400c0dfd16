#pragma once

#include <cstdint>
#include <memory>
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

    // An excitation whose samples reach a bounded number of samples ahead
    // (GetReach) can be split in time: a copy of its whole state goes on as
    // it would (null when it cannot be split), a sample can be stepped over
    // without computing it, and the pending output that earlier samples put
    // ahead can be dropped.
    virtual std::unique_ptr<IExcitation> Clone() const { return nullptr; }
    virtual uint64_t GetReach() const { return 0; }
    // How far ahead, in samples, the pending output holds anything now: at
    // most GetReach().
    virtual uint64_t GetPendingReach() const { return 0; }
    // Moves on by one sample as GetExcitation would, leaving the pending
    // output as it is.
    virtual void SkipExcitation() {}
    virtual void ClearPending() {}
    // For a copy that only has to give its next `samples` samples right: what
    // its samples would put further ahead is dropped (the count goes down by
    // one with each sample). Without it everything is kept, which is as right.
    virtual void LimitPending(uint64_t samples) { static_cast<void>(samples); }
};

}  // namespace nwsinger2
