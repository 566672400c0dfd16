#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

namespace nwsynthesisdata {
class NWSingerData;
}
namespace cantelo {

class Singer;
class SingerProcessor;

// The song track a score or track file is loaded into, each load one undo step that
// replaces its song. keepMarks leaves the track's tempo, time signatures and keys as
// they are; every load gives false, with nothing changed, when the track refuses it.
class ScoreLoadTarget {
public:
    virtual ~ScoreLoadTarget() = default;

    virtual bool LoadQSP(nwsynthesisdata::NWSingerData& data, bool keepMarks) = 0;
    virtual bool LoadSVP(nwsynthesisdata::NWSingerData& data, bool keepMarks) = 0;
    virtual bool LoadUST(nwsynthesisdata::NWSingerData& data, bool keepTempo) = 0;
    // One MIDI track with the file's tempo and time-signature events; grid in ticks.
    virtual bool LoadMIDI(const juce::MidiMessageSequence* track, const juce::MidiMessageSequence& tempoEvents,
                          const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid,
                          bool keepMarks, int lyricEncoding, bool adjustLyrics, const juce::String& initialLyric) = 0;
    virtual bool LoadMusicXML(const juce::String& path, bool keepMarks, bool adjustLyrics,
                              const juce::String& initialLyric) = 0;
    // substituted: another voice sings the track, its own not being installed.
    virtual bool LoadTrackData(const juce::ValueTree& tree, bool keepMarks, bool& substituted) = 0;
};

// The song editor's own track: its Singer and the processor that holds it.
class SingerLoadTarget : public ScoreLoadTarget {
public:
    SingerLoadTarget(Singer& singer, SingerProcessor& processor) : singer(singer), processor(processor) {}

    bool LoadQSP(nwsynthesisdata::NWSingerData& data, bool keepMarks) override;
    bool LoadSVP(nwsynthesisdata::NWSingerData& data, bool keepMarks) override;
    bool LoadUST(nwsynthesisdata::NWSingerData& data, bool keepTempo) override;
    bool LoadMIDI(const juce::MidiMessageSequence* track, const juce::MidiMessageSequence& tempoEvents,
                  const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid, bool keepMarks,
                  int lyricEncoding, bool adjustLyrics, const juce::String& initialLyric) override;
    bool LoadMusicXML(const juce::String& path, bool keepMarks, bool adjustLyrics,
                      const juce::String& initialLyric) override;
    bool LoadTrackData(const juce::ValueTree& tree, bool keepMarks, bool& substituted) override;

private:
    Singer& singer;
    SingerProcessor& processor;
};

}  // namespace cantelo
