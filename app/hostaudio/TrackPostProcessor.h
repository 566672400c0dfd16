#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "app/hostaudio/PlainAudioProcessor.h"

namespace cantelo {

// The node after every track in the host's graph: the track's volume (decibels,
// -100 meaning silence) and pan (-1 left to 1 right, a sine law with +3 dB at the
// sides). The volume jumps at block boundaries; the pan ramps over 50 ms. The values
// live in the host's track records, so the node saves no state of its own.
class TrackPostProcessor : public PlainAudioProcessor {
public:
    static constexpr float kMinimumDecibels = -100.0f;
    static constexpr float kMaximumDecibels = 10.0f;

    TrackPostProcessor();

    // Normalised values for the two parameters, through their own ranges.
    static float NormaliseVolume(double decibels);
    static float NormalisePan(double pan);
    juce::RangedAudioParameter* GetVolumeParameter() const { return volume; }
    juce::RangedAudioParameter* GetPanParameter() const { return pan; }

    const juce::String getName() const override { return "TrackPostProcessor"; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    juce::AudioParameterFloat* volume = nullptr;
    juce::AudioParameterFloat* pan = nullptr;
    juce::dsp::Panner<float> panner;
};

}  // namespace cantelo
