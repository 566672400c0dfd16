// The track's children of a saved state tree, and restoring a track from them.
#include "app/common/ScoreIds.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SongLength.h"
#include "app/songtrack/AnalyzerLanguageList.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SavedTrackState.h"
#include "app/songtrack/SongTrackTreeIds.h"

namespace cantelo {

using namespace SongTrackTreeIds;
using namespace SavedTrackState;

// Children are replaced by type, so saving twice into the same tree leaves one set. Without a
// voice, a voice child already in the target stays as it was.
void NWSingerWrapper::GetState(juce::ValueTree& target, bool withSnapshot) {
    if (voiceInformation.isValid()) ReplaceChildOfType(target, SavedVoice(voiceInformation));
    ReplaceChildOfType(target, globalParameters);
    ReplaceChildOfType(target, score.CreateSongTree());
    ReplaceChildOfType(target, MakeParameterTree(GetTuningPitch(), timings.GetDefaults(), timings.GetCurrent(), curveStores));
    const juce::String freezeDigest = withSnapshot ? GetFreezeDigest() : juce::String();
    // The frozen render is marked as referenced just when its digest really goes into the state;
    // without a snapshot the digest is empty and the config names no render.
    if (freezeDigest.isNotEmpty()) fileRenders.GetFreeze().MarkReferenced();
    ReplaceChildOfType(target, MakeConfig(freezeDigest, romajiMode, defaultNoteLanguage));
}

void NWSingerWrapper::LoadScoreFromState(const juce::ValueTree& state) {
    loadNotices.clear();
    // The load can reorder the song it is given, so it works on a copy and the caller's state
    // stays untouched.
    juce::ValueTree song = state.getChildWithName(kSong).createCopy();
    if (song.isValid()) score.LoadFromSong(song, nullptr, false, false);
    // The length is checked after loading because it depends on the notes and the tempo track
    // together. A song that is too long loses its notes, and the rest of the steps still run on
    // the empty track.
    if (!SongFitsTrack(score.noteTrack, GetTempoTrack())) {
        loadNotices.add(SongTooLongNotice(score.noteTrack, GetTempoTrack(), "the saved song was not loaded"));
        score.noteTrack.Clear(nullptr);
    }
    // This first sync sees the notes with their saved past phonemes. The steps below then change
    // the notes, so the sync at the end passes the changed score on.
    if (analyzer != nullptr && voiceInformation.isValid()) SyncScoreToEngine();
    const juce::ValueTree scoreChild = song.getChildWithName(kScore);
    score.ClearPastAnalyzedPhonemes(static_cast<bool>(scoreChild.getProperty(kPhonemeSeparatedBySyllable, false)));
    score.SetDefaultNoteLanguage(NoteLanguageFromVoiceLanguageId(voiceLanguage));
    score.sendChangeMessage();
    SyncScoreToEngine();
}

void NWSingerWrapper::RestoreRomajiMode(const juce::ValueTree& state) {
    if (const std::optional<bool> mode = ReadRomajiMode(state)) romajiMode = *mode;
}

// Puts back what MakeParameterTree wrote. Without a voice or analyser the tree is kept as a copy
// for TakePendingParameters, since timing cannot be decoded before there are analysed defaults.
void NWSingerWrapper::SetParametersFromTree(const juce::ValueTree& param) {
    ForgetAnalysedLength();
    if (!param.isValid()) return;
    if (analyzer == nullptr || !voiceInformation.isValid()) {
        pendingParameters = param.createCopy();
        return;
    }
    if (param.hasProperty(ParameterTreeIds::VocoderLogF0))
        SetVocoderLogF0Shift(static_cast<double>(param[ParameterTreeIds::VocoderLogF0]));

    const juce::ValueTree timing = param.getChildWithName(ParameterTreeIds::Timing);
    if (timing.isValid()) {
        // The saved timing holds differences from the defaults, so the defaults must be read
        // before decoding.
        if (!timings.HasDefaults()) ReadDefaultDurationParameters();
        timings.DecodeSaved(timing);
        SetDurationParametersFromTree(timings.GetCurrent());
    }

    curveStores.LoadSavedForms(param, GetTempoTrack());
    SendFrameParametersToEngine();
}

void NWSingerWrapper::RestoreSnapshot(juce::ValueTree state) {
    if (const std::optional<int64_t> language = ReadDefaultNoteLanguage(state)) defaultNoteLanguage = *language;
    fileRenders.GetFreeze().Restore(state.getChildWithName(kConfigType));
}

}  // namespace cantelo
