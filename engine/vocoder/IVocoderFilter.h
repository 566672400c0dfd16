#pragma once

#include <cstdint>

namespace nwsinger2 {

// A synthesis filter driven frame by frame: StartOfFrame names the
// coefficients the frame must reach, Apply filters samples in place, and
// EndOfFrame closes the frame.
class IVocoderFilter {
public:
    virtual ~IVocoderFilter() = default;
    virtual void SetAlpha(double alpha) = 0;
    // frameLength samples make the frame; production starts at sample begin.
    virtual void StartOfFrame(const double* melCepstrum, uint64_t frameLength, uint64_t begin) = 0;
    virtual void Apply(uint64_t count, double* samples) = 0;
    virtual void EndOfFrame() = 0;
    // Forgets all history.
    virtual void Reset() = 0;
    // Output delay in frames.
    virtual uint64_t GetLatency() = 0;
};

}  // namespace nwsinger2
