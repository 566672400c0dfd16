#pragma once

#include <cstdint>

#include "engine/synthesizer/ILabelHolder.h"

namespace nwsinger2 {

// A synthesizer seen as a stream of samples at its own rate.
class ISampleSynthesizer : public IParameterOpener {
public:
    // givenCount: how many values at the front of samples are excitation the
    // caller gives; returns the samples written.
    virtual uint64_t Read(uint64_t count, double* samples, uint64_t givenCount) = 0;
    virtual bool UsesGivenExcitation() = 0;
    virtual uint64_t GetSamplingFrequency() = 0;
    virtual uint64_t GetFramePeriod() = 0;
    virtual bool IsEnd() = 0;
};

// A stream of samples at the rate its reader asks for.
class IRandomAccessSample : public IParameterOpener {
public:
    virtual uint64_t Read(uint64_t count, double* samples, uint64_t givenCount) = 0;
};

}  // namespace nwsinger2
