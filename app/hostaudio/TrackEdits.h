#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace cantelo {

class AudioController;
class TrackEditRecorder;

// The undoable edits of the controller's track list and audio events, each one named
// step of the host's undo history. Failures of the actions are left as breadcrumbs.
// Message thread only.
class TrackEdits {
public:
    // Both outlive the edits.
    TrackEdits(AudioController& controller, TrackEditRecorder& recorder);

    void SetTrackName(int index, const juce::String& name);
    void SetVolumeToUndoManager(int index, double oldDecibels, double newDecibels);
    void SetPanToUndoManager(int index, double oldPan, double newPan);
    // A new track of the kind at the index (-1 appends); with the post action it is
    // wired to the output at once.
    bool AddTrack(int type, bool withPostAction, int index, const juce::String& path);
    bool CopySelectedTracks();
    bool DeleteTrack(int index);
    bool DeleteSelectedTracks();
    bool AddEvent(int track, const juce::String& path, double offsetSeconds);
    bool RemoveEvents(int track, const std::vector<int>& events);
    bool MoveEvents(int source, const std::vector<int>& events, int target, double deltaSeconds);
    bool MoveSelectedTracks(int index);

private:
    void RemoveTrackWithEvents(int index);

    AudioController& controller;
    TrackEditRecorder& recorder;
};

}  // namespace cantelo
