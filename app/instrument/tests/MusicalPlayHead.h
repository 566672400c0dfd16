#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace cantelo {

// A host play head the tests move by hand: a sample position in 4/4 at a tempo, with
// its time in seconds and quarter notes.
class MusicalPlayHead : public juce::AudioPlayHead {
public:
    explicit MusicalPlayHead(double sampleRate) : rate(sampleRate) {}
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    void MoveTo(bool playing, juce::int64 samples, double bpm = 120.0) {
        const double seconds = static_cast<double>(samples) / rate;
        info.setIsPlaying(playing);
        info.setTimeInSamples(samples);
        info.setTimeInSeconds(seconds);
        info.setBpm(bpm);
        info.setPpqPosition(seconds * bpm / 60.0);
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    }
    PositionInfo info;

private:
    double rate;
};

}  // namespace cantelo
