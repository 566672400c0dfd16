/*
 * Holds two synthesiser voices: one computes a sine wave sample by sample, the other copies what a
 * KeyPreviewRenderer thread has sung so far. The sung voice follows its note by ticket and by its
 * own read position, and never waits for the thread. Both add to the buffer and fade after
 * release, calling clearCurrentNote when done so that the synthesiser can use the voice again.
 */
#include "app/trackplayer/PreviewVoices.h"

#include <algorithm>
#include <cmath>

namespace cantelo {

namespace {

// The tail shrinks by a factor and would never reach zero, so the note is cut at this level.
constexpr double kTailEnd = 0.005;
constexpr double kConcertA = 440.0;
constexpr int kConcertANote = 69;
constexpr double kReleaseSeconds = 0.02;

}  // namespace

bool SineWaveVoice::canPlaySound(juce::SynthesiserSound* sound) {
    return dynamic_cast<SineWaveSound*>(sound) != nullptr;
}

void SineWaveVoice::startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound*, int) {
    currentAngle = 0.0;
    tailOff = 0.0;
    tailFactor = kHeldTailFactor;
    // Equal temperament: note 81 is twelve semitones above 69 and gives 880 Hz.
    const double hertz = kConcertA * std::pow(2.0, (midiNoteNumber - kConcertANote) / 12.0);
    angleDelta = juce::MathConstants<double>::twoPi * hertz / getSampleRate();
    // Any velocity but exactly 1 starts the fade at once, making a short blip; at 1 the tone holds
    // until stopNote.
    if (velocity != 1.0f) {
        tailOff = 1.0;
        tailFactor = kBlipTailFactor;
    }
}

void SineWaveVoice::stopNote(float, bool allowTailOff) {
    if (allowTailOff) {
        // A blip already fading keeps its tail instead of jumping back to full level.
        if (tailOff == 0.0) tailOff = 1.0;
        return;
    }
    clearCurrentNote();
    angleDelta = 0.0;
}

void SineWaveVoice::renderNextBlock(juce::AudioBuffer<float>& buffer, int startSample, int numSamples) {
    // A zero step marks the voice as idle.
    if (angleDelta == 0.0) return;
    for (int i = 0; i < numSamples; ++i) {
        double value = std::sin(currentAngle) * kLevel;
        if (tailOff > 0.0) value *= tailOff;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.addSample(channel, startSample + i, static_cast<float>(value));
        currentAngle += angleDelta;
        if (tailOff > 0.0) {
            tailOff *= tailFactor;
            if (tailOff <= kTailEnd) {
                clearCurrentNote();
                angleDelta = 0.0;
                return;
            }
        }
    }
}

SingerVoice::SingerVoice(SharedVoice::Ptr voiceToUse, SharedAnalyzer::Ptr analyzerToUse, int language,
                         std::unique_ptr<ISingerEngine> engine)
    : renderer(std::move(voiceToUse), std::move(analyzerToUse), language, std::move(engine)) {}

void SingerVoice::setCurrentPlaybackSampleRate(double newRate) {
    // The old note's ticket and position are dropped, as its samples were made for the previous
    // rate.
    active = false;
    ticket = 0;
    renderedSamples = 0;
    renderer.SetSampleRate(newRate);
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate(newRate);
}

bool SingerVoice::canPlaySound(juce::SynthesiserSound* sound) {
    return dynamic_cast<SingerSound*>(sound) != nullptr;
}

void SingerVoice::startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound*, int) {
    renderedSamples = 0;
    releasing = false;
    releaseGain = 1.0f;
    ticket = renderer.StartNote(midiNoteNumber, velocity);
    // Set last, once the ticket and position belong to the new note, because renderNextBlock
    // checks it first.
    active = true;
}

void SingerVoice::stopNote(float, bool) {
    releasing = true;
    releaseGain = 1.0f;
    // At 44100 Hz the fade lasts 882 samples, each lowering the gain by 1/882.
    releaseStep = static_cast<float>(1.0 / (getSampleRate() * kReleaseSeconds));
}

bool SingerVoice::HasSamplesFor(int count) const {
    int ready = 0;
    bool finished = false;
    renderer.GetSamples(ticket, ready, finished);
    // A finished note counts as enough even if fewer samples remain, since no more will come.
    // Otherwise, at position 1000 a block of 512 needs 1512 ready.
    return finished || ready >= renderedSamples + count;
}

void SingerVoice::renderNextBlock(juce::AudioBuffer<float>& buffer, int startSample, int numSamples) {
    if (!active.load()) return;
    int ready = 0;
    bool finished = false;
    const float* samples = renderer.GetSamples(ticket, ready, finished);
    // When the thread is behind, the rest of the block gets nothing and the position stays put, so
    // singing resumes late without skipping. A release fade also advances only with samples
    // copied.
    const int count = samples != nullptr ? std::clamp(ready - renderedSamples, 0, numSamples) : 0;
    for (int i = 0; i < count; ++i) {
        float value = samples[renderedSamples + i];
        if (releasing) {
            value *= releaseGain;
            releaseGain -= releaseStep;
            // Rounding leaves a trace of gain after the last whole step.
            if (releaseGain < releaseStep / 2) releaseGain = 0.0f;
        }
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.addSample(channel, startSample + i, value);
    }
    renderedSamples += count;
    // A released note ends when faded out, or at once when it has nothing more to sing
    // (sung to its end, or its analysis or synthesis failed).
    if (releasing && (releaseGain <= 0.0f || (finished && renderedSamples >= ready))) EndNote();
}

void SingerVoice::EndNote() {
    clearCurrentNote();
    renderedSamples = 0;
    active = false;
    releasing = false;
    releaseGain = 1.0f;
}

}  // namespace cantelo
