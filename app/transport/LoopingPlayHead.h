#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace cantelo {

// A play head whose loop can wrap inside the block being rendered. The processor
// graph is always handed the device's whole block (it resizes its buffers for every
// new block length), so a node that renders time renders such a block in stretches
// (see BlockStretches): up to the wrap from the position the play head reports, then
// from the loop start, again every loop length.
class LoopingPlayHead : public juce::AudioPlayHead {
public:
    // The sample of the current block at which the loop wraps; -1 when the block runs
    // straight on.
    virtual int GetLoopWrapInBlock() const = 0;
    virtual juce::int64 GetLoopLengthInSamples() const = 0;
    // The position the given number of samples after the loop start.
    virtual juce::Optional<PositionInfo> GetPositionInLoop(juce::int64 samplesIntoLoop) const = 0;
};

}  // namespace cantelo
