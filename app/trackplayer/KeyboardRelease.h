#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace cantelo {

// Releases every key of an on-screen keyboard from the audio thread, each block the song
// plays. Releasing all keys of a MIDI keyboard state takes its lock once for each of its
// 2,048 keys, so that is done only when a key went down since the last release.
class KeyboardRelease : private juce::MidiKeyboardState::Listener {
public:
    explicit KeyboardRelease(juce::MidiKeyboardState& keyboard);
    ~KeyboardRelease() override;
    KeyboardRelease(const KeyboardRelease&) = delete;
    KeyboardRelease& operator=(const KeyboardRelease&) = delete;

    void ReleaseAll();

private:
    void handleNoteOn(juce::MidiKeyboardState*, int, int, float) override;
    void handleNoteOff(juce::MidiKeyboardState*, int, int, float) override {}

    juce::MidiKeyboardState& keyboard;
    std::atomic<bool> keyWentDown{true};
};

}  // namespace cantelo
