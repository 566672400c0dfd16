/*
 * Splits an audio block where a looping play head wraps, so that a renderer can handle each piece
 * with its own position. The constructor settles the wrap once, and Next then walks forward
 * through the block.
 */
#include "app/transport/BlockStretches.h"

#include <algorithm>

#include "app/transport/LoopingPlayHead.h"

namespace cantelo {

// A wrap outside the block or a loop without length counts as no wrap, which keeps loopLength
// above zero whenever Next divides the rest.
BlockStretches::BlockStretches(const juce::AudioPlayHead* playHead, int samples)
    : head(playHead), numSamples(std::max(samples, 0)) {
    const auto* looping = dynamic_cast<const LoopingPlayHead*>(head);
    if (looping == nullptr) return;
    const int at = looping->GetLoopWrapInBlock();
    const juce::int64 length = looping->GetLoopLengthInSamples();
    if (at >= 0 && at < numSamples && length > 0) {
        wrap = at;
        loopLength = length;
    }
}

bool BlockStretches::Next(Stretch& stretch) {
    if (next >= numSamples) return false;
    if (next == 0 && wrap != 0) {
        stretch.start = 0;
        stretch.length = wrap < 0 ? numSamples : wrap;
        stretch.afterWrap = false;
        stretch.position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
        next = stretch.length;
        return true;
    }
    stretch.start = next;
    // With 512 samples, a wrap at 100 and a loop of 300, the stretches are 0 to 100, 100 to 400
    // and 400 to 512.
    stretch.length = static_cast<int>(std::min<juce::int64>(numSamples - next, loopLength));
    stretch.afterWrap = true;
    // The cast holds because only a LoopingPlayHead can have set wrap.
    stretch.position = static_cast<const LoopingPlayHead*>(head)->GetPositionInLoop(0);
    next += stretch.length;
    return true;
}

juce::AudioBuffer<float> BlockStretches::Part(juce::AudioBuffer<float>& buffer, const Stretch& stretch) {
    return {buffer.getArrayOfWritePointers(), buffer.getNumChannels(), stretch.start, stretch.length};
}

}  // namespace cantelo
