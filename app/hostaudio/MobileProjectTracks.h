#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

class AudioController;
class TrackEditRecorder;

// The mobile project as the controller's tracks: one song track's state and one audio
// event, out as a tree and in as new tracks. Message thread only.
class MobileProjectTracks {
public:
    // Both outlive the tracks' transfer.
    MobileProjectTracks(AudioController& controller, TrackEditRecorder& recorder);

    // The mobile project's tree: the song track's state unless songTrack names no song
    // track, the audio event's offset, track volume and audio unless audioTrack (-1:
    // none) names no track. False, out untouched, when the track's event is not there or
    // its audio cannot be read and encoded.
    bool Export(int songTrack, int audioTrack, int event, juce::ValueTree& out);
    // A song track and, with audio, an audio track whose audio is written below
    // baseFolder / (trackName + "_Audio"), in one undo step "Load nwmsln". A tree that
    // is no mobile project adds nothing and fails; a failure after the first track was
    // added takes back the whole step and says why.
    juce::Result Import(const juce::ValueTree& tree, const juce::String& trackName, const juce::File& baseFolder,
                        bool skipMarks);

private:
    AudioController& controller;
    TrackEditRecorder& recorder;
};

}  // namespace cantelo
