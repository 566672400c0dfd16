/*
 * Connects the host's effect instance to its ARA renderers and to one song track. Prepare, release
 * and process calls go straight to the ARA extension, which works on the host's buffer in place.
 * State calls instead look up the region sequence through the editor renderer at the time of the
 * call, so they follow whatever track is assigned then.
 */
#include "app/araplugin/VocalBridgeARAAudioProcessor.h"

#include "app/araplugin/VocalBridgeARAAudioProcessorEditor.h"
#include "app/araplugin/VocalBridgeAraEditorRenderer.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"

namespace cantelo {

VocalBridgeARAAudioProcessor::VocalBridgeARAAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)) {}

// Null at either step means there is no track to save or load, and both state methods then do
// nothing.
VocalBridgeAraRegionSequence* VocalBridgeARAAudioProcessor::GetRegionSequence() const {
    if (!isBoundToARA()) return nullptr;
    auto* renderer = getEditorRenderer<VocalBridgeAraEditorRenderer>();
    return renderer != nullptr ? renderer->GetRegionSequence() : nullptr;
}

juce::AudioProcessorEditor* VocalBridgeARAAudioProcessor::createEditor() {
    return new VocalBridgeARAAudioProcessorEditor(*this);
}

void VocalBridgeARAAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
    prepareToPlayForARA(sampleRate, maximumExpectedSamplesPerBlock, getMainBusNumOutputChannels(),
                        getProcessingPrecision());
}

void VocalBridgeARAAudioProcessor::releaseResources() {
    releaseResourcesForARA();
}

void VocalBridgeARAAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
    const auto realtime = isNonRealtime() ? Realtime::no : Realtime::yes;
    processBlockForARA(buffer, realtime, getPlayHead());
}

void VocalBridgeARAAudioProcessor::getStateInformation(juce::MemoryBlock& destination) {
    // Without a track, destination is left as the host passed it.
    if (auto* sequence = GetRegionSequence()) sequence->GetStateInformation(destination);
}

void VocalBridgeARAAudioProcessor::setStateInformation(const void* data, int sizeInBytes) {
    if (auto* sequence = GetRegionSequence()) sequence->SetStateInformation(data, sizeInBytes);
}

bool VocalBridgeARAAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo()) return false;
    // Input and output must match: stereo in with stereo out is accepted, mono in with stereo out
    // is refused.
    return layouts.getMainInputChannelSet() == output;
}

}  // namespace cantelo
