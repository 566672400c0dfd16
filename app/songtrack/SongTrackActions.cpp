/*
 * Applies and reverses a song track's setting changes for JUCE's undo manager. An action reads the
 * value in force when it is constructed, so it must be built before the change is made. Performing
 * then sends the new value through Apply and undoing the old one; only a track that had no voice
 * is cleared directly. The wrapper is held by reference and must outlive the actions.
 */
#include "app/songtrack/SongTrackActions.h"

#include "app/document/GlobalParameterTables.h"
#include "app/songedits/UndoSizes.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackTreeIds.h"

namespace cantelo {

using namespace SongTrackTreeIds;

namespace {

// Eight bytes per double: three old and three new ratios count as 48.
int64_t ActionBytes(size_t count) {
    return 8 * static_cast<int64_t>(count);
}

}  // namespace

RomajiModeChange::RomajiModeChange(NWSingerWrapper& wrapperToUse, bool mode)
    : wrapper(wrapperToUse), oldMode(wrapperToUse.GetRomajiMode()), newMode(mode) {}

bool RomajiModeChange::Apply(bool mode) {
    const NWSingerWrapper::EditBracket edit(wrapper);
    const bool current = wrapper.GetRomajiMode();
    wrapper.SetRomajiMode(mode);
    // Without a voice the mode alone changes and the action succeeds; with one, an analyser must
    // also start.
    if (!wrapper.HasVoice() || wrapper.InitializeAnalyzer()) return true;
    // No analyser for that mode: the track keeps its mode and the analyser it has.
    wrapper.SetRomajiMode(current);
    return false;
}

VocoderLogF0ShiftChange::VocoderLogF0ShiftChange(NWSingerWrapper& wrapperToUse, double shift)
    : wrapper(wrapperToUse), oldShift(wrapperToUse.GetTuningPitch()), newShift(shift) {}

bool VocoderLogF0ShiftChange::Apply(double shift) {
    const NWSingerWrapper::EditBracket edit(wrapper);
    return wrapper.SetVocoderLogF0Shift(shift) == 0;
}

VoiceChange::VoiceChange(NWSingerWrapper& wrapperToUse, const juce::ValueTree& information, bool keepOldOnFailure)
    : wrapper(wrapperToUse), newInformation(information.createCopy()), keepOldVoiceOnFailure(keepOldOnFailure) {
    const juce::ValueTree current = wrapper.GetVoiceInformation();
    // Stays invalid when the track has no voice, which undo takes as the sign to clear the voice
    // again.
    if (current.isValid()) oldInformation = current.createCopy();
    size = UnitsForBytes(64 + TreeBytes(oldInformation) + TreeBytes(newInformation));
}

bool VoiceChange::Apply(const juce::ValueTree& information) {
    const double shift = wrapper.GetTuningPitch();
    // ValueTree handles share their data, so a copy keeps later edits of the loaded tree out of
    // the one kept for undo or redo.
    if (!wrapper.SetVoice(information.createCopy())) return false;
    return wrapper.SetVocoderLogF0Shift(shift) == 0;
}

bool VoiceChange::perform() {
    const NWSingerWrapper::EditBracket edit(wrapper);
    if (Apply(newInformation)) return true;
    // Loading clears the voice before it learns the new one will not do. The problem
    // reported is the new voice's, not the old one's reload.
    const VoiceLoadProblem problem = wrapper.GetVoiceLoadProblem();
    // The reload's result is ignored: the requested voice did not load, so perform fails either
    // way.
    if (keepOldVoiceOnFailure && oldInformation.isValid()) Apply(oldInformation);
    wrapper.KeepVoiceLoadProblem(problem);
    return false;
}

bool VoiceChange::undo() {
    const NWSingerWrapper::EditBracket edit(wrapper);
    if (oldInformation.isValid()) return Apply(oldInformation);
    const double shift = wrapper.GetTuningPitch();
    wrapper.SetVoice(juce::ValueTree());
    wrapper.SetVocoderLogF0Shift(shift);
    return true;
}

GlobalParameterChange::GlobalParameterChange(NWSingerWrapper& wrapperToUse, int kindToUse, double value)
    : wrapper(wrapperToUse), kind(kindToUse), newValue(value) {
    // A track that cannot be edited gets the new value as its old one, so undo sets the same value
    // as perform.
    oldValue = wrapper.IsEditable() ? wrapper.GetGlobalParameter(kind) : value;
}

bool GlobalParameterChange::Apply(double value) {
    if (kind < 0 || static_cast<size_t>(kind) >= GlobalParameterIndices.size()) return true;
    const NWSingerWrapper::EditBracket edit(wrapper);
    // The engine goes first, so a value it refuses never reaches the tree. The tree is written
    // without an undo manager because this action is itself the undo step.
    if (wrapper.SetGlobalParameterToEngine(kind, value) != 0) return false;
    wrapper.GetGlobalParameters().setProperty(GlobalParameterIndices[static_cast<size_t>(kind)].first, value, nullptr);
    return true;
}

GlobalInterpolationRatioChange::GlobalInterpolationRatioChange(NWSingerWrapper& wrapperToUse,
                                                               const std::vector<double>& ratios)
    : wrapper(wrapperToUse), newRatios(ratios) {
    wrapper.GetGlobalInterpolationRatio(oldRatios);
    size = UnitsForBytes(ActionBytes(oldRatios.size() + newRatios.size()) + 64);
}

bool GlobalInterpolationRatioChange::Apply(const std::vector<double>& ratios) {
    if (ratios.empty()) return true;
    juce::ValueTree emotions = wrapper.GetVoiceInformation().getChildWithName(kEmotionList);
    // Ratios pair with emotions by position: three ratios for a voice with two emotions change
    // nothing, yet count as success.
    if (static_cast<size_t>(emotions.getNumChildren()) != ratios.size()) return true;
    const NWSingerWrapper::EditBracket edit(wrapper);
    for (int i = 0; i < emotions.getNumChildren(); ++i)
        emotions.getChild(i).setProperty(kRatio, ratios[static_cast<size_t>(i)], nullptr);
    if (wrapper.GetEngine().SetGlobalInterpolationRatio(ratios) != 0) return false;
    // Listeners get a copy, so nothing they do to it reaches the voice's own list.
    const juce::ValueTree copy = emotions.createCopy();
    wrapper.voiceListeners.call([&](NWSingerWrapper::VoiceListener& l) { l.EmotionListChanged(copy); });
    return true;
}

}  // namespace cantelo
