/*
 * Empties the project, fills it with its default tracks and refreshes its song tracks.
 * InitializeNewProject resets the marks but removes no tracks, so existing ones stay unless
 * ClearProject runs first.
 */
#include "app/hostaudio/AudioController.h"
#include "app/processor/SingerProcessor.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"

namespace cantelo {

void AudioController::ClearProject() {
    // Runs from the last track down, so a deletion never shifts an index still to be visited.
    for (int i = GetTrackCount() - 1; i >= 0; --i) DeleteTrack(i);
    TransportLoop(false, true);
    SetLoopRange({0.0, 0.0});
    SetPlayPosition(0.0);
    ResetTrackNameCounters();
    tempoTrack.Clear(nullptr);
    timeSignatureTrack.Clear(nullptr);
    keyTrack.Clear(nullptr);
    undoManager.clearUndoHistory();
}

void AudioController::InitializeNewProject() {
    tempoTrack.Clear(nullptr);
    timeSignatureTrack.Clear(nullptr);
    keyTrack.Clear(nullptr);
    AddTrack(SongTrack, true, -1, {});
    AddTrack(AudioTrack, true, -1, {});
    // Each AddTrack is an undo step; clearing afterwards keeps undo from removing the default
    // tracks.
    undoManager.clearUndoHistory();
}

void AudioController::ReloadTracksWithoutVoice() {
    for (int i = 0; i < GetTrackCount(); ++i) {
        auto* processor = GetSingerProcessor(i);
        if (processor == nullptr || processor->GetSinger() == nullptr) continue;
        if (!IsVoiceInformationTree(processor->GetSinger()->GetVoiceInformation()))
            processor->LoadStateInformation(true);
    }
}

void AudioController::RefreshSongLengths() {
    for (int i = 0; i < GetTrackCount(); ++i)
        if (auto* processor = GetSingerProcessor(i)) processor->RefreshSongLength();
}

}  // namespace cantelo
