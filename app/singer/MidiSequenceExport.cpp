/*
 * Walks the tempo, time signature and note tracks of a score and adds each usable event to a MIDI
 * sequence. Score clocks serve directly as timestamps. The sequence is not cleared first, so
 * events join whatever it already holds, and it orders them by time as they are added.
 */
#include "app/singer/MidiSequenceExport.h"

#include <algorithm>
#include <cmath>

#include "app/common/CommonUtilities.h"
#include "app/common/LyricNotation.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/document/Score.h"

namespace cantelo {

namespace {

constexpr double kMicrosecondsPerMinute = 60000000.0;
// A tempo meta event holds 24 bits of microseconds per quarter note.
constexpr double kMostMicrosecondsPerQuarter = 0xffffff;
constexpr int kExportSemitonesPerOctave = 12;
constexpr int kHighestMidiNote = 127;
constexpr int kLyricMetaType = 5;
constexpr int kChannel = 1;
constexpr juce::uint8 kNoteOnVelocity = 127;

// A missing property reads as a void value, which is not an int, so incomplete events fail here as
// well.
bool HoldInts(const juce::ValueTree& event, std::initializer_list<juce::Identifier> names) {
    return std::all_of(names.begin(), names.end(), [&event](const juce::Identifier& name) {
        return event[name].isInt();
    });
}

void AddTempos(const TempoTrack& track, juce::MidiMessageSequence& sequence) {
    for (const auto& event : track.tree) {
        if (!event[ScoreIds::Clock].isInt() || !event[ScoreIds::Tempo].isDouble()) continue;
        const double tempo = event[ScoreIds::Tempo];
        // Zero would divide by zero below, and a negative tempo has no meaning as a length.
        if (!std::isfinite(tempo) || tempo <= 0.0) continue;
        // 120 bpm gives 500000. At 3 bpm the result would be 20000000, more than 24 bits hold, so
        // 16777215 is written.
        const double microseconds = std::min(kMicrosecondsPerMinute / tempo, kMostMicrosecondsPerQuarter);
        sequence.addEvent(juce::MidiMessage::tempoMetaEvent(static_cast<int>(microseconds)),
                          static_cast<int>(event[ScoreIds::Clock]));
    }
}

void AddTimeSignatures(const TimeSignatureTrack& track, juce::MidiMessageSequence& sequence) {
    for (const auto& event : track.tree) {
        if (!HoldInts(event, {ScoreIds::Clock, ScoreIds::Beats, ScoreIds::BeatType})) continue;
        sequence.addEvent(juce::MidiMessage::timeSignatureMetaEvent(event[ScoreIds::Beats], event[ScoreIds::BeatType]),
                          static_cast<int>(event[ScoreIds::Clock]));
    }
}

void AddNotes(const NoteTrack& track, juce::MidiMessageSequence& sequence) {
    for (const auto& note : track.tree) {
        if (!HoldInts(note, {ScoreIds::Clock, ScoreIds::Duration, ScoreIds::PitchStep, ScoreIds::PitchOctave}))
            continue;
        const int clock = note[ScoreIds::Clock];
        const int end = clock + static_cast<int>(note[ScoreIds::Duration]);
        // Adds back the octave that the import takes off, so 48 leaves as 60; the clamp keeps the
        // number within a 7-bit data byte.
        const int noteNumber =
            std::clamp(CommonUtilities::GetNoteNumber(note) + kExportSemitonesPerOctave, 0, kHighestMidiNote);
        const juce::String lyric = SingerConstants::GetLyricPart(ToTextSafely(note[ScoreIds::Lyric]));
        // Events of equal time keep the order in which they were added, so the lyric comes ahead
        // of its note-on. For the same reason, with notes in clock order, a note ending where the
        // next begins is switched off before that one starts.
        if (lyric.isNotEmpty()) sequence.addEvent(juce::MidiMessage::textMetaEvent(kLyricMetaType, lyric), clock);
        sequence.addEvent(juce::MidiMessage::noteOn(kChannel, noteNumber, kNoteOnVelocity), clock);
        sequence.addEvent(juce::MidiMessage::noteOff(kChannel, noteNumber, juce::uint8{0}), end);
    }
}

}  // namespace

void WriteScoreToMidiSequence(const Score& score, juce::MidiMessageSequence& sequence) {
    AddTempos(*score.tempoTrack, sequence);
    AddTimeSignatures(*score.timeSignatureTrack, sequence);
    AddNotes(score.noteTrack, sequence);
}

}  // namespace cantelo
