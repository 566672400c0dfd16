#pragma once

#include <cstdint>

struct SpeexResamplerState_;

namespace nwsinger2 {

// One channel of sample-rate conversion on floats.
class Resampler {
public:
    Resampler() = default;
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;
    ~Resampler();

    // Quality 0 (fastest) to 10 (best). The output starts at input sample 0:
    // the filter's delay is skipped rather than given as leading zeros.
    bool Initialize(int32_t inputRate, int32_t outputRate, int32_t quality);
    // False, without processing, for a null buffer or an empty count, and when
    // the conversion fails.
    bool Process(const float* input, uint64_t inputCount, float* output, uint64_t outputCapacity, uint64_t& consumed,
                 uint64_t& produced);
    // Input samples the filter reaches ahead of the sample it produces.
    uint64_t GetLatency();
    int32_t GetInputSamplingFrequency();
    int32_t GetOutputSamplingFrequency();
    bool IsInitialized() const { return state_ != nullptr; }
    // Forgets the history, as after Initialize.
    void Reset();
    void Clear();

private:
    SpeexResamplerState_* CheckedState();

    SpeexResamplerState_* state_ = nullptr;
};

}  // namespace nwsinger2
