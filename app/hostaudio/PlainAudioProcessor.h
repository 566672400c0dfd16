#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace cantelo {

// What a node of the host's graph that is neither an instrument nor an effect with a
// window says about itself: no editor, no MIDI, no tail, one unnamed program.
class PlainAudioProcessor : public juce::AudioProcessor {
public:
    using juce::AudioProcessor::AudioProcessor;

    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
};

}  // namespace cantelo
