#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/core/StreamRandomAccessors.h"
#include "engine/synthesizer/ISampleSynthesizer.h"
#include "engine/synthesizer/Resampler.h"

namespace nwsinger2 {

class SampleFrameConverter;

// Brings the synthesizer's samples to the rate the caller asks for (up to
// 192 kHz). Output sample 0 lines up with synthesizer sample 0: before the
// first read the resampler is primed with as many samples as its filter
// reaches ahead, and at the end of the song as many zeros flush the tail.
// Equal rates pass every call straight to the converter.
class SynthesizerResampler : public IRandomAccessSample, public IInputStreamRandomAccessor {
public:
    static constexpr uint64_t kMaxSamplingFrequency = 192000;

    explicit SynthesizerResampler(SampleFrameConverter* converter) : converter_(converter) {}

    // Starts at the synthesizer's rate converted to `rate`; code 1 when the
    // resampler cannot be built.
    StatusCode Initialize(uint64_t rate);
    // False for 0, above 192 kHz, below one frame period of samples, or a
    // rate the resampler cannot serve; true when unchanged.
    bool SetSamplingFrequency(uint64_t rate);
    uint64_t GetSamplingFrequency();
    // The synthesizer's frame period in output samples, rounded.
    uint64_t GetFramePeriod();

    const ILabel* GetLabel() override;
    bool Open() override;
    void Close() override;
    // givenCount: values at the front of samples that are excitation at the
    // output rate, used when the synthesizer filters a given excitation.
    uint64_t Read(uint64_t count, double* samples, uint64_t givenCount) override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }

private:
    bool IsPassThrough();
    double Ratio();
    void ResetState();
    bool Lookahead();
    void PrimeWithZeros(Resampler& resampler);
    bool RewindConverterByLatency();
    void TakeGivenExcitation(const double* samples, uint64_t givenCount);

    SampleFrameConverter* converter_;
    Resampler excitationResampler_;
    Resampler outputResampler_;
    uint64_t endSample_ = 0;
    uint64_t position_ = 0;
    uint64_t lookaheadCount_ = 0;
    bool lookaheadDone_ = false;
    bool endReached_ = false;
    std::vector<float> excitationInput_;
    std::vector<float> excitationOutput_;
    std::vector<float> resamplerInput_;
    std::vector<float> resamplerOutput_;
    std::vector<float> carry_;
    std::vector<double> frameSamples_;
};

}  // namespace nwsinger2
