#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace cantelo {

// The stretches of one block as the play head plays it, in block order: the whole
// block from the play head's position, or, when a looping play head wraps inside the
// block, the part before the wrap and then the rest from the loop start, restarting
// every loop length. Without a play head there is one stretch without a position;
// an empty block has none. Allocates nothing.
class BlockStretches {
public:
    struct Stretch {
        int start = 0;  // first sample of the stretch in the block
        int length = 0;
        bool afterWrap = false;  // the time line went back to the loop start for it
        juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    };

    BlockStretches(const juce::AudioPlayHead* head, int numSamples);

    // The next stretch; false once the block is covered.
    bool Next(Stretch& stretch);

    // The stretch's samples of the buffer, sharing its channels.
    static juce::AudioBuffer<float> Part(juce::AudioBuffer<float>& buffer, const Stretch& stretch);

private:
    const juce::AudioPlayHead* head;
    int numSamples;
    int wrap = -1;
    juce::int64 loopLength = 0;
    int next = 0;
};

}  // namespace cantelo
