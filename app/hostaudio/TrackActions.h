#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

#include "app/hostaudio/AudioController.h"

namespace cantelo {

class Singer;

// The undoable edits of the host's track list, performed through the controller's
// undo manager. Actions that take a track out keep its Singer and its state, so that
// putting it back restores the same track with its score and engine objects.
class AbstractAudioAction : public juce::UndoableAction {
public:
    explicit AbstractAudioAction(AudioController& owner) : controller(owner) {}
    juce::UndoableAction* createCoalescedAction(juce::UndoableAction*) override { return nullptr; }

protected:
    // Takes the track out of the graph and the lists, keeping its Singer and state.
    bool RemoveTrack(int index, std::unique_ptr<Singer>& singer, juce::MemoryBlock& state);
    // Builds a track from a record and a kept Singer and state; wires nothing.
    bool InsertTrack(int index, const TrackInfo& info, std::unique_ptr<Singer>& singer, juce::MemoryBlock& state);
    // Tracks are put back soloed while another track is soloed.
    void JoinSoloIfAny(int index, bool anySoloed);
    static int UnitsOf(const juce::MemoryBlock& state);

    AudioController& controller;
};

// Holds the graph's processing off for one structural change.
class ScopedGraphSuspension {
public:
    explicit ScopedGraphSuspension(juce::AudioProcessorGraph& graph) : suspended(graph) {
        suspended.suspendProcessing(true);
    }
    ~ScopedGraphSuspension() { suspended.suspendProcessing(false); }

private:
    juce::AudioProcessorGraph& suspended;
};

class AddTrackAction : public AbstractAudioAction {
public:
    AddTrackAction(AudioController& owner, int index, const TrackInfo& info);
    ~AddTrackAction() override;
    bool perform() override;
    bool undo() override;

private:
    int trackIndex;
    TrackInfo record;
    std::unique_ptr<Singer> singer;
    juce::MemoryBlock state;
};

// Wires a track just added to the output.
class PostActionOfAddTrack : public AbstractAudioAction {
public:
    PostActionOfAddTrack(AudioController& owner, int index) : AbstractAudioAction(owner), trackIndex(index) {}
    bool perform() override {
        controller.ConnectTrackToOutput(trackIndex, false);
        return true;
    }
    bool undo() override { return true; }

private:
    int trackIndex;
};

class DeleteTrackAction : public AbstractAudioAction {
public:
    DeleteTrackAction(AudioController& owner, int index);
    ~DeleteTrackAction() override;
    bool perform() override;
    bool undo() override;
    // The kept state's size (see UndoSizes).
    int getSizeInUnits() override { return sizeInUnits; }

private:
    int trackIndex;
    TrackInfo record;
    std::unique_ptr<Singer> singer;
    juce::MemoryBlock state;
    int sizeInUnits = 0;
};

class CopySelectedTrackAction : public AbstractAudioAction {
public:
    explicit CopySelectedTrackAction(AudioController& owner);
    ~CopySelectedTrackAction() override;
    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return sizeInUnits; }

private:
    int insertIndex = -1;
    std::vector<int> sources;  // highest first
    std::unique_ptr<Singer> singer;
    juce::MemoryBlock state;
    int sizeInUnits = 0;
};

// Reorders the lists only: the graph and its connections stay as they are.
class MoveSelectedTracksAction : public AbstractAudioAction {
public:
    MoveSelectedTracksAction(AudioController& owner, int destination);
    bool perform() override;
    bool undo() override;

private:
    int targetIndex;
    std::vector<int> moved;  // ascending
};

// The record edits: a track's volume, pan and name.
class ChangeVolAction : public AbstractAudioAction {
public:
    ChangeVolAction(AudioController& owner, int index, double oldDecibels, double newDecibels)
        : AbstractAudioAction(owner), trackIndex(index), oldValue(oldDecibels), newValue(newDecibels) {}
    bool perform() override { return Apply(newValue); }
    bool undo() override { return Apply(oldValue); }

private:
    bool Apply(double decibels);
    int trackIndex;
    double oldValue, newValue;
};

class ChangePanAction : public AbstractAudioAction {
public:
    ChangePanAction(AudioController& owner, int index, double oldPan, double newPan)
        : AbstractAudioAction(owner), trackIndex(index), oldValue(oldPan), newValue(newPan) {}
    bool perform() override { return Apply(newValue); }
    bool undo() override { return Apply(oldValue); }

private:
    bool Apply(double pan);
    int trackIndex;
    double oldValue, newValue;
};

class ChangeTrackNameAction : public AbstractAudioAction {
public:
    ChangeTrackNameAction(AudioController& owner, int index, const juce::String& name);
    bool perform() override { return Apply(newName); }
    bool undo() override { return Apply(oldName); }

private:
    bool Apply(const juce::String& name);
    int trackIndex;
    juce::String newName, oldName;
};

// The solo and mute states of every track as an import leaves them: performed, the
// given states of the first tracks; undone, the states the tracks that were there
// before had, so undoing an import that brought a solo track sounds those tracks again.
class TrackStatesAction : public AbstractAudioAction {
public:
    TrackStatesAction(AudioController& owner, std::vector<int> before, std::vector<int> after)
        : AbstractAudioAction(owner), statesBefore(std::move(before)), statesAfter(std::move(after)) {}
    bool perform() override { return Apply(statesAfter); }
    bool undo() override { return Apply(statesBefore); }

private:
    bool Apply(const std::vector<int>& states);
    std::vector<int> statesBefore, statesAfter;
};

// The audio events of an audio track.
class AddAudioEventAction : public AbstractAudioAction {
public:
    AddAudioEventAction(AudioController& owner, int track, const juce::String& file, double offsetSeconds)
        : AbstractAudioAction(owner), trackIndex(track), path(file), offset(offsetSeconds) {}
    bool perform() override;
    bool undo() override;

private:
    int trackIndex;
    juce::String path;
    double offset;
};

class RemoveAudioEventAction : public AbstractAudioAction {
public:
    RemoveAudioEventAction(AudioController& owner, int track, int event);
    bool perform() override;
    bool undo() override;

private:
    int trackIndex;
    int eventIndex;
    juce::String path;
    double offset = 0.0;
};

class MoveAudioEventAction : public AbstractAudioAction {
public:
    MoveAudioEventAction(AudioController& owner, int track, int event, double oldSeconds, double newSeconds)
        : AbstractAudioAction(owner),
          trackIndex(track),
          eventIndex(event),
          oldOffset(oldSeconds),
          newOffset(newSeconds) {}
    bool perform() override { return Apply(newOffset); }
    bool undo() override { return Apply(oldOffset); }

private:
    bool Apply(double seconds);
    int trackIndex;
    int eventIndex;
    double oldOffset, newOffset;
};

}  // namespace cantelo
