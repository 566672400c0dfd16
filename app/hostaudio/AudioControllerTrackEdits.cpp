#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/TrackActions.h"

namespace {

juce::String TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

bool AudioController::Perform(juce::UndoableAction* action, const juce::String& failure) {
    if (undoManager.perform(action)) return true;
    if (reporter != nullptr) reporter->AddBreadcrumb(true, failure);
    return false;
}

void AudioController::SetTrackName(int index, const juce::String& name) {
    AddBreadcrumb("SetTrackName index = " + juce::String(index) + ", name = " + name);
    if (!IsValidIndex(index)) return;
    undoManager.beginNewTransaction("Change Track Name");
    Perform(new ChangeTrackNameAction(*this, index, name), "Failed to change track name.");
    sendChangeMessage();
}

void AudioController::SetVolumeToUndoManager(int index, double oldDecibels, double newDecibels) {
    AddBreadcrumb("SetVolumeToUndoManager index = " + juce::String(index) +
                  ", old_value = " + juce::String(oldDecibels) + ", new_value = " + juce::String(newDecibels));
    if (!IsValidIndex(index)) return;
    undoManager.beginNewTransaction("Change Volume");
    Perform(new ChangeVolAction(*this, index, oldDecibels, newDecibels), "Failed to change volume.");
    sendChangeMessage();
}

void AudioController::SetPanToUndoManager(int index, double oldPan, double newPan) {
    AddBreadcrumb("SetPanToUndoManager index = " + juce::String(index) + ", old_value = " + juce::String(oldPan) +
                  ", new_value = " + juce::String(newPan));
    if (!IsValidIndex(index)) return;
    undoManager.beginNewTransaction("Change PAN");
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
    undoManager.beginNewTransaction("Add Track");
    Perform(new AddTrackAction(*this, at, info), "Failed to add track.");
    if (withPostAction) Perform(new PostActionOfAddTrack(*this, at), "Failed post action of add track.");
    return true;
}

bool AudioController::CopySelectedTracks() {
    AddBreadcrumb("CopySelectedTracks");
    undoManager.beginNewTransaction("Duplicate Track");
    return Perform(new CopySelectedTrackAction(*this), "Failed to copy track.");
}

bool AudioController::DeleteTrack(int index) {
    AddBreadcrumb("DeleteTrack index = " + juce::String(index));
    if (!IsValidIndex(index)) return false;
    undoManager.beginNewTransaction("Remove Track");
    Perform(new DeleteTrackAction(*this, index), "Failed to delete track.");
    return true;
}

bool AudioController::DeleteSelectedTracks() {
    AddBreadcrumb("DeleteSelectedTracks");
    undoManager.beginNewTransaction("Remove Track");
    for (int i = GetTrackCount() - 1; i >= 0; --i)
        if (trackInfos[i].selected) Perform(new DeleteTrackAction(*this, i), "Failed to delete track.");
    return true;
}

bool AudioController::MoveSelectedTracks(int index) {
    AddBreadcrumb("MoveSelectedTracks index = " + juce::String(index));
    undoManager.beginNewTransaction("Move Track");
    Perform(new MoveSelectedTracksAction(*this, index), "Failed to move track.");
    sendChangeMessage();
    return true;
}
