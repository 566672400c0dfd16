// The track's children of a saved state tree, and restoring a track from them.
#include "app/common/ScoreIds.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SongLength.h"
#include "app/songedits/TimingDifferences.h"
#include "app/songtrack/AnalyzerLanguageList.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackTreeIds.h"

using namespace SongTrackTreeIds;

namespace {

const juce::Identifier kDefaultNoteLanguage{"DefaultNoteLanguage"};

}  // namespace

void NWSingerWrapper::ReplaceChildOfType(juce::ValueTree& target, const juce::ValueTree& child) {
    if (!child.isValid()) return;
    const juce::ValueTree existing = target.getChildWithName(child.getType());
    if (existing.isValid()) target.removeChild(existing, nullptr);
    target.appendChild(child.createCopy(), nullptr);
}

juce::ValueTree NWSingerWrapper::BuildParameterTree() {
    juce::ValueTree param(ParameterTreeIds::Parameter);
    param.setProperty(ParameterTreeIds::VocoderLogF0, GetTuningPitch(), nullptr);
    const juce::ValueTree timing = EncodeTimingDifferences(defaultTimings, currentTimings);
    if (timing.isValid() && timing.getNumChildren() > 0) param.appendChild(timing, nullptr);
    curveStores.AppendSavedForms(param);
    return param;
}

void NWSingerWrapper::GetState(juce::ValueTree& target, bool withSnapshot) {
    if (voiceInformation.isValid()) {
        juce::ValueTree voice = voiceInformation.createCopy();
        for (const char* secret : {"VoiceHash", "VoiceLibFileName", "VoiceLibHash"})
            voice.removeProperty(juce::Identifier(secret), nullptr);
        ReplaceChildOfType(target, voice);
    }
    ReplaceChildOfType(target, globalParameters);
    ReplaceChildOfType(target, score.CreateSongTree());
    ReplaceChildOfType(target, BuildParameterTree());
    juce::ValueTree config(configType);
    if (withSnapshot) fileRenders.GetFreeze().SaveReference(config);
    config.setProperty(kRomajiMode, romajiMode, nullptr);
    config.setProperty(kDefaultNoteLanguage, static_cast<int>(defaultNoteLanguage), nullptr);
    ReplaceChildOfType(target, config);
}

void NWSingerWrapper::LoadScoreFromState(const juce::ValueTree& state) {
    loadNotices.clear();
    juce::ValueTree song = state.getChildWithName(kSong).createCopy();
    if (song.isValid()) score.LoadFromSong(song, nullptr, false, false);
    if (!SongFitsTrack(score.noteTrack, GetTempoTrack())) {
        loadNotices.add(SongTooLongNotice(score.noteTrack, GetTempoTrack(), "the saved song was not loaded"));
        score.noteTrack.Clear(nullptr);
    }
    if (analyzer != nullptr && voiceInformation.isValid()) SyncScoreToEngine();
    const juce::ValueTree scoreChild = song.getChildWithName(kScore);
    score.ClearPastAnalyzedPhonemes(static_cast<bool>(scoreChild.getProperty(kPhonemeSeparatedBySyllable, false)));
    score.SetDefaultNoteLanguage(NoteLanguageFromVoiceLanguageId(voiceLanguage));
    score.sendChangeMessage();
    SyncScoreToEngine();
}

void NWSingerWrapper::RestoreRomajiMode(const juce::ValueTree& state) {
    const juce::var& mode = state.getChildWithName(configType)[kRomajiMode];
    if (mode.isBool()) romajiMode = static_cast<bool>(mode);
}

void NWSingerWrapper::SetGlobalParameters(const juce::ValueTree& tree) {
    if (!tree.isValid() || !tree.hasType(kGlobalParameters) || tree == globalParameters ||
        !globalParameters.isValid())
        return;
    globalParameters.copyPropertiesFrom(tree, nullptr);
}

void NWSingerWrapper::SetParametersFromTree(const juce::ValueTree& param) {
    analysedLengthKnown.store(false);
    if (!param.isValid()) return;
    if (analyzer == nullptr || !voiceInformation.isValid()) {
        pendingParameters = param.createCopy();
        return;
    }
    if (param.hasProperty(ParameterTreeIds::VocoderLogF0))
        SetVocoderLogF0Shift(static_cast<double>(param[ParameterTreeIds::VocoderLogF0]));

    const juce::ValueTree timing = param.getChildWithName(ParameterTreeIds::Timing);
    if (timing.isValid()) {
        if (defaultTimings.empty()) ReadDefaultDurationParameters();
        DecodeTimingDifferences(timing, defaultTimings, currentTimings);
        SetDurationParametersFromTree(currentTimings);
    }

    curveStores.LoadSavedForms(param, GetTempoTrack());
    SendFrameParametersToEngine();
}

void NWSingerWrapper::RestoreSnapshot(juce::ValueTree state) {
    const juce::ValueTree config = state.getChildWithName(configType);
    const juce::var& language = config[kDefaultNoteLanguage];
    if (language.isInt() || language.isInt64()) defaultNoteLanguage = static_cast<juce::int64>(language);
    fileRenders.GetFreeze().Restore(config);
}
