#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/trackplayer/KeyboardRelease.h"

namespace cantelo {

namespace {

// (channel, note) pairs of the note-offs the keyboard hands to the next block's MIDI.
std::vector<std::pair<int, int>> NoteOffsOfNextBlock(juce::MidiKeyboardState& keyboard) {
    juce::MidiBuffer midi;
    keyboard.processNextMidiBuffer(midi, 0, 256, true);
    std::vector<std::pair<int, int>> offs;
    for (const auto event : midi) {
        const juce::MidiMessage message = event.getMessage();
        if (message.isNoteOff()) offs.emplace_back(message.getChannel(), message.getNoteNumber());
    }
    return offs;
}

}  // namespace

// Every key held on any channel is released, and the preview hears its note-off; a key
// that goes down after a release is released by the next one.
TEST(KeyboardRelease, ReleasesEveryKeyThatWentDownSinceTheLastRelease) {
    const std::vector<std::pair<int, int>> keys = {{1, 60}, {2, 72}, {16, 0}, {1, 127}};
    juce::MidiKeyboardState keyboard;
    KeyboardRelease release(keyboard);
    for (const auto& [channel, note] : keys) {
        SCOPED_TRACE(testing::Message() << "channel " << channel << ", note " << note);
        release.ReleaseAll();
        NoteOffsOfNextBlock(keyboard);
        keyboard.noteOn(channel, note, 0.8f);
        NoteOffsOfNextBlock(keyboard);
        release.ReleaseAll();
        EXPECT_FALSE(keyboard.isNoteOn(channel, note));
        EXPECT_EQ(NoteOffsOfNextBlock(keyboard), (std::vector<std::pair<int, int>>{{channel, note}}));
    }
    keyboard.noteOn(1, 64, 0.8f);
    keyboard.noteOn(2, 64, 0.8f);
    release.ReleaseAll();
    EXPECT_FALSE(keyboard.isNoteOnForChannels(0xffff, 64));
}

// Keys the host's MIDI puts on the keyboard count as keys that went down.
TEST(KeyboardRelease, ReleasesKeysThatCameAsMidi) {
    juce::MidiKeyboardState keyboard;
    KeyboardRelease release(keyboard);
    release.ReleaseAll();
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(3, 50, 0.5f), 0);
    keyboard.processNextMidiBuffer(midi, 0, 256, false);
    ASSERT_TRUE(keyboard.isNoteOn(3, 50));
    release.ReleaseAll();
    EXPECT_FALSE(keyboard.isNoteOn(3, 50));
}

}  // namespace cantelo
