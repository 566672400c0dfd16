#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace cantelo {

// A host play head the test moves by hand; only the thread that processes blocks
// reads it.
class TestPlayHead : public juce::AudioPlayHead {
public:
    explicit TestPlayHead(double sampleRate) : sampleRate_(sampleRate) {}
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    void Set(bool playing, juce::int64 samples) {
        info.setIsPlaying(playing);
        info.setTimeInSamples(samples);
        info.setTimeInSeconds(static_cast<double>(samples) / sampleRate_);
    }
    PositionInfo info;

private:
    double sampleRate_;
};

}  // namespace cantelo
