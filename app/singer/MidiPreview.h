#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace cantelo {

// What the MIDI import dialog shows before a load: the file, read with its
// note-offs matched, and the tempo and time-signature events of all its tracks.
struct MidiPreview {
    enum Status { kUsable = 0, kUnreadable = 1, kUnsupported = 2 };

    int status = kUnreadable;
    juce::MidiFile file;
    juce::MidiMessageSequence tempoEvents;
    juce::MidiMessageSequence timeSignatureEvents;
};

// Larger files are refused unread: real songs are a few hundred kilobytes.
constexpr juce::int64 kMaxMidiFileBytes = juce::int64{64} << 20;

MidiPreview ReadMidiPreview(juce::InputStream& source);
MidiPreview ReadMidiPreview(const juce::File& file);

}  // namespace cantelo
