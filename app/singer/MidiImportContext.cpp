/*
 * Collects one MIDI track as score events in three steps: note-ons wait in a list, each note end
 * takes its match from there and inserts a note on a 40-tick raster, and FinishNotes then fits the
 * whole note track to the grid. Reset comes before a new track, and FinishNotes after its last
 * note. Tempo notices look up their bar in the time signature track, so that track should be
 * filled before tempos are added.
 */
#include "app/singer/MidiImportContext.h"

#include <algorithm>
#include <cmath>

#include "app/common/LanguageConstants.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/ImportedMarks.h"
#include "app/document/Score.h"
#include "app/lyrics/DoReMiLyrics.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

constexpr double kClockRaster = 5.0;
// Notes are paired and kept on this raster whatever the grid.
constexpr double kNoteRaster = 40.0;
constexpr double kDefaultGrid = 40.0;
constexpr int kLowestNote = 16;
constexpr int kHighestNote = 115;
constexpr int kImportSemitonesPerOctave = 12;
constexpr int kImportSyllabicSingle = static_cast<int>(nwsinger2::kNWSyllabicSingle);
constexpr int kImportSlurNone = static_cast<int>(nwsinger2::kNWSlurNone);
constexpr double kTempoTolerance = 0.001;

// Clamps while the value is still a double, so the cast to int stays in range. Halves round away
// from zero: on a step of 40, clock 59 gives 40 and 60 gives 80. The step must not be 0.
int RoundToStep(double clock, double step) {
    const double rounded = std::round(clock / step) * step;
    return static_cast<int>(std::clamp(rounded, -static_cast<double>(kMaxMidiClock), static_cast<double>(kMaxMidiClock)));
}

}  // namespace

// At 480 ticks per quarter each tick is worth 2 clocks, so tick 241 becomes 482 and lands on 480.
int MidiTimeToClock(double ticks, int timeFormat) {
    const double ticksToClock = timeFormat < 1 ? 1.0 : static_cast<double>(TickTime::kTicksPerQuarterNote) / timeFormat;
    const double clock = ticks * ticksToClock;
    // NaN fails the comparison with 0 and so ends at kMaxMidiClock, like positive infinity.
    if (!std::isfinite(clock)) return clock < 0 ? 0 : kMaxMidiClock;
    return std::clamp(RoundToStep(clock, kClockRaster), 0, kMaxMidiClock);
}

// The score is held by reference and has to outlive the context.
MidiImportContext::MidiImportContext(const Score& keyScoreToUse) : keyScore(keyScoreToUse) {
    Reset(kDefaultGrid, false, {});
}

// Pending note-ons go too, so one left without an end cannot pair with a note of the next track.
void MidiImportContext::Reset(double newGrid, bool newKeyRelative, const juce::String& newDefaultLyric) {
    tempoTrack.Clear(nullptr);
    timeSignatureTrack.Clear(nullptr);
    noteTrack.Clear(nullptr);
    notices.clear();
    pendingNoteOns.clear();
    grid = newGrid;
    keyRelative = newKeyRelative;
    defaultLyric = newDefaultLyric;
}

void MidiImportContext::AddNoteOn(int clock, int noteNumber) { pendingNoteOns.emplace_back(clock, noteNumber); }

void MidiImportContext::AddNote(int endClock, int noteNumber, int voiceLanguage, const juce::String& lyric) {
    const auto pending = std::find_if(pendingNoteOns.begin(), pendingNoteOns.end(),
                                      [noteNumber](const auto& entry) { return entry.second == noteNumber; });
    if (pending == pendingNoteOns.end()) return;
    // Both ends are rounded, not the length: 970 to 1430 becomes 960 to 1440, a note of 480.
    const int start = RoundToStep(pending->first, kNoteRaster);
    const int end = RoundToStep(endClock, kNoteRaster);
    const int duration = end - start;
    // The note-on is used up even if the note is then dropped for zero length or its number. When
    // the end lies before the start it stays, waiting for a later end.
    if (start >= 0 && duration >= 0) pendingNoteOns.erase(pending);
    if (duration <= 0 || noteNumber < kLowestNote || noteNumber > kHighestNote) return;

    // Score pitch numbers lie an octave below MIDI numbers: 60 is stored as 48.
    const int pitchNumber = std::max(noteNumber - kImportSemitonesPerOctave, 0);
    const int noteLanguage = SingerConstants::NoteLanguageFromLanguageID(
        static_cast<SingerConstants::VoiceLanguageID>(voiceLanguage), 0);
    // The note's own lyric comes first, then the default. Only when both are empty is a syllable
    // derived, using the key marks of keyScore.
    juce::String text = lyric.isNotEmpty() ? lyric : defaultLyric;
    const bool doReMi = text.isEmpty();
    juce::ValueTree note = NoteTrack::MakeEvent(start, duration, text.toStdString(), pitchNumber, kImportSlurNone,
                                                kImportSyllabicSingle, false, false, false, noteLanguage, doReMi);
    if (doReMi) ApplyDoReMiLyric(note, noteLanguage, voiceLanguage, *keyScore.keyTrack, keyRelative);
    EventTrack::InsertSorted(noteTrack.tree, note, nullptr);
}

// Works on a list that runs parallel to the tree's children, deciding everything there before the
// tree changes. On a grid of 240, a note 240 to 320 after one 0 to 240 snaps to no length and
// joins it; a note 600 to 680 snaps to 720, is 360 clocks away from that first note and grows to
// 720 to 960.
void MidiImportContext::FinishNotes() {
    struct Quantised {
        int start, end, quantisedStart, quantisedEnd;
        bool merge;
    };
    // A grid of 0 means single clocks, which also keeps RoundToStep from dividing by 0.
    const double step = grid == 0.0 ? 1.0 : grid;
    const int stepLength = static_cast<int>(std::max(step, 0.0));
    std::vector<Quantised> notes;
    for (int i = 0; i < noteTrack.tree.getNumChildren(); ++i) {
        const juce::ValueTree note = noteTrack.tree.getChild(i);
        Quantised q{};
        q.start = ToIntSafely(note[ScoreIds::Clock]);
        q.end = std::max(q.start, q.start + ToIntSafely(note[ScoreIds::Duration]));
        q.quantisedStart = RoundToStep(q.start, step);
        q.quantisedEnd = RoundToStep(q.end, step);
        if (q.quantisedEnd < q.quantisedStart) q.quantisedStart = q.quantisedEnd;
        notes.push_back(q);
    }
    // Runs from the back, so a note that takes over the end of its successor is itself measured
    // with that new end on the next pass.
    for (size_t i = notes.size(); i-- > 0;) {
        Quantised& note = notes[i];
        if (note.quantisedEnd - note.quantisedStart >= step) continue;
        if (i == 0) {
            note.quantisedEnd = note.quantisedStart + stepLength;
            continue;
        }
        Quantised& previous = notes[i - 1];
        // The gap is measured between unsnapped times; snapped ones could hide or invent a
        // distance.
        if (static_cast<double>(note.start) - previous.end < step) {
            previous.quantisedEnd = note.quantisedEnd;
            previous.quantisedStart = std::min(previous.quantisedStart, previous.quantisedEnd);
            note.merge = true;
        } else {
            note.quantisedEnd = note.quantisedStart + stepLength;
        }
    }
    // Removing from the back keeps the lower indices of list and tree matched.
    for (size_t i = notes.size(); i-- > 0;)
        if (notes[i].merge) noteTrack.tree.removeChild(static_cast<int>(i), nullptr);
    int child = 0;
    for (const Quantised& q : notes) {
        if (q.merge) continue;
        juce::ValueTree note = noteTrack.tree.getChild(child++);
        note.setProperty(ScoreIds::Clock, q.quantisedStart, nullptr);
        note.setProperty(ScoreIds::Duration, q.quantisedEnd - q.quantisedStart, nullptr);
    }
}

void MidiImportContext::AddTempo(int clock, double bpm) {
    const double stored = TempoTrack::ClampTempo(bpm);
    if (stored != bpm)
        notices.add(ImportedMarks::ClampedTempoNotice(bpm, stored, ImportedMarks::BarAt(timeSignatureTrack, clock)));
    double inForce = 0.0;
    tempoTrack.GetTempoAt(clock, inForce);
    // A tempo within 0.001 of the one already in force adds no event.
    if (std::abs(inForce - stored) > kTempoTolerance) tempoTrack.Add(TempoTrack::MakeEvent(clock, stored), nullptr);
}

void MidiImportContext::AddTimeSignature(int clock, int beats, int beatType) {
    // Rounding moves a change inside a bar to the nearest bar start. Bars are counted with the
    // signatures added so far, so these should arrive in time order.
    const double measure = std::round(timeSignatureTrack.GetMeasurePosition(clock));
    const int measureClock = timeSignatureTrack.GetMeasureStartClock(static_cast<int>(measure));
    int beatsInForce = 0;
    int beatTypeInForce = 0;
    timeSignatureTrack.GetTimeSignatureAt(measureClock, beatsInForce, beatTypeInForce);
    if (beatsInForce == beats && beatTypeInForce == beatType) return;
    if (!timeSignatureTrack.Add(TimeSignatureTrack::MakeEvent(measureClock, beats, beatType), nullptr))
        notices.add(ImportedMarks::LeftOutNotice("Time signature " + juce::String(beats) + "/" + juce::String(beatType),
                                                 ImportedMarks::BarAt(timeSignatureTrack, measureClock)));
}

}  // namespace cantelo
