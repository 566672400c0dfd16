#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace cantelo {

class VocalBridgeAraRegionSequence;

// The plug-in instance the host sees as an audio effect. Bound to an ARA document, it
// hands every audio call to its renderers, and its state is the state of the song track
// its editor renderer renders; unbound, audio passes through and the state is empty.
class VocalBridgeARAAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorARAExtension {
public:
    static constexpr const char* kName = "Cantelo Song ARA Plugin";
    static constexpr const char* kProgramName = "Default";

    VocalBridgeARAAudioProcessor();

    const juce::String getName() const override { return kName; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    // VST 3 hosts list the one program by name, so it has one.
    const juce::String getProgramName(int) override { return kProgramName; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // The song track the instance renders; null when unbound or assigned none.
    VocalBridgeAraRegionSequence* GetRegionSequence() const;
};

}  // namespace cantelo
