#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <vector>

namespace nwsynthesisdata {
class NWSingerData;
class NWSynthesisDataManager;
}

namespace cantelo {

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
    // Whether the event's waveform has been read whole; true for anything but an
    // existing event of an audio track.
    virtual bool IsEventThumbnailReady(int track, int event) = 0;
    // Seconds of the bar in force at the time; 1 where that cannot be told.
    virtual double GetBarLength(double seconds) = 0;
    // What to add to the time to land on the grid of the zoom: quarters when a pixel is
    // over 50 ms, sixteenths when over 5 ms, else nothing.
    virtual double GetSnapOffset(double seconds, double pixelsPerSecond) = 0;

    // The track view's drawings, in the graphics' current colour and font, with the
    // seconds from start to end spread over the area's width from x 0 (the area's own x
    // is never added). The ruler's bar numbers with bar, beat and sixteenth lines, and
    // the background's bar and beat lines, both measured from the area's top.
    virtual void DrawTimeScale(juce::Graphics& g, juce::Rectangle<float> area, double start, double end) = 0;
    virtual void DrawGrid(juce::Graphics& g, juce::Rectangle<float> area, double start, double end) = 0;
    // A song track's notes (event -1, one pixel high, note 103 at y 0 and each note one
    // hundredth of the height lower) or one audio event's waveform.
    virtual void DrawTrackContent(int track, juce::Graphics& g, juce::Rectangle<int> area, double start, double end,
                                  int event) = 0;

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

    // A song track's own operations. On an audio track, an index out of range or a
    // track without its song they do nothing and give false, 0 or an empty value.
    // Freezing renders the song into a file that playback then reads (state 1 while
    // it runs, 2 when done); unfreezing drops the file and tells the owner.
    virtual void Freeze(int track) = 0;
    virtual void StopFreezing(int track) = 0;
    virtual void Unfreeze(int track) = 0;
    virtual bool IsFrozen(int track) = 0;
    virtual bool IsFreezing(int track) = 0;
    virtual int64_t GetFrozenSampleCount(int track) = 0;
    virtual int64_t GetLengthInSamples(int track) = 0;
    // A copy of the track's VoiceInformation tree; invalid without one.
    virtual juce::ValueTree GetVoiceInformation(int track) = 0;
    // The voice change is one undo step; a voice of other languages re-assigns the
    // notes' languages in a second.
    virtual bool LoadVoice(int track, juce::ValueTree voice) = 0;
    // The voice file every song track of the process has loaded, by track id.
    virtual std::map<juce::Uuid, juce::String> GetSelectedVoices(int track) = 0;
    // Score loads, each its own undo step; keepMarks leaves the host's tempo, time
    // signatures and keys as they are.
    // substituted: the track sings with another voice, its own not being installed.
    virtual bool LoadTrackData(int track, juce::ValueTree data, bool keepMarks, bool& substituted) = 0;
    virtual bool LoadMIDI(int track, const juce::MidiMessageSequence* sequence,
                          const juce::MidiMessageSequence& tempoEvents,
                          const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid,
                          bool keepMarks, int lyricEncoding, bool keyRelative, const juce::String& defaultLyric) = 0;
    virtual bool LoadQSP(int track, nwsynthesisdata::NWSingerData& data, bool keepMarks) = 0;
    virtual bool LoadMusicXML(int track, const juce::String& pathOrUrl, bool keepMarks, bool keyRelative,
                              const juce::String& defaultLyric) = 0;
    virtual bool LoadUST(int track, nwsynthesisdata::NWSingerData& data, bool keepTempo) = 0;
    virtual bool LoadSVP(int track, nwsynthesisdata::NWSingerData& data, bool keepMarks) = 0;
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

}  // namespace cantelo
