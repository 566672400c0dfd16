#pragma once

#include <cstdint>
#include <memory>

namespace nwsinger2 {

class Resampler;

// One channel of sample-rate conversion on floats, for callers of the engine that
// write audio at another rate than they render it.
class NWResampler {
public:
    NWResampler();
    ~NWResampler();
    NWResampler(const NWResampler&) = delete;
    NWResampler& operator=(const NWResampler&) = delete;

    // Quality 0 (fastest) to 10 (best). The output starts at input sample 0.
    bool Initialize(int32_t inputRate, int32_t outputRate, int32_t quality);
    // False, without processing, for a null buffer or an empty count, and when
    // the conversion fails.
    bool Process(const float* input, uint64_t inputCount, float* output, uint64_t outputCapacity, uint64_t& consumed,
                 uint64_t& produced);
    // Input samples the filter reaches ahead of the sample it produces: the silence
    // to feed at the end so that the last input sample comes out.
    uint64_t GetLatency();
    // Forgets the history, as after Initialize.
    void Reset();

private:
    std::unique_ptr<Resampler> impl_;
};

}  // namespace nwsinger2
