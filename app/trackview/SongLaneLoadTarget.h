/*
 * Adapts the score loading interface to one track of the host, so that a loader can work without
 * knowing about track indices.
 */
#pragma once

#include "app/hosteditor/ScoreLoadTarget.h"

namespace cantelo {

class ITrackControl;

// A song track of the host, loaded through the track operations by its index.
class SongLaneLoadTarget : public ScoreLoadTarget {
public:
    SongLaneLoadTarget(ITrackControl& tracks, int trackIndex) : tracks(tracks), trackIndex(trackIndex) {}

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
    // Held by reference and not owned: the track control must outlive this target.
    ITrackControl& tracks;
    // Fixed for the life of the object, so loading into a different index needs a new target.
    const int trackIndex;
};

}  // namespace cantelo
