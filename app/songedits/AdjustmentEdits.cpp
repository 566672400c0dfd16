/*
 * Turns each user edit into one named undo transaction, performed inside an EditBracket on the
 * track. The changes read the old state in their constructors, so whatever prepares the track
 * comes before they are built. Vowel alignment works on a copy of the timing and hands the result
 * to the plain timing edit.
 */
#include "app/songedits/AdjustmentEdits.h"

#include <string>

#include "app/document/Score.h"
#include "app/songedits/AdjustmentChanges.h"
#include "app/songedits/ITrackAdjustments.h"
#include "app/songedits/SongTrackCurves.h"

namespace cantelo {

namespace AdjustmentEdits {

bool ChangeCurve(ITrackAdjustments& track, int kind, const std::vector<double>& values, int first) {
    // A kind without a curve is refused before the edit opens, so the owner's audio
    // side is never left suspended.
    const int index = SongTrackCurves::IndexOfKind(kind);
    if (index < 0) return false;
    const ITrackAdjustments::EditBracket edit(track);
    juce::UndoManager& undoManager = track.GetUndoManager();
    undoManager.beginNewTransaction(juce::String("Change ") + SongTrackCurves::kWords[static_cast<size_t>(index)]);
    // Fitted before the change is built, since its constructor cuts the run to the store's length
    // and reads the old values from it.
    track.FitCurveStore(kind);
    // The undo manager takes ownership of the new action.
    return undoManager.perform(new FrameParameterChange(track, kind, values, first));
}

bool ChangeVibrato(ITrackAdjustments& track, int kindA, const std::vector<double>& valuesA, int firstA, int kindB,
                   const std::vector<double>& valuesB, int firstB) {
    const ITrackAdjustments::EditBracket edit(track);
    juce::UndoManager& undoManager = track.GetUndoManager();
    undoManager.beginNewTransaction(NEEDS_TRANS("Change Vibrato"));
    track.FitCurveStore(kindA);
    track.FitCurveStore(kindB);
    // Both results are kept in variables so that the second curve is still written when the first
    // fails; joining the calls with && would skip it.
    const bool first = undoManager.perform(new FrameParameterChange(track, kindA, valuesA, firstA));
    const bool second = undoManager.perform(new FrameParameterChange(track, kindB, valuesB, firstB));
    return first && second;
}

bool ChangeTiming(ITrackAdjustments& track, const std::vector<double>& values, int first) {
    const ITrackAdjustments::EditBracket edit(track);
    track.ClearAnalysedLengthKnown();
    juce::UndoManager& undoManager = track.GetUndoManager();
    undoManager.beginNewTransaction(NEEDS_TRANS("Change Timing"));
    return undoManager.perform(new DurationParameterChange(track, values, first, true));
}

bool AlignVowels(ITrackAdjustments& track, int lo, int hi, const VowelPhonemeTables& tables, int voiceLanguage) {
    // Leaves before a transaction is begun, so an empty range or missing vowels add no undo step.
    if (lo == hi || !tables.vowels) return false;
    std::vector<double> timing;
    std::vector<std::string> labels;
    track.GetDurationParameters(timing, false);
    track.GetDurationLabels(labels);
    AlignVowelsToNoteStarts(track.GetScore().noteTrack, track.GetTempoTrack(), labels, voiceLanguage, lo, hi, tables,
                            timing);
    // The copy holds the whole list, not just the aligned notes, so it is written from index 0.
    return ChangeTiming(track, timing, 0);
}

}  // namespace AdjustmentEdits

}  // namespace cantelo
