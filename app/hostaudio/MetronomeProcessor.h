#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/hostaudio/PlainAudioProcessor.h"

namespace cantelo {

// Clicks on every beat while the transport plays, following the play head's tempo,
// time signature and bar start: a beep, a noise click or a woodblock, the first beat
// of a bar accented when asked. Clicks are tied to beat boundaries of the musical
// position, so after a jump (a loop wrap, a seek) it resynchronises without a click
// of its own, and a transport that starts on a beat clicks at once.
class MetronomeProcessor : public PlainAudioProcessor {
public:
    enum SoundType { Beep = 0, Click = 1, Woodblock = 2 };

    MetronomeProcessor();

    void SetMuted(bool muted);
    bool IsMuted() const;
    juce::AudioParameterBool* GetMuteParameter() const { return mute; }
    juce::AudioParameterChoice* GetSoundTypeParameter() const { return soundType; }
    juce::AudioParameterBool* GetAccentParameter() const { return accentEnabled; }

    // One sample of each sound, advancing the oscillator where the sound has one.
    float BeepSample(bool accent);
    float ClickSample(bool accent);
    float WoodblockSample(bool accent);
    float GenerateSample(bool accent);
    int GetClickLength() const;

    const juce::String getName() const override { return "Metronome"; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // Mute (1 byte), the sound type's index (32-bit little-endian), accent (1 byte).
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

private:
    void ClickStretch(juce::AudioBuffer<float>& buffer, int start, int length,
                      const juce::AudioPlayHead::PositionInfo& position);

    juce::AudioParameterBool* mute = nullptr;
    juce::AudioParameterChoice* soundType = nullptr;
    juce::AudioParameterBool* accentEnabled = nullptr;

    double sampleRate = 44100.0;
    double phase = 0.0;
    double lastPpq = 0.0;
    int remaining = 0;
    int beatInBar = 0;
    bool clickActive = false;
    bool synced = false;
};

}  // namespace cantelo
