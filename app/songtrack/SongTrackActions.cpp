#include "app/songtrack/SongTrackActions.h"

#include <algorithm>

#include "app/document/GlobalParameterTables.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/UndoSizes.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/ParameterSaveActions.h"
#include "app/songtrack/SongTrackTreeIds.h"

using namespace SongTrackTreeIds;

namespace {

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
    if (current.isValid()) oldInformation = current.createCopy();
    size = UnitsForBytes(64 + TreeSizeInUnits(oldInformation) + TreeSizeInUnits(newInformation));
}

bool VoiceChange::Apply(const juce::ValueTree& information) {
    const double shift = wrapper.GetTuningPitch();
    if (!wrapper.SetVoice(information.createCopy())) return false;
    return wrapper.SetVocoderLogF0Shift(shift) == 0;
}

bool VoiceChange::perform() {
    const NWSingerWrapper::EditBracket edit(wrapper);
    if (Apply(newInformation)) return true;
    // Loading clears the voice before it learns the new one will not do.
    if (keepOldVoiceOnFailure && oldInformation.isValid()) Apply(oldInformation);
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
    oldValue = wrapper.IsEditable() ? wrapper.GetGlobalParameter(kind) : value;
}

bool GlobalParameterChange::Apply(double value) {
    if (kind < 0 || static_cast<size_t>(kind) >= GlobalParameterIndices.size()) return true;
    const NWSingerWrapper::EditBracket edit(wrapper);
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
    if (static_cast<size_t>(emotions.getNumChildren()) != ratios.size()) return true;
    const NWSingerWrapper::EditBracket edit(wrapper);
    for (int i = 0; i < emotions.getNumChildren(); ++i)
        emotions.getChild(i).setProperty(kRatio, ratios[static_cast<size_t>(i)], nullptr);
    if (wrapper.GetEngine().SetGlobalInterpolationRatio(ratios) != 0) return false;
    const juce::ValueTree copy = emotions.createCopy();
    wrapper.voiceListeners.call([&](NWSingerWrapper::VoiceListener& l) { l.EmotionListChanged(copy); });
    return true;
}

DurationParameterChange::DurationParameterChange(NWSingerWrapper& wrapperToUse, const std::vector<double>& values,
                                                 int startIndex, bool withFrameSaving)
    : wrapper(wrapperToUse), start(startIndex), newRun(values) {
    wrapper.GetDurationParameters(before, false);
    int64_t units = 0;
    if (withFrameSaving) {
        for (const auto& curve : ::CurveKinds) {
            frameSaves.push_back(std::make_unique<FrameParameterSave>(wrapper, curve.kind, 0));
            units += frameSaves.back()->getSizeInUnits();
        }
    }
    const bool startInside = start >= 0 && static_cast<size_t>(start) < before.size();
    units += startInside ? UnitsForBytes(ActionBytes(before.size() + newRun.size()) + 64) : 1;
    size = static_cast<int>(std::min<int64_t>(units, INT32_MAX));
}

DurationParameterChange::~DurationParameterChange() = default;

bool DurationParameterChange::undo() {
    std::vector<double> timing;
    wrapper.GetDurationParameters(timing, false);
    if (timing.size() == before.size()) return Apply(before, 0, false, true);
    // The list no longer has its old length: put back only the run's own old values.
    std::vector<double> run;
    for (size_t i = 0; i < newRun.size(); ++i) {
        const int64_t at = int64_t{start} + static_cast<int64_t>(i);
        run.push_back(at >= 0 && static_cast<size_t>(at) < before.size() ? before[static_cast<size_t>(at)] : 0.0);
    }
    return Apply(run, start, false);
}

bool DurationParameterChange::Apply(const std::vector<double>& run, int64_t from, bool performing,
                                    bool restoring) {
    const NWSingerWrapper::EditBracket edit(wrapper);
    std::vector<double> timing;
    wrapper.GetDurationParameters(timing, false);
    for (size_t i = 0; i < run.size(); ++i) {
        const int64_t at = from + static_cast<int64_t>(i);
        if (at >= 0 && static_cast<size_t>(at) < timing.size()) timing[static_cast<size_t>(at)] = run[i];
    }
    if (!(restoring ? wrapper.RestoreDurationParameters(timing) : wrapper.SetDurationParametersFromTree(timing)))
        return false;
    for (const auto& save : frameSaves)
        if (!(performing ? save->perform() : save->undo())) return false;
    return true;
}

FrameParameterChange::FrameParameterChange(NWSingerWrapper& wrapperToUse, int kindToUse,
                                           const std::vector<double>& values, int start)
    : wrapper(wrapperToUse), kind(kindToUse) {
    const juce::Identifier name = SongTrackCurves::FrameName(kind);
    const std::vector<double>* store = wrapper.GetCurveStore(kind);
    // A store without values is given the song's length only when values arrive.
    if (store != nullptr && store->empty() &&
        std::any_of(values.begin(), values.end(), [](double v) { return v != SongTrackCurves::kNoUserValue; }))
        wrapper.FitCurveStore(kind);
    if (store != nullptr && name.isValid() && start >= 0 && static_cast<size_t>(start) < store->size()) {
        const size_t m = std::min(store->size() - static_cast<size_t>(start), values.size());
        oldSegment = EncodeCurveSegment(name, *store, start, static_cast<int>(m));
        newSegment = EncodeCurveSegment(name, values, 0, static_cast<int>(m));
        if (newSegment.isValid()) newSegment.setProperty(ParameterTreeIds::Index, start, nullptr);
    }
    size = oldSegment.isValid() && newSegment.isValid()
               ? UnitsForBytes(64 + TreeSizeInUnits(oldSegment) + TreeSizeInUnits(newSegment))
               : 10;
}

bool FrameParameterChange::Apply(const juce::ValueTree& segment) {
    if (!oldSegment.isValid() || !newSegment.isValid()) return true;
    const NWSingerWrapper::EditBracket edit(wrapper);
    std::vector<double>* store = wrapper.GetCurveStore(kind);
    if (store == nullptr) return false;
    if (store->empty()) wrapper.FitCurveStore(kind);
    DecodeCurveSegment(segment, *store);
    return wrapper.SendFrameParameterToEngine(kind);
}
