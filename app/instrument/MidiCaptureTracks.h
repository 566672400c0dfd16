#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <climits>

#include "app/singer/MidiImportContext.h"

namespace cantelo {

class Score;

// What a MIDI recording captures from the host: its notes, and its tempo and time
// signatures at the start of each block, as score events (960 ticks per quarter note)
// on tracks of their own, built on the message thread from what the audio thread
// queued. The tempo and time-signature capture starts from the song's own marks up to
// the earliest position recorded, so a transfer keeps the marks before the recording.
class MidiCaptureTracks {
public:
    explicit MidiCaptureTracks(const Score& song);

    // Empties the capture tracks and the open notes, and fixes a recording's options.
    void Reset(double grid, bool transferTempo, bool transferNotes, bool keyRelative, const juce::String& lyric);

    // The host's tempo and time signature at a block's start tick (already on the
    // 40-tick raster).
    void CaptureFromPlayHead(int tick, int numerator, int denominator, double bpm);
    void NoteOnAt(int tick, int noteNumber);
    void NoteOffAt(int tick, int noteNumber, int voiceLanguage);

    // The tick of an event at a sample offset of a block: the block start in quarter
    // notes plus the offset at the block's tempo, rounded half away from zero; none
    // without a position in quarters or a tempo, or without a sample rate.
    static juce::Optional<int> TickOf(const juce::AudioPlayHead::PositionInfo& position, int sampleOffset,
                                      double sampleRate);
    // The tick a block's marks are captured at; none unless the position has quarters
    // (not negative), a time signature and a tempo.
    static juce::Optional<int> BlockTick(const juce::AudioPlayHead::PositionInfo& position);

    MidiImportContext context;
    int earliestTick = INT_MAX;
    bool transferTempo = true;
    bool transferNotes = true;
    bool keyRelative = false;

private:
    const Score& song;
};

}  // namespace cantelo
