#pragma once

#include <juce_core/juce_core.h>

#include <vector>

struct AudioEventInfo;
struct TrackInfo;

// The host's tracks as the track view reads and changes them, by index in track order.
class ITrackControl {
public:
    // No track of kind 1 exists.
    enum TrackType { SongTrack = 0, AudioTrack = 2 };
    // Normal and Solo are heard; Muted (by the user) and MutedBySolo (another track is
    // soloed) bypass the track's node.
    enum TrackState { Normal = 0, Solo = 1, Muted = 2, MutedBySolo = 3 };

    virtual ~ITrackControl();

    virtual void SetSolo(int index, bool on) = 0;
    virtual void SetMute(int index, bool on) = 0;
    // Heard at once, not undoable.
    virtual void SetVolume(int index, double decibels) = 0;
    virtual void SetPan(int index, double pan) = 0;
    // False for an index out of range.
    virtual bool GetTrackInfo(int index, TrackInfo& out) = 0;
    virtual int GetTrackCount() = 0;
    // An audio track's events, by index in the order they were added; false when the
    // event does not exist.
    virtual bool GetEventInfo(int track, int event, AudioEventInfo& out) = 0;
    virtual int GetEventCount(int track) = 0;
    // Seconds: a song track's song, an audio track's last event end.
    virtual double GetTrackLength(int track) = 0;
    virtual bool AddEvent(int track, const juce::String& path, double offsetSeconds) = 0;
    virtual bool RemoveEvents(int track, const std::vector<int>& events) = 0;
    // Within a track, events land at 0 at the earliest; to another audio track they move
    // as removals and additions.
    virtual bool MoveEvents(int source, const std::vector<int>& events, int target, double deltaSeconds) = 0;
    // Seconds of the bar in force at the time; 1 where that cannot be told.
    virtual double GetBarLength(double seconds) = 0;
    // What to add to the time to land on the grid of the zoom: quarters when a pixel is
    // over 50 ms, sixteenths when over 5 ms, else nothing.
    virtual double GetSnapOffset(double seconds, double pixelsPerSecond) = 0;

    // Undoable edits, each one step of the host's undo history.
    virtual void SetTrackName(int index, const juce::String& name) = 0;
    virtual void SetVolumeToUndoManager(int index, double oldDecibels, double newDecibels) = 0;
    virtual void SetPanToUndoManager(int index, double oldPan, double newPan) = 0;
    // At most one track is selected.
    virtual void SetSelected(int index, bool selected) = 0;
    // Kind 0 (song) or 2 (audio) at the index, -1 appending.
    virtual bool AddTrack(int type, int index, const juce::String& path) = 0;
    // The selected track's copy, named after it with "_copy", right after it.
    virtual bool CopySelectedTracks() = 0;
    virtual bool DeleteTrack(int index) = 0;
    virtual bool DeleteSelectedTracks() = 0;
    // The selected tracks as a block before the track now at the index.
    virtual bool MoveSelectedTracks(int index) = 0;
};

// One track's record: its name, kind, solo and mute state, volume (-100 to 10 dB),
// pan (-1 to 1) and whether it is the selected one.
struct TrackInfo {
    juce::String name;
    int type = ITrackControl::SongTrack;
    int state = ITrackControl::Normal;
    double volume = 0.0;
    double pan = 0.0;
    bool selected = false;
};
