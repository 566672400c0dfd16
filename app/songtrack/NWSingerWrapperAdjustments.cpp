// The user's undoable changes of a track's curves, timing, global values, style mix
// and tuning, as the parameter panels make them.
#include "app/document/GlobalParameterTables.h"
#include "app/songedits/AdjustmentEdits.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackActions.h"

namespace cantelo {

using namespace SongTrackCurves;

// Passes curve, vibrato, timing and vowel alignment changes on to AdjustmentEdits together with
// the track itself, and runs changes of global values, interpolation ratios and tuning here. Those
// three share one frame: an edit bracket, the analysed length forgotten, a new undo transaction,
// then a single action between BeginScoreChange and EndScoreChange. The transaction has to begin
// before the action is performed, or the action would join the previous undo step.
// GetFrameParameterAt only reads.
bool NWSingerWrapper::AlignVowelsToNotes(int lo, int hi, const PhonemeTables& tables) {
    return AdjustmentEdits::AlignVowels(*this, lo, hi, tables, voiceLanguage);
}

// Reads a short span starting at the curve step and returns its first frame, or kNone when the
// index is negative, the engine is busy freezing or the span yields no frames.
double NWSingerWrapper::GetFrameParameterAt(int kind, bool fromEngine, int index) {
    if (index < 0 || (fromEngine && GetFreezeState() == FreezeState::kFreezing)) return kNone;
    const TempoTrack& tempo = GetTempoTrack();
    const double begin = tempo.ClockToSeconds(index * kTicksPerCurveStep);
    // ReadFrameParameters refuses a span whose end is not after its begin, so the end lies one
    // engine frame or one whole curve step later.
    const double end =
        fromEngine ? begin + kSecondsPerFrame : tempo.ClockToSeconds(index * kTicksPerCurveStep + kTicksPerCurveStep);
    std::vector<double> frames;
    ReadFrameParameters(kind, frames, fromEngine, begin, end, false);
    return frames.empty() ? kNone : frames.front();
}

bool NWSingerWrapper::ChangeFrameParameters(int kind, const std::vector<double>& values, int first) {
    return AdjustmentEdits::ChangeCurve(*this, kind, values, first);
}

bool NWSingerWrapper::ChangeVibrato(int kindA, const std::vector<double>& valuesA, int firstA, int kindB,
                                    const std::vector<double>& valuesB, int firstB) {
    return AdjustmentEdits::ChangeVibrato(*this, kindA, valuesA, firstA, kindB, valuesB, firstB);
}

bool NWSingerWrapper::ChangeDurationParameters(const std::vector<double>& values, int first) {
    return AdjustmentEdits::ChangeTiming(*this, values, first);
}

void NWSingerWrapper::AddGlobalParameterListener(juce::ValueTree::Listener* listener) {
    if (listener != nullptr) globalParameters.addListener(listener);
}

void NWSingerWrapper::RemoveGlobalParameterListener(juce::ValueTree::Listener* listener) {
    if (listener != nullptr) globalParameters.removeListener(listener);
}

void NWSingerWrapper::ChangeGlobalParameter(int kind, double value) {
    // The cast turns a negative kind into a huge number, -1 into 4294967295, so one comparison
    // refuses both ends before kind indexes the name table.
    if (static_cast<unsigned>(kind) > static_cast<unsigned>(ISingerEngine::Husky)) return;
    const EditBracket edit(*this);
    ForgetAnalysedLength();
    undoManager->beginNewTransaction("Change " + GlobalParameterActionNames[kind]);
    const auto buffer = BeginScoreChange();
    // The undo manager takes ownership of the action, so nothing here deletes it.
    undoManager->perform(new GlobalParameterChange(*this, kind, value));
    EndScoreChange(buffer);
}

void NWSingerWrapper::ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) {
    const EditBracket edit(*this);
    ForgetAnalysedLength();
    undoManager->beginNewTransaction(NEEDS_TRANS("Change Emotion Parameters"));
    const auto buffer = BeginScoreChange();
    undoManager->perform(new GlobalInterpolationRatioChange(*this, ratios));
    EndScoreChange(buffer);
}

void NWSingerWrapper::ChangeTuningPitch(double shift) {
    const EditBracket edit(*this);
    ForgetAnalysedLength();
    undoManager->beginNewTransaction(NEEDS_TRANS("Change Tuning Pitch"));
    const auto buffer = BeginScoreChange();
    undoManager->perform(new VocoderLogF0ShiftChange(*this, shift));
    EndScoreChange(buffer);
}

}  // namespace cantelo
