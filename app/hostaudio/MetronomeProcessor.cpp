/*
 * Renders metronome clicks into a cleared buffer by watching the play head's musical position
 * cross beat boundaries. Each block is cut into stretches at a loop wrap, and each stretch walks
 * its samples, comparing the beat index at the previous sample with the one at the current sample.
 * A crossing starts a click of fixed length, which then plays out sample by sample, across block
 * ends if needed. The last position, the oscillator phase and the samples remaining persist
 * between blocks, so prepareToPlay must run first to set the rate and force a fresh start.
 */
#include "app/hostaudio/MetronomeProcessor.h"

#include <cmath>
#include <cstdlib>

#include "app/transport/BlockStretches.h"

namespace cantelo {

namespace {

constexpr double kClickSeconds = 0.01;
constexpr double kHalfPi = juce::MathConstants<double>::halfPi;
constexpr double kTwoPi = juce::MathConstants<double>::twoPi;
// Below this many quarter notes between two blocks the position is taken as continuous.
constexpr double kJumpQuarters = 1.0;
// A fresh start sits just before the position, so that a beat exactly there sounds.
constexpr double kStartLead = 0.001;
// Far below a sample: a beat that the sum of per-sample increments reaches a rounding
// error short still sounds on its own sample.
constexpr double kBeatTolerance = 1e-7;

// Counts beats of the signature's denominator from position 0, where ppq is in quarter notes: in
// x/8, ppq 1.5 gives 8 * 1.5 / 4 = beat 3. Floor, not truncation, keeps the index rising evenly
// through negative positions such as a count-in.
juce::int64 BeatIndex(double denominator, double ppq) {
    return static_cast<juce::int64>(std::floor(denominator * ppq * 0.25 + kBeatTolerance));
}

// The cast is needed because AudioParameterBool declares getValue private, while the base class
// has it public.
bool IsOn(const juce::AudioParameterBool* parameter) {
    return static_cast<const juce::AudioProcessorParameter*>(parameter)->getValue() >= 0.5f;
}

}  // namespace

MetronomeProcessor::MetronomeProcessor()
    : PlainAudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)) {
    auto muteParameter = std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"mute", 1}, "Mute", false);
    auto soundParameter = std::make_unique<juce::AudioParameterChoice>(
        juce::ParameterID{"soundType", 1}, "Sound Type", juce::StringArray{"Beep", "Click", "Woodblock"}, 0);
    auto accentParameter =
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"accentEnabled", 1}, "Accent Enabled", true);
    // The raw pointers are taken before release() hands ownership to the processor, which deletes
    // the parameters with itself.
    mute = muteParameter.get();
    soundType = soundParameter.get();
    accentEnabled = accentParameter.get();
    addParameter(muteParameter.release());
    addParameter(soundParameter.release());
    addParameter(accentParameter.release());
}

void MetronomeProcessor::SetMuted(bool muted) {
    mute->setValueNotifyingHost(muted ? 1.0f : 0.0f);
}

bool MetronomeProcessor::IsMuted() const {
    return IsOn(mute);
}

int MetronomeProcessor::GetClickLength() const {
    return static_cast<int>(sampleRate * kClickSeconds);
}

void MetronomeProcessor::prepareToPlay(double rate, int) {
    sampleRate = rate;
    // The sine starts at its peak, so a click's first sample is already close to full level.
    phase = kHalfPi;
    synced = false;
}

float MetronomeProcessor::BeepSample(bool accent) {
    const float length = static_cast<float>(GetClickLength());
    const float amplitude = accent ? 0.4f : 0.3f;
    // Equals remaining / length: at 44100 Hz a click has 441 samples, so the fade runs linearly
    // from 1 down to 1/441. The caller must keep remaining above 0 and decrement it afterwards.
    const float fade = 1.0f - (length - static_cast<float>(remaining)) / length;
    phase += kTwoPi * (accent ? 1200.0 : 1000.0) / sampleRate;
    return static_cast<float>(std::sin(phase)) * amplitude * fade;
}

float MetronomeProcessor::ClickSample(bool accent) {
    const float t = static_cast<float>(remaining) / static_cast<float>(GetClickLength());
    const float amplitude = accent ? 0.6f : 0.5f;
    const float noise = static_cast<float>(std::rand()) / 32767.0f * 2.0f - 1.0f;
    // Squaring t makes the noise die away faster than the beep's linear fade: halfway through, a
    // quarter of the level is left.
    return noise * amplitude * t * t;
}

float MetronomeProcessor::WoodblockSample(bool accent) {
    const float t = static_cast<float>(remaining) / static_cast<float>(GetClickLength());
    const float amplitude = accent ? 0.5f : 0.4f;
    // The accent is louder but lower in pitch here, the reverse of the beep, whose accent is
    // higher.
    phase += kTwoPi * (accent ? 600.0 : 800.0) / sampleRate;
    // A second partial at one and a half times the base frequency colours the tone; the weights
    // 0.3 and 0.5 keep the sum within 0.8 before the cubic decay.
    const float tone = static_cast<float>(0.3 * std::sin(1.5 * phase) + 0.5 * std::sin(phase));
    return t * t * t * tone * amplitude;
}

float MetronomeProcessor::GenerateSample(bool accent) {
    switch (soundType->getIndex()) {
        case Beep: return BeepSample(accent);
        case Click: return ClickSample(accent);
        case Woodblock: return WoodblockSample(accent);
        default: return 0.0f;
    }
}

// A block in which the loop wraps clicks in stretches; the wrap is a jump like any other.
void MetronomeProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
    buffer.clear();
    if (IsOn(mute)) return;
    BlockStretches stretches(getPlayHead(), buffer.getNumSamples());
    for (BlockStretches::Stretch stretch; stretches.Next(stretch);) {
        if (!stretch.position.hasValue()) return;
        // A loop shorter than kJumpQuarters moves the position too little for the distance test in
        // ClickStretch, so the wrap must clear the flag itself.
        if (stretch.afterWrap) synced = false;
        ClickStretch(buffer, stretch.start, stretch.length, *stretch.position);
    }
}

void MetronomeProcessor::ClickStretch(juce::AudioBuffer<float>& buffer, int start, int length,
                                      const juce::AudioPlayHead::PositionInfo& position) {
    if (!position.getIsPlaying()) {
        // Forgetting the position while stopped lets a restart on a beat click at once, even from
        // the place where it stopped.
        synced = false;
        return;
    }

    const double ppq = position.getPpqPosition().orFallback(0.0);
    // Starting at ppq 4.0 in 4/4 sets lastPpq to 3.999, so the index goes from 3 to 4 and the
    // first sample clicks. Starting at 4.5 gives index 4 on both sides, and nothing sounds until
    // 5.0.
    if (!synced || std::abs(ppq - lastPpq) > kJumpQuarters) {
        synced = true;
        lastPpq = ppq - kStartLead;
    }
    const double bpm = position.getBpm().orFallback(120.0);
    const auto signature = position.getTimeSignature().orFallback(juce::AudioPlayHead::TimeSignature{});
    const double denominator = signature.denominator;
    // A numerator below 1 would make the modulo below divide by zero.
    const int beatsPerBar = signature.numerator < 1 ? 4 : signature.numerator;
    const double barStart = position.getPpqPositionOfLastBarStart().orFallback(0.0);
    // Quarter notes per sample: 120 bpm at 44100 Hz gives 120 / 2646000, so a quarter lasts 22050
    // samples.
    const double increment = bpm / (sampleRate * 60.0);
    const bool accents = IsOn(accentEnabled);
    const int clickLength = GetClickLength();

    float* left = buffer.getNumChannels() > 0 ? buffer.getWritePointer(0, start) : nullptr;
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer(1, start) : nullptr;
    for (int i = 0; i < length; ++i) {
        const double p = ppq + i * increment;
        const juce::int64 beatBefore = BeatIndex(denominator, lastPpq);
        const juce::int64 beatNow = BeatIndex(denominator, p);
        // A new beat restarts a click that is still sounding, since remaining and phase are simply
        // set again.
        if (beatBefore < beatNow) {
            clickActive = true;
            remaining = clickLength;
            phase = kHalfPi;
            const juce::int64 beat = BeatIndex(denominator, p - barStart);
            // The bar start is read once per stretch, so a bar that begins inside it is found by
            // the modulo: in 4/4 with the bar at 0, p = 4 gives beat 4 and hence 0, the accent.
            // Adding beatsPerBar keeps positions before the bar start in range: -1 becomes 3.
            beatInBar = static_cast<int>(((beat % beatsPerBar) + beatsPerBar) % beatsPerBar);
        }
        float sample = 0.0f;
        if (clickActive && remaining > 0) {
            sample = GenerateSample(accents && beatInBar == 0);
            if (--remaining <= 0) clickActive = false;
        }
        if (left != nullptr) left[i] = sample;
        if (right != nullptr) right[i] = sample;
        // Carried into the next stretch or block, so a beat that falls on a block's first sample
        // is still seen as a crossing.
        lastPpq = p;
    }
}

void MetronomeProcessor::getStateInformation(juce::MemoryBlock& destination) {
    juce::MemoryOutputStream stream(destination, true);
    stream.writeByte(IsOn(mute) ? 1 : 0);
    stream.writeInt(soundType->getIndex());
    stream.writeByte(IsOn(accentEnabled) ? 1 : 0);
}

void MetronomeProcessor::setStateInformation(const void* data, int sizeInBytes) {
    if (data == nullptr || sizeInBytes <= 0) return;
    juce::MemoryInputStream stream(data, static_cast<size_t>(sizeInBytes), false);
    mute->setValueNotifyingHost(stream.readByte() != 0 ? 1.0f : 0.0f);
    // A state cut short falls back to sound 0, and one without its last byte turns the accent off,
    // although a new processor starts with it on.
    const int index = stream.getNumBytesRemaining() >= 4 ? stream.readInt() : 0;
    const int last = soundType->choices.size() - 1;
    // The host takes values from 0 to 1, so the clamped index is divided by the last one: of three
    // sounds, index 1 becomes 0.5 and index 2 becomes 1.
    soundType->setValueNotifyingHost(static_cast<float>(juce::jlimit(0, last, index)) / static_cast<float>(last));
    const bool accent = stream.getNumBytesRemaining() >= 1 && stream.readByte() != 0;
    accentEnabled->setValueNotifyingHost(accent ? 1.0f : 0.0f);
}

}  // namespace cantelo
