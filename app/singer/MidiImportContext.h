#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>
#include <vector>

#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"

namespace cantelo {

class Score;

// MIDI ticks of a file with the given time format (ticks per quarter note) as score
// clocks (960 per quarter note) on a 5-tick raster; a time-code file (format below
// 1) keeps its ticks. Times past what a score can hold are held at kMaxMidiClock.
int MidiTimeToClock(double ticks, int timeFormat);
inline constexpr int kMaxMidiClock = 1 << 30;

// Gathers the notes, tempo changes and time signatures of one MIDI track as score
// events, on tracks of its own without undo; a load then copies them into the song
// track in one step.
class MidiImportContext {
public:
    // keyScore: the score whose key marks name the notes when syllables follow the key.
    explicit MidiImportContext(const Score& keyScore);

    void Reset(double grid, bool keyRelative, const juce::String& defaultLyric);

    void AddNoteOn(int clock, int noteNumber);
    // Pairs the end with the first pending note-on of the same number; the note is kept
    // when it lasts at least one 40-tick step and lies in MIDI notes 16 to 115.
    void AddNote(int endClock, int noteNumber, int voiceLanguage, const juce::String& lyric);
    // Snaps the notes to the grid; a note shorter than a grid step joins the note before
    // it when it follows that note closely, else it grows to one step.
    void FinishNotes();
    // A tempo outside the tempo track's range is brought into it, with a notice.
    void AddTempo(int clock, double bpm);
    // A time signature the track cannot hold is left out, with a notice.
    void AddTimeSignature(int clock, int beats, int beatType);

    TempoTrack tempoTrack;
    TimeSignatureTrack timeSignatureTrack;
    NoteTrack noteTrack;
    // What the conversion changed or left out, one line each.
    juce::StringArray notices;

private:
    const Score& keyScore;
    std::vector<std::pair<int, int>> pendingNoteOns;
    double grid = 40.0;
    bool keyRelative = false;
    juce::String defaultLyric;
};

}  // namespace cantelo
