/*
 * Applies a track's volume and then its pan to each block in place, reading both from parameters
 * that the host sets as normalised values. The two Normalise methods and the parameters share the
 * same ranges, so a value in decibels or pan units comes back from the parameter as it was meant.
 */
#include "app/hostaudio/TrackPostProcessor.h"

#include <cmath>

namespace cantelo {

namespace {

constexpr double kPanRampPreparedRate = 44100.0;

juce::NormalisableRange<float> VolumeRange() {
    return {TrackPostProcessor::kMinimumDecibels, TrackPostProcessor::kMaximumDecibels, 0.1f};
}

juce::NormalisableRange<float> PanRange() {
    return {-1.0f, 1.0f, 0.01f};
}

}  // namespace

TrackPostProcessor::TrackPostProcessor()
    : PlainAudioProcessor(BusesProperties()
                              .withInput("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput("Output", juce::AudioChannelSet::stereo(), true)) {
    // The raw pointers are kept for reading in processBlock, while addParameter takes ownership.
    // Volume must be added before pan, because TrackList reaches them as parameters 0 and 1.
    auto volumeParameter =
        std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"Volume", 1}, "Volume", VolumeRange(), 0.0f,
                                                    juce::AudioParameterFloatAttributes().withLabel("dB"));
    auto panParameter =
        std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"Pan", 1}, "Pan", PanRange(), 0.0f);
    volume = volumeParameter.get();
    pan = panParameter.get();
    addParameter(volumeParameter.release());
    addParameter(panParameter.release());
    panner.setRule(juce::dsp::PannerRule::sin3dB);
    // Gives the panner a valid ramp before the device's real rate arrives in prepareToPlay.
    panner.prepare({kPanRampPreparedRate, 512, 2});
}

// Maps -100 to 10 dB evenly onto 0 to 1: -45 dB gives 55 / 110 = 0.5, and anything above 10 dB
// gives 1.
float TrackPostProcessor::NormaliseVolume(double decibels) {
    return VolumeRange().convertTo0to1(juce::jlimit(kMinimumDecibels, kMaximumDecibels, static_cast<float>(decibels)));
}

float TrackPostProcessor::NormalisePan(double value) {
    return PanRange().convertTo0to1(juce::jlimit(-1.0f, 1.0f, static_cast<float>(value)));
}

void TrackPostProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
    panner.prepare({sampleRate, static_cast<juce::uint32>(juce::jmax(1, maximumExpectedSamplesPerBlock)), 2});
}

void TrackPostProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels()) buffer.clear(channel, 0, buffer.getNumSamples());

    const float decibels = volume->get();
    // Multiplying by 0.05 is dividing by 20, so -20 dB gives 0.1 and 0 dB gives 1. The bottom of
    // the range is made exactly 0, as the formula would still let a trace through.
    const float gain = decibels > kMinimumDecibels ? std::pow(10.0f, decibels * 0.05f) : 0.0f;
    if (!buffer.hasBeenCleared()) buffer.applyGain(gain);

    if (buffer.getNumChannels() < 2) return;
    panner.setPan(juce::jlimit(-1.0f, 1.0f, pan->get()));
    // The panner works on stereo only. A mono buffer gets the volume alone, and so does one with
    // more than two channels.
    if (buffer.getNumChannels() != 2) return;
    juce::dsp::AudioBlock<float> block(buffer);
    panner.process(juce::dsp::ProcessContextReplacing<float>(block));
}

}  // namespace cantelo
