/*
 * Passes each kind of song load on to the track control, adding the index of the track this target
 * was made for. The result comes back unchanged, and nothing is stored between calls, so whatever
 * a load checks, replaces or reports is decided by ITrackControl.
 */
#include "app/trackview/SongLaneLoadTarget.h"

#include "app/hostaudio/ITrackControl.h"

namespace cantelo {

bool SongLaneLoadTarget::LoadQSP(nwsynthesisdata::NWSingerData& data, bool keepMarks) {
    return tracks.LoadQSP(trackIndex, data, keepMarks);
}

bool SongLaneLoadTarget::LoadSVP(nwsynthesisdata::NWSingerData& data, bool keepMarks) {
    return tracks.LoadSVP(trackIndex, data, keepMarks);
}

// The flag here is keepTempo, where the other loads take keepMarks; the two must not be mixed up
// when a call is changed.
bool SongLaneLoadTarget::LoadUST(nwsynthesisdata::NWSingerData& data, bool keepTempo) {
    return tracks.LoadUST(trackIndex, data, keepTempo);
}

bool SongLaneLoadTarget::LoadMIDI(const juce::MidiMessageSequence* track,
                                  const juce::MidiMessageSequence& tempoEvents,
                                  const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid,
                                  bool keepMarks, int lyricEncoding, bool adjustLyrics,
                                  const juce::String& initialLyric) {
    return tracks.LoadMIDI(trackIndex, track, tempoEvents, timeSignatureEvents, timeFormat, grid, keepMarks,
                           lyricEncoding, adjustLyrics, initialLyric);
}

bool SongLaneLoadTarget::LoadMusicXML(const juce::String& path, bool keepMarks, bool adjustLyrics,
                                      const juce::String& initialLyric) {
    return tracks.LoadMusicXML(trackIndex, path, keepMarks, adjustLyrics, initialLyric);
}

// substituted is passed on by reference, so what the track control writes there reaches the
// caller.
bool SongLaneLoadTarget::LoadTrackData(const juce::ValueTree& tree, bool keepMarks, bool& substituted) {
    return tracks.LoadTrackData(trackIndex, tree, keepMarks, substituted);
}

}  // namespace cantelo
