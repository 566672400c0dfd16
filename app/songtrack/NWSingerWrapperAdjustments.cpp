// The user's undoable changes of a track's curves, timing, global values, style mix
// and tuning, as the parameter panels make them.
#include "app/document/GlobalParameterTables.h"
#include "app/songedits/AdjustmentChanges.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackActions.h"

using namespace SongTrackCurves;

bool NWSingerWrapper::AlignVowelsToNotes(int lo, int hi, const PhonemeTables& tables) {
    if (lo == hi || !tables.vowels) return false;
    std::vector<double> timing;
    GetDurationParameters(timing, false);
    AlignVowelsToNoteStarts(score.noteTrack, GetTempoTrack(), phonemeLabels, voiceLanguage, lo, hi, tables, timing);
    return ChangeDurationParameters(timing, 0);
}

double NWSingerWrapper::GetFrameParameterAt(int kind, bool fromEngine, int index) {
    if (index < 0 || (fromEngine && freezeState.load() == 1)) return kNone;
    const TempoTrack& tempo = GetTempoTrack();
    const double begin = tempo.ClockToSeconds(index * kTicksPerCurveStep);
    const double end =
        fromEngine ? begin + kSecondsPerFrame : tempo.ClockToSeconds(index * kTicksPerCurveStep + kTicksPerCurveStep);
    std::vector<double> frames;
    ReadFrameParameters(kind, frames, fromEngine, begin, end, false);
    return frames.empty() ? kNone : frames.front();
}

bool NWSingerWrapper::ChangeFrameParameters(int kind, const std::vector<double>& values, int first) {
    // A kind without a curve is refused before the edit opens, so the owner's audio
    // side is never left suspended.
    const int index = IndexOfKind(kind);
    if (index < 0) return false;
    const EditBracket edit(*this);
    undoManager->beginNewTransaction(juce::String("Change ") + kWords[static_cast<size_t>(index)]);
    FitCurveStore(kind);
    return undoManager->perform(new FrameParameterChange(*this, kind, values, first));
}

bool NWSingerWrapper::ChangeVibrato(int kindA, const std::vector<double>& valuesA, int firstA, int kindB,
                                    const std::vector<double>& valuesB, int firstB) {
    const EditBracket edit(*this);
    undoManager->beginNewTransaction(NEEDS_TRANS("Change Vibrato"));
    FitCurveStore(kindA);
    FitCurveStore(kindB);
    const bool first = undoManager->perform(new FrameParameterChange(*this, kindA, valuesA, firstA));
    const bool second = undoManager->perform(new FrameParameterChange(*this, kindB, valuesB, firstB));
    return first && second;
}

bool NWSingerWrapper::ChangeDurationParameters(const std::vector<double>& values, int first) {
    const EditBracket edit(*this);
    analysedLengthKnown.store(false);
    undoManager->beginNewTransaction(NEEDS_TRANS("Change Timing"));
    return undoManager->perform(new DurationParameterChange(*this, values, first, true));
}

void NWSingerWrapper::AddGlobalParameterListener(juce::ValueTree::Listener* listener) {
    if (listener != nullptr) globalParameters.addListener(listener);
}

void NWSingerWrapper::RemoveGlobalParameterListener(juce::ValueTree::Listener* listener) {
    if (listener != nullptr) globalParameters.removeListener(listener);
}

void NWSingerWrapper::ChangeGlobalParameter(int kind, double value) {
    if (static_cast<unsigned>(kind) > static_cast<unsigned>(ISingerEngine::Husky)) return;
    const EditBracket edit(*this);
    analysedLengthKnown.store(false);
    undoManager->beginNewTransaction("Change " + GlobalParameterActionNames[kind]);
    const auto buffer = BeginScoreChange();
    undoManager->perform(new GlobalParameterChange(*this, kind, value));
    EndScoreChange(buffer);
}

void NWSingerWrapper::ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) {
    const EditBracket edit(*this);
    analysedLengthKnown.store(false);
    undoManager->beginNewTransaction(NEEDS_TRANS("Change Emotion Parameters"));
    const auto buffer = BeginScoreChange();
    undoManager->perform(new GlobalInterpolationRatioChange(*this, ratios));
    EndScoreChange(buffer);
}

void NWSingerWrapper::ChangeTuningPitch(double shift) {
    const EditBracket edit(*this);
    analysedLengthKnown.store(false);
    undoManager->beginNewTransaction(NEEDS_TRANS("Change Tuning Pitch"));
    const auto buffer = BeginScoreChange();
    undoManager->perform(new VocoderLogF0ShiftChange(*this, shift));
    EndScoreChange(buffer);
}
