#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/vocoder/IExcitation.h"
#include "engine/vocoder/PulseTrain.h"
#include "engine/vocoder/RandomGenerators.h"

namespace nwsinger2 {

// Pulses and noise mixed band by band. Every pulse and noise sample is spread
// through the band filters into a ring of future output, and GetExcitation
// hands out the oldest ring value, so nothing is allocated per sample.
// Eleven bands of 161-tap band-pass filters, each with a soft (sigmoid) or
// hard voicing decision and a delay given as a fraction of the pitch period.
class MixedExcitation : public IExcitation {
public:
    static constexpr uint64_t BandCount = 11;
    static constexpr uint64_t FilterLength = 161;
    static constexpr uint64_t FilterCentre = 80;

    // randomAlgorithm: 0 Gaussian noise, 1 a +1/-1 sequence.
    MixedExcitation(int randomAlgorithm, bool softDecision);

    void SetExcitationWeights(double pitchWeight, double noiseWeight, double unvoicedNoiseWeight) override;
    void SetBapThresholds(const std::vector<double>& thresholds) override;
    void SetBapSigmoidGains(const std::vector<double>& gains) override;
    void BeginFrame(double period, const double* bandValues, uint64_t bandCount, uint64_t frameLength) override;
    void EndFrame(double period) override;
    double GetExcitation() override;
    void Reset() override;
    std::unique_ptr<IExcitation> Clone() const override;
    // A sample's filters reach as far as the ring holds.
    uint64_t GetReach() const override { return ring_.size() - 1; }
    uint64_t GetPendingReach() const override;
    void SkipExcitation() override;
    void ClearPending() override;
    void LimitPending(uint64_t samples) override { pendingLimit_ = samples; }

    virtual bool IsSupportedBandCount(uint64_t count);
    virtual void ExciteVoicedFrame(double noise, double pulse, const double* bandValues);
    virtual void ExciteUnvoicedFrame(double noise);

    // The band filters, summing to a unit impulse at the centre tap.
    static const std::vector<std::vector<double>>& GetBandFilters();

protected:
    MixedExcitation(const MixedExcitation& other);
    MixedExcitation& operator=(const MixedExcitation&) = delete;

    void AddScaled(double gain, const double* taps, uint64_t count, uint64_t start);
    // How many of `count` additions from `offset` slots ahead on stay within
    // the pending limit: all of them when they lap the ring, as some of them
    // then land nearer.
    uint64_t Wanted(uint64_t offset, uint64_t count) const;

    std::vector<double> ring_;
    uint64_t ringPosition_ = 0;
    // Slots from the present one on that may still be added to.
    uint64_t pendingLimit_ = std::numeric_limits<uint64_t>::max();
    double pitchWeight_ = 1.0;
    double noiseWeight_ = 1.0;
    double unvoicedNoiseWeight_ = 1.0;

private:
    // Each band's gains for a sample, two bands at a time.
    void SoftGains(double noise, double pulse, const double* bandValues, double* gains) const;

    bool softDecision_;
    // Padded to whole register pairs; the padding band's gain is never used.
    static constexpr uint64_t kPaddedBands = BandCount + 1;
    alignas(16) double thresholds_[kPaddedBands];
    alignas(16) double sigmoidGains_[kPaddedBands];
    PulseTrain pulses_;
    std::vector<double> bandValues_;
    std::vector<double> bandIncrements_;
    std::unique_ptr<IRandomGenerator> random_;
};

// Two bands (below and above an eighth of the sampling rate) of 31-tap
// filters with fixed thresholds; no weights.
class FastMixedExcitation : public MixedExcitation {
public:
    static constexpr uint64_t FilterLength = 31;
    static constexpr uint64_t FilterCentre = 15;

    explicit FastMixedExcitation(int randomAlgorithm);
    std::unique_ptr<IExcitation> Clone() const override;

    bool IsSupportedBandCount(uint64_t count) override;
    void ExciteVoicedFrame(double noise, double pulse, const double* bandValues) override;
    void ExciteUnvoicedFrame(double noise) override;
};

}  // namespace nwsinger2
