/*
 * Turns each user edit of tracks and audio events into one undo step. An edit leaves a breadcrumb,
 * checks its arguments where it has any to check, opens a named transaction and performs one or
 * more actions through the recorder. Actions in the same transaction are undone together, in
 * reverse order, and several edits depend on that order. Since actions hold indices, edits that
 * take out several items work from the highest index down.
 */
#include "app/hostaudio/TrackEdits.h"

#include <algorithm>
#include <functional>

#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/hostaudio/TrackActions.h"
#include "app/hostaudio/TrackEditRecorder.h"

namespace cantelo {

namespace {

// Sorts a copy, since the caller's list may be in any order. Repeated indices are kept, so the
// indices are expected to be distinct.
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

TrackEdits::TrackEdits(AudioController& owner, TrackEditRecorder& edits) : controller(owner), recorder(edits) {}

void TrackEdits::SetTrackName(int index, const juce::String& name) {
    recorder.AddBreadcrumb("SetTrackName index = " + juce::String(index) + ", name = " + name);
    // Rejected before the transaction opens, so a bad index leaves a breadcrumb but no undo step.
    if (!controller.IsValidIndex(index)) return;
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Change Track Name"));
    recorder.Perform(new ChangeTrackNameAction(controller, index, name), "Failed to change track name.");
    // The message is delivered later on the message thread, so listeners see the list after the
    // whole edit.
    controller.sendChangeMessage();
}

// The caller supplies the old value, where a rename reads it from the track, so undo returns to
// that value even if the track already holds another.
void TrackEdits::SetVolumeToUndoManager(int index, double oldDecibels, double newDecibels) {
    recorder.AddBreadcrumb("SetVolumeToUndoManager index = " + juce::String(index) +
                           ", old_value = " + juce::String(oldDecibels) + ", new_value = " + juce::String(newDecibels));
    if (!controller.IsValidIndex(index)) return;
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Change Volume"));
    recorder.Perform(new ChangeVolAction(controller, index, oldDecibels, newDecibels), "Failed to change volume.");
    controller.sendChangeMessage();
}

void TrackEdits::SetPanToUndoManager(int index, double oldPan, double newPan) {
    recorder.AddBreadcrumb("SetPanToUndoManager index = " + juce::String(index) +
                           ", old_value = " + juce::String(oldPan) + ", new_value = " + juce::String(newPan));
    if (!controller.IsValidIndex(index)) return;
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Change PAN"));
    recorder.Perform(new ChangePanAction(controller, index, oldPan, newPan), "Failed to change pan.");
    controller.sendChangeMessage();
}

// Failures of the actions are logged and the operation still succeeds: the step
// holds what was done.
bool TrackEdits::AddTrack(int type, bool withPostAction, int index, const juce::String& path) {
    recorder.AddBreadcrumb("AddTrack type = " + juce::String(type) + ", index = " + juce::String(index) +
                           ", path = " + path);
    // -1 and the track count both append: with three tracks, either one puts the new track at 3.
    if (index < -1 || index > controller.GetTrackCount() ||
        (type != ITrackControl::SongTrack && type != ITrackControl::AudioTrack))
        return false;
    TrackInfo info;
    info.name = controller.MakeTrackName(type);
    info.type = type;
    const int at = index == -1 ? controller.GetTrackCount() : index;
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Add Track"));
    // The order matters: the event and the wiring below address the track that this action puts at
    // the index. All share one transaction, so a single undo takes back the wiring step, then the
    // event, then the track.
    recorder.Perform(new AddTrackAction(controller, at, info), "Failed to add track.");
    if (type == ITrackControl::AudioTrack && path.isNotEmpty())
        recorder.Perform(new AddAudioEventAction(controller, at, path, 0.0), "Failed to add event.");
    if (withPostAction) recorder.Perform(new PostActionOfAddTrack(controller, at), "Failed post action of add track.");
    return true;
}

bool TrackEdits::CopySelectedTracks() {
    recorder.AddBreadcrumb("CopySelectedTracks");
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Duplicate Track"));
    // Fails when no track is selected, as the action then has no place to insert.
    return recorder.Perform(new CopySelectedTrackAction(controller), "Failed to copy track.");
}

bool TrackEdits::DeleteTrack(int index) {
    recorder.AddBreadcrumb("DeleteTrack index = " + juce::String(index));
    if (!controller.IsValidIndex(index)) return false;
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Remove Track"));
    RemoveTrackWithEvents(index);
    return true;
}

bool TrackEdits::DeleteSelectedTracks() {
    recorder.AddBreadcrumb("DeleteSelectedTracks");
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Remove Track"));
    // Counting down means a removal shifts only tracks already visited. With nothing selected no
    // action runs, so no undo step is stored, and the result is still true.
    for (int i = controller.GetTrackCount() - 1; i >= 0; --i)
        if (controller.GetTrackInfos()[static_cast<size_t>(i)].selected) RemoveTrackWithEvents(i);
    return true;
}

// An audio track's events go first, last to first, so that undo brings them back in order.
void TrackEdits::RemoveTrackWithEvents(int index) {
    // For three events the removals run 2, 1, 0 and then the track. Undo brings back the track
    // first and then inserts events 0, 1 and 2, each at an index that exists by then.
    for (int event = controller.GetEventCount(index) - 1; event >= 0; --event)
        recorder.Perform(new RemoveAudioEventAction(controller, index, event), "Failed to delete event.");
    recorder.Perform(new DeleteTrackAction(controller, index), "Failed to delete track.");
}

bool TrackEdits::AddEvent(int track, const juce::String& path, double offsetSeconds) {
    recorder.AddBreadcrumb("AddEvent index = " + juce::String(track) + ", path = " + path +
                           ", offset = " + juce::String(offsetSeconds));
    // Only a track with an audio processor can take events, so other tracks and bad indices end
    // here without an undo step.
    if (controller.GetAudioTrackProcessor(track) == nullptr) return false;
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Import Audio File"));
    recorder.Perform(new AddAudioEventAction(controller, track, path, offsetSeconds), "Failed to add event.");
    return true;
}

// Highest first, so that a removal never shifts an index still to come.
bool TrackEdits::RemoveEvents(int track, const std::vector<int>& events) {
    recorder.AddBreadcrumb("RemoveEvents index = " + juce::String(track) +
                           ", event_indices = " + JoinedIndices(events));
    if (controller.GetAudioTrackProcessor(track) == nullptr || events.empty()) return false;
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Delete Audio File"));
    // Each action is built just before it runs, because its constructor reads the event's path and
    // offset from the list as it then stands.
    for (const int event : HighestFirst(events))
        recorder.Perform(new RemoveAudioEventAction(controller, track, event), "Failed to remove event.");
    return true;
}

// Shifts events in time within one track, or takes them out of the source and appends them to the
// target. Succeeds when at least one event moved; indices without an event are skipped.
bool TrackEdits::MoveEvents(int source, const std::vector<int>& events, int target, double deltaSeconds) {
    recorder.AddBreadcrumb("MoveEvents src_track_index = " + juce::String(source) +
                           ", event_indices = " + JoinedIndices(events) +
                           ", dst_track_index = " + juce::String(target) + ", delta = " + juce::String(deltaSeconds));
    if (controller.GetAudioTrackProcessor(source) == nullptr || controller.GetAudioTrackProcessor(target) == nullptr ||
        events.empty())
        return false;
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Move Audio File"));
    bool moved = false;
    for (const int event : HighestFirst(events)) {
        AudioEventInfo info;
        if (!controller.GetEventInfo(source, event, info)) continue;
        if (source == target) {
            // An event cannot start before zero: offset 1.5 with a delta of -2 becomes 0. The
            // clamped value is what the action stores, so undo still returns to 1.5.
            const double offset = info.offset + deltaSeconds > 0.0 ? info.offset + deltaSeconds : 0.0;
            // The compound assignment evaluates its right side each time, so an earlier success
            // never keeps a later event from moving.
            moved |= recorder.Perform(new MoveAudioEventAction(controller, source, event, info.offset, offset),
                                      "Failed to move event.");
        } else if (recorder.Perform(new RemoveAudioEventAction(controller, source, event), "Failed to remove event.")) {
            // Added only once the removal has succeeded, so a failed removal cannot leave the
            // event on both tracks. The info was read before the removal, when the index still
            // named this event.
            moved |=
                recorder.Perform(new AddAudioEventAction(controller, target, info.path, info.offset + deltaSeconds),
                                 "Failed to add event.");
        }
    }
    return moved;
}

bool TrackEdits::MoveSelectedTracks(int index) {
    recorder.AddBreadcrumb("MoveSelectedTracks index = " + juce::String(index));
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Move Track"));
    // One action moves the whole selection; the index is a position in the list as it is before
    // the move.
    recorder.Perform(new MoveSelectedTracksAction(controller, index), "Failed to move track.");
    controller.sendChangeMessage();
    return true;
}

}  // namespace cantelo
