/*
 * Loads a saved project tree into a track as a run of undoable actions. The song is first read
 * into a separate score, whose length decides whether the track is touched at all and whose tempo
 * later places the saved timing and curves. Score, mode and voice then go in between two
 * bracketing actions that share one buffer, and the tuning shift, timing and curves follow,
 * because they apply to the notes as analysed with the new voice. A frozen render named by the
 * project is looked up at the end.
 */
#include "app/songtrack/ProjectLoad.h"

#include <array>
#include <optional>

#include "app/common/ScoreIds.h"
#include "app/document/GlobalParameterTables.h"
#include "app/songedits/AdjustmentChanges.h"
#include "app/songedits/CurveStores.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SavedTimings.h"
#include "app/songedits/SongLength.h"
#include "app/songtrack/AnalyzerLanguageList.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/ProjectLoadActions.h"
#include "app/songtrack/SavedTrackState.h"
#include "app/songtrack/SongTrackActions.h"
#include "app/songtrack/SongTrackTreeIds.h"

namespace cantelo {

using namespace SongTrackTreeIds;

namespace {

// Lets LoadScore skip writing default phonemes when no note carries a saved past phoneme.
bool HasPastAnalyzedPhonemes(const NoteTrack& notes) {
    for (const auto& note : notes.tree)
        if (note.hasProperty(ScoreIds::PastAnalyzedPhoneme)) return true;
    return false;
}

}  // namespace

ProjectLoad::ProjectLoad(NWSingerWrapper& trackToLoad, ITrackLoadSteps& stepsOfTrack) : track(trackToLoad), steps(stepsOfTrack) {}

bool ProjectLoad::Load(const juce::ValueTree& tree, const juce::ValueTree& newVoiceInformation, bool keepMarks,
                       bool transferTimings, bool newTransaction) {
    steps.LoadNotices().clear();
    if (!tree.isValid()) return false;
    // The saved song on its own timeline, for its length, timing and curves.
    Score savedScore(nullptr, nullptr, nullptr);
    juce::ValueTree song = tree.getChildWithName(kSong).createCopy();
    if (song.isValid()) savedScore.LoadFromSong(song, nullptr, false, false);
    // When the track keeps its own marks, the notes will play at the track's tempo, so the length
    // is measured with that tempo and not the saved one.
    const TempoTrack& songTempo = keepMarks ? track.GetTempoTrack() : *savedScore.tempoTrack;
    if (!SongFitsTrack(savedScore.noteTrack, songTempo)) {
        steps.LoadNotices().add(
            SongTooLongNotice(savedScore.noteTrack, songTempo, "the track was left as it was"));
        return false;
    }
    // The bracket stays open until Load returns, so score and parameters count as one edit. It
    // opens after the length check, so a refused song causes no edit.
    const NWSingerWrapper::EditBracket edit(track);
    track.ClearAnalysedLengthKnown();

    // The score goes first: LoadParameters reads the track's durations and phoneme labels, which
    // come from the analysis made here.
    LoadScore(tree, song, newVoiceInformation, keepMarks, transferTimings, newTransaction);
    const juce::ValueTree param = tree.getChildWithName(ParameterTreeIds::Parameter);
    if (param.isValid()) LoadParameters(param, savedScore, keepMarks, transferTimings);

    juce::ValueTree config = tree.getChildWithName(SavedTrackState::kConfigType);
    // A missing config or snapshot property is not a string, so the lookup is skipped.
    if (config[kSnapShot].isString()) steps.FindSavedFreeze(config);
    return true;
}

void ProjectLoad::LoadScore(const juce::ValueTree& tree, juce::ValueTree& song,
                            const juce::ValueTree& newVoiceInformation, bool keepMarks, bool transferTimings,
                            bool newTransaction) {
    juce::UndoManager& undoManager = track.GetUndoManager();
    Score& score = track.GetScore();
    const juce::ValueTree savedGlobals = tree.getChildWithName(kGlobalParameters);
    // The kind is the index into the array, so the kinds must lie in 0 to 4. A value the project
    // lacks, or a missing globals child, gives 0.0.
    std::array<double, 5> globals{};
    for (const auto& [property, kind] : GlobalParameterIndices)
        globals[static_cast<size_t>(kind)] = static_cast<double>(savedGlobals.getProperty(property, 0.0));
    BufferForProjectLoadAction::Ptr buffer = new BufferForProjectLoadAction(track, globals, track.GetTuningPitch());
    if (newTransaction) undoManager.beginNewTransaction(NEEDS_TRANS("Load Project"));
    // This action does nothing when performed and its partner below does nothing when undone. Undo
    // runs backwards, so the old voice and score are back by the time this one undoes the buffer;
    // on redo the partner applies the buffer after the new score and voice are in. Moving either
    // action out of its place would apply the records to the wrong score.
    undoManager.perform(new ParameterChangeActionBeforeProjectLoad(track, buffer));

    // The score counts as replaced unless both flags are set: with keepMarks true and
    // transferTimings false, the callbacks still run. They must come as a pair around the score
    // and voice change.
    const bool replacing = !(keepMarks && transferTimings);
    if (replacing && track.onBeginScoreReplace) track.onBeginScoreReplace(&track);

    // The saved score's load sorted the song and took copies of its events: the track
    // takes its own copies from the same tree.
    if (song.isValid()) score.LoadFromSong(song, &undoManager, keepMarks, transferTimings);
    const std::optional<bool> mode = SavedTrackState::ReadRomajiMode(tree);
    // The saved mode holds even when the voice being replaced cannot analyse in it: the
    // voice change below takes the analyser of the loaded voice in that mode.
    if (mode && !undoManager.perform(new RomajiModeChange(track, *mode))) track.SetRomajiMode(*mode);
    undoManager.perform(new VoiceChange(track, newVoiceInformation));

    if (replacing && track.onEndScoreReplace) track.onEndScoreReplace(&track);
    // The notes are made final before the one analysis that hands them to the engine:
    // a saved past phoneme is dropped where the lyric alone now gives it, and notes without
    // a language take the voice's.
    if (HasPastAnalyzedPhonemes(score.noteTrack)) steps.WriteDefaultPhonemes();
    score.ClearPastAnalyzedPhonemes(
        static_cast<bool>(song.getChildWithName(kScore).getProperty(kPhonemeSeparatedBySyllable, false)));
    score.SetDefaultNoteLanguage(NoteLanguageFromVoiceLanguageId(track.GetVoiceLanguage()));
    // Performing this analyses the finished notes and then applies the globals and the shift and
    // drops the old timing and curves. LoadParameters must therefore run afterwards, or its values
    // would be lost.
    undoManager.perform(new ParameterChangeActionAfterProjectLoad(track, buffer));
    score.sendChangeMessage();
}

void ProjectLoad::LoadParameters(const juce::ValueTree& param, Score& savedScore, bool keepMarks,
                                 bool transferTimings) {
    juce::UndoManager& undoManager = track.GetUndoManager();
    if (param.hasProperty(ParameterTreeIds::VocoderLogF0))
        undoManager.perform(
            new VocoderLogF0ShiftChange(track, static_cast<double>(param[ParameterTreeIds::VocoderLogF0])));
    const juce::ValueTree timing = param.getChildWithName(ParameterTreeIds::Timing);
    // Without a timing child no action is made, and the durations stay as the analysis left them.
    if (timing.isValid())
        undoManager.perform(new DurationParameterChange(
            track, LoadedTimings(timing, savedScore, keepMarks, transferTimings), 0, false));
    // Every curve kind gets an action, even if its saved run is empty. The run is read by the
    // saved song's tempo, and first receives the position where its values begin.
    for (const auto& curve : cantelo::CurveKinds) {
        int first = 0;
        const std::vector<double> values = CurveStores::SavedRun(param, curve, *savedScore.tempoTrack, first);
        undoManager.perform(new FrameParameterChange(track, curve.kind, values, first));
    }
}

// Starts from the track's present durations and overwrites those the project has a value for.
// Without transferTimings the saved timing is placed by the two tempo tracks; with it, values are
// carried from the saved song's phonemes to those of the track.
std::vector<double> ProjectLoad::LoadedTimings(const juce::ValueTree& timing, Score& savedScore, bool keepMarks,
                                               bool transferTimings) {
    std::vector<double> timings;
    track.GetDurationParameters(timings, true);
    if (!transferTimings) {
        PlaceSavedTimings(timing, *savedScore.tempoTrack, track.GetTempoTrack(), keepMarks, timings);
        return timings;
    }
    std::vector<PhonemeSegment> savedSegments;
    // When the saved song cannot be analysed there are no segments to carry from, and the track's
    // own durations are returned unchanged.
    if (steps.SavedPhonemeSegments(savedScore, savedSegments))
        CarrySavedTimings(SavedTimingsWithin(timing, savedSegments), savedSegments, *savedScore.tempoTrack,
                          steps.GetPhonemeLabels(), track.GetScore().noteTrack, track.GetTempoTrack(), keepMarks,
                          timings);
    return timings;
}

}  // namespace cantelo
