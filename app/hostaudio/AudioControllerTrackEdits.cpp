/*
 * Entry points for changing tracks and their audio events, and for reading events and lengths.
 * Edits are passed on to trackEdits, whose result is returned unchanged. Selection goes straight
 * to the track list and announces the change itself. Event queries ask the track's audio
 * processor, and the absence of one is how a track is recognised as not being an audio track.
 */
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioTrackProcessor.h"

namespace cantelo {

namespace {

juce::String TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void AudioController::SetTrackName(int index, const juce::String& name) {
    trackEdits.SetTrackName(index, name);
}

// Both values come from the caller, since nothing here reads the current volume: the old one has
// to be the level from before the change.
void AudioController::SetVolumeToUndoManager(int index, double oldDecibels, double newDecibels) {
    trackEdits.SetVolumeToUndoManager(index, oldDecibels, newDecibels);
}

void AudioController::SetPanToUndoManager(int index, double oldPan, double newPan) {
    trackEdits.SetPanToUndoManager(index, oldPan, newPan);
}

void AudioController::SetSelected(int index, bool selected) {
    // Recorded before the index check, so calls with a bad index leave a breadcrumb too.
    AddBreadcrumb("SetSelected index = " + juce::String(index) + ", is_selevted = " + TrueFalse(selected));
    if (!IsValidIndex(index)) return;
    tracks.SetSelected(index, selected);
    // Sent for every valid index, even when the track already had this selection state.
    sendChangeMessage();
}

// The short form runs with the post action switched on; use the other overload to choose.
bool AudioController::AddTrack(int type, int index, const juce::String& path) {
    return AddTrack(type, true, index, path);
}

bool AudioController::AddTrack(int type, bool withPostAction, int index, const juce::String& path) {
    return trackEdits.AddTrack(type, withPostAction, index, path);
}

bool AudioController::CopySelectedTracks() {
    return trackEdits.CopySelectedTracks();
}

bool AudioController::DeleteTrack(int index) {
    return trackEdits.DeleteTrack(index);
}

bool AudioController::DeleteSelectedTracks() {
    return trackEdits.DeleteSelectedTracks();
}

bool AudioController::MoveSelectedTracks(int index) {
    return trackEdits.MoveSelectedTracks(index);
}

bool AudioController::AddEvent(int track, const juce::String& path, double offsetSeconds) {
    return trackEdits.AddEvent(track, path, offsetSeconds);
}

bool AudioController::RemoveEvents(int track, const std::vector<int>& events) {
    return trackEdits.RemoveEvents(track, events);
}

bool AudioController::MoveEvents(int source, const std::vector<int>& events, int target, double deltaSeconds) {
    return trackEdits.MoveEvents(source, events, target, deltaSeconds);
}

// On false, for a track without audio or an event index out of range, out keeps whatever the
// caller had in it.
bool AudioController::GetEventInfo(int track, int event, AudioEventInfo& out) {
    auto* audio = GetAudioTrackProcessor(track);
    return audio != nullptr && audio->GetEventInfo(event, out);
}

int AudioController::GetEventCount(int track) {
    auto* audio = GetAudioTrackProcessor(track);
    return audio != nullptr ? audio->GetNumEvents() : 0;
}

double AudioController::GetTrackLength(int track) {
    // Having an audio processor decides the kind of track, so an audio track without events
    // reports 0 here and does not fall through to the song length.
    if (GetAudioTrackProcessor(track) != nullptr) return GetAudioTrackLength(track);
    return GetSongTrackLength(track);
}

double AudioController::GetAudioTrackLength(int index) const {
    const auto* audio = GetAudioTrackProcessor(index);
    return audio != nullptr ? audio->GetLength() : 0.0;
}

}  // namespace cantelo
