#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>

namespace nwsynthesisdata {
class NWSingerData;
class NWSynthesisDataManager;
}

namespace cantelo {

class AudioController;
class TrackEditRecorder;
struct TrackInfo;

// Score and project imports as new tracks of the controller, each one undo step of
// new song tracks appended at the end (audio tracks too for project files); a track
// whose load fails stays, empty, and the import gives false, so that its caller may
// take the step back. Skip flags keep the project's tempo, time-signature and key marks.
// Message thread only.
class TrackImports {
public:
    // Both outlive the imports.
    TrackImports(AudioController& controller, TrackEditRecorder& recorder);

    bool ImportUSTData(nwsynthesisdata::NWSingerData& data, bool skipTempo, const juce::String& trackName);
    bool ImportMusicXML(const juce::File& file, bool skipMarks, bool adjustLyrics, const juce::String& initialLyric);
    // The given MIDI tracks in that order (indices outside the file skipped), each named
    // by the song-track counter; false when one of them did not load. What the tracks'
    // loads said is added to notices.
    bool ImportMIDIData(const juce::MidiFile& midi, int grid, const juce::Array<int>& tracks, bool skipMarks,
                        int lyricEncoding, bool adjustLyrics, const juce::String& initialLyric,
                        juce::StringArray* notices);
    // A stored song track; false, adding nothing, when the file cannot be read or its
    // bytes are not a song track's state.
    bool ImportTrackData(const juce::File& file, bool skipMarks);
    // Singer and audio entries of a project file; the marks of markEntry (-1: the first
    // singer entry) unless skipped; relative audio paths resolved against baseFolder.
    juce::Result ImportSynthesisData(const nwsynthesisdata::NWSynthesisDataManager& data, bool skipMarks,
                                     int markEntry, const juce::File& baseFolder);

private:
    // Appends a song track with the record and wires it, as part of the current
    // transaction; its index, or -1 when it could not be added.
    int AppendImportedTrack(const TrackInfo& info);

    AudioController& controller;
    TrackEditRecorder& recorder;
};

}  // namespace cantelo
