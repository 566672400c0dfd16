#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace cantelo {

class AudioController;

// The project's exports other than audio. Each is written beside its target and moved
// over it only when complete: false, with an existing target kept, when anything fails.

// The target names the export uses: ".midi" appended unless the name ends in ".mid" or
// ".midi" (any case); ".qsp" unless it ends in exactly ".qsp"; ".xml" unless it ends in
// ".xml" or ".musicxml" (any case).
juce::File MidiTargetFor(const juce::File& chosen);
juce::File QspTargetFor(const juce::File& chosen);
juce::File MusicXmlTargetFor(const juce::File& chosen);

// A Standard MIDI File of type 1 at 960 ticks per quarter note, one track per song track.
bool WriteMidiExport(AudioController& controller, const juce::File& target);
// The tracks as a Standard MIDI File of type 1 at 960 ticks per quarter note.
bool WriteMidiFile(const juce::OwnedArray<juce::MidiMessageSequence>& tracks, const juce::File& target);
// The whole project (QSP), audio paths relative to the target's folder.
bool WriteQspExport(AudioController& controller, const juce::File& target);
// One track of the project (QSPT).
bool WriteQsptExport(AudioController& controller, int track, const juce::File& target);
// A song track's stored bytes as its processor gives them.
bool WriteTrackDataExport(AudioController& controller, int track, const juce::File& target);
// A song track's score as MusicXML.
bool WriteMusicXmlExport(AudioController& controller, int track, const juce::File& target);
// A mobile project of the song track and the audio track's event (-1 for none).
bool WriteMobileProjectExport(AudioController& controller, int songTrack, int audioTrack, int event,
                              const juce::File& target);

}  // namespace cantelo
