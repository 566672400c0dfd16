#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

#include "app/songtrack/ISingerEngine.h"
#include "app/songtrack/SharedEngineObjects.h"

namespace cantelo {

// Sounds the song track's piano keys while the transport is stopped: the keyboard
// state's notes on channel 1 as a sine tone, on channel 2 sung by the track's voice.
class PianoKeysAudioSource : public juce::AudioSource {
public:
    explicit PianoKeysAudioSource(juce::MidiKeyboardState& keyboardState);

    void AddSineVoice();
    void ClearVoices();
    void UseSineVoiceOnly();
    // A null engine sings with the engine's own singer.
    void SetSingerVoice(SharedVoice::Ptr voice, SharedAnalyzer::Ptr analyzer, int languageId,
                        std::unique_ptr<ISingerEngine> engine = nullptr);

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& block) override;

    juce::Synthesiser& GetSynthesiser() { return synthesiser; }

private:
    juce::MidiKeyboardState& keyboardState;
    juce::Synthesiser synthesiser;
};

}  // namespace cantelo
