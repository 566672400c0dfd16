#include <algorithm>
#include <functional>

#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/hostaudio/TrackActions.h"

namespace {

juce::String TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

bool AudioController::Perform(juce::UndoableAction* action, const juce::String& failure) {
    return editRecorder.Perform(action, failure);
}

void AudioController::SetTrackName(int index, const juce::String& name) {
    AddBreadcrumb("SetTrackName index = " + juce::String(index) + ", name = " + name);
    if (!IsValidIndex(index)) return;
    undoManager.beginNewTransaction(NEEDS_TRANS("Change Track Name"));
    Perform(new ChangeTrackNameAction(*this, index, name), "Failed to change track name.");
    sendChangeMessage();
}

void AudioController::SetVolumeToUndoManager(int index, double oldDecibels, double newDecibels) {
    AddBreadcrumb("SetVolumeToUndoManager index = " + juce::String(index) +
                  ", old_value = " + juce::String(oldDecibels) + ", new_value = " + juce::String(newDecibels));
    if (!IsValidIndex(index)) return;
    undoManager.beginNewTransaction(NEEDS_TRANS("Change Volume"));
    Perform(new ChangeVolAction(*this, index, oldDecibels, newDecibels), "Failed to change volume.");
    sendChangeMessage();
}

void AudioController::SetPanToUndoManager(int index, double oldPan, double newPan) {
    AddBreadcrumb("SetPanToUndoManager index = " + juce::String(index) + ", old_value = " + juce::String(oldPan) +
                  ", new_value = " + juce::String(newPan));
    if (!IsValidIndex(index)) return;
    undoManager.beginNewTransaction(NEEDS_TRANS("Change PAN"));
    Perform(new ChangePanAction(*this, index, oldPan, newPan), "Failed to change pan.");
    sendChangeMessage();
}

void AudioController::SetSelected(int index, bool selected) {
    AddBreadcrumb("SetSelected index = " + juce::String(index) + ", is_selevted = " + TrueFalse(selected));
    if (!IsValidIndex(index)) return;
    for (int i = 0; i < GetTrackCount(); ++i) trackInfos[i].selected = i == index && selected;
    sendChangeMessage();
}

bool AudioController::AddTrack(int type, int index, const juce::String& path) {
    return AddTrack(type, true, index, path);
}

// Failures of the actions are logged and the operation still succeeds: the step
// holds what was done.
bool AudioController::AddTrack(int type, bool withPostAction, int index, const juce::String& path) {
    AddBreadcrumb("AddTrack type = " + juce::String(type) + ", index = " + juce::String(index) + ", path = " + path);
    if (index < -1 || index > GetTrackCount() || (type != SongTrack && type != AudioTrack)) return false;
    TrackInfo info;
    info.name = MakeTrackName(type);
    info.type = type;
    const int at = index == -1 ? GetTrackCount() : index;
    undoManager.beginNewTransaction(NEEDS_TRANS("Add Track"));
    Perform(new AddTrackAction(*this, at, info), "Failed to add track.");
    if (type == AudioTrack && path.isNotEmpty())
        Perform(new AddAudioEventAction(*this, at, path, 0.0), "Failed to add event.");
    if (withPostAction) Perform(new PostActionOfAddTrack(*this, at), "Failed post action of add track.");
    return true;
}

bool AudioController::CopySelectedTracks() {
    AddBreadcrumb("CopySelectedTracks");
    undoManager.beginNewTransaction(NEEDS_TRANS("Duplicate Track"));
    return Perform(new CopySelectedTrackAction(*this), "Failed to copy track.");
}

bool AudioController::DeleteTrack(int index) {
    AddBreadcrumb("DeleteTrack index = " + juce::String(index));
    if (!IsValidIndex(index)) return false;
    undoManager.beginNewTransaction(NEEDS_TRANS("Remove Track"));
    RemoveTrackWithEvents(index);
    return true;
}

bool AudioController::DeleteSelectedTracks() {
    AddBreadcrumb("DeleteSelectedTracks");
    undoManager.beginNewTransaction(NEEDS_TRANS("Remove Track"));
    for (int i = GetTrackCount() - 1; i >= 0; --i)
        if (trackInfos[i].selected) RemoveTrackWithEvents(i);
    return true;
}

// An audio track's events go first, last to first, so that undo brings them back in order.
void AudioController::RemoveTrackWithEvents(int index) {
    for (int event = GetEventCount(index) - 1; event >= 0; --event)
        Perform(new RemoveAudioEventAction(*this, index, event), "Failed to delete event.");
    Perform(new DeleteTrackAction(*this, index), "Failed to delete track.");
}

bool AudioController::GetEventInfo(int track, int event, AudioEventInfo& out) {
    auto* audio = GetAudioTrackProcessor(track);
    return audio != nullptr && audio->GetEventInfo(event, out);
}

int AudioController::GetEventCount(int track) {
    auto* audio = GetAudioTrackProcessor(track);
    return audio != nullptr ? audio->GetNumEvents() : 0;
}

double AudioController::GetTrackLength(int track) {
    if (GetAudioTrackProcessor(track) != nullptr) return GetAudioTrackLength(track);
    return GetSongTrackLength(track);
}

double AudioController::GetAudioTrackLength(int index) const {
    const auto* audio = GetAudioTrackProcessor(index);
    return audio != nullptr ? audio->GetLength() : 0.0;
}

bool AudioController::AddEvent(int track, const juce::String& path, double offsetSeconds) {
    AddBreadcrumb("AddEvent index = " + juce::String(track) + ", path = " + path +
                  ", offset = " + juce::String(offsetSeconds));
    if (GetAudioTrackProcessor(track) == nullptr) return false;
    undoManager.beginNewTransaction(NEEDS_TRANS("Import Audio File"));
    Perform(new AddAudioEventAction(*this, track, path, offsetSeconds), "Failed to add event.");
    return true;
}

namespace {

std::vector<int> HighestFirst(const std::vector<int>& events) {
    std::vector<int> sorted = events;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    return sorted;
}

juce::String JoinedIndices(const std::vector<int>& events) {
    juce::StringArray texts;
    for (const int event : events) texts.add(juce::String(event));
    return texts.joinIntoString(", ");
}

}  // namespace

// Highest first, so that a removal never shifts an index still to come.
bool AudioController::RemoveEvents(int track, const std::vector<int>& events) {
    AddBreadcrumb("RemoveEvents index = " + juce::String(track) + ", event_indices = " + JoinedIndices(events));
    if (GetAudioTrackProcessor(track) == nullptr || events.empty()) return false;
    undoManager.beginNewTransaction(NEEDS_TRANS("Delete Audio File"));
    for (const int event : HighestFirst(events))
        Perform(new RemoveAudioEventAction(*this, track, event), "Failed to remove event.");
    return true;
}

bool AudioController::MoveEvents(int source, const std::vector<int>& events, int target, double deltaSeconds) {
    AddBreadcrumb("MoveEvents src_track_index = " + juce::String(source) +
                  ", event_indices = " + JoinedIndices(events) + ", dst_track_index = " + juce::String(target) +
                  ", delta = " + juce::String(deltaSeconds));
    if (GetAudioTrackProcessor(source) == nullptr || GetAudioTrackProcessor(target) == nullptr || events.empty())
        return false;
    undoManager.beginNewTransaction(NEEDS_TRANS("Move Audio File"));
    bool moved = false;
    for (const int event : HighestFirst(events)) {
        AudioEventInfo info;
        if (!GetEventInfo(source, event, info)) continue;
        if (source == target) {
            const double offset = info.offset + deltaSeconds > 0.0 ? info.offset + deltaSeconds : 0.0;
            moved |=
                Perform(new MoveAudioEventAction(*this, source, event, info.offset, offset), "Failed to move event.");
        } else if (Perform(new RemoveAudioEventAction(*this, source, event), "Failed to remove event.")) {
            moved |= Perform(new AddAudioEventAction(*this, target, info.path, info.offset + deltaSeconds),
                             "Failed to add event.");
        }
    }
    return moved;
}

bool AudioController::MoveSelectedTracks(int index) {
    AddBreadcrumb("MoveSelectedTracks index = " + juce::String(index));
    undoManager.beginNewTransaction(NEEDS_TRANS("Move Track"));
    Perform(new MoveSelectedTracksAction(*this, index), "Failed to move track.");
    sendChangeMessage();
    return true;
}
