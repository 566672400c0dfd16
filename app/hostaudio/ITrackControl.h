#pragma once

#include <juce_core/juce_core.h>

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
