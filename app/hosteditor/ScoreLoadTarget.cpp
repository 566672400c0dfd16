/*
 * Forwards each load of a dropped file to the song editor's own track: scores go to the Singer, a
 * saved track tree goes to the processor. Nothing is kept between calls, and the callee's bool is
 * returned unchanged. Where the singer takes two separate flags for marks, the one keepMarks of
 * the interface fills both.
 */
#include "app/hosteditor/ScoreLoadTarget.h"

#include "app/processor/SingerProcessor.h"
#include "app/singer/Singer.h"

namespace cantelo {

bool SingerLoadTarget::LoadQSP(nwsynthesisdata::NWSingerData& data, bool keepMarks) {
    return singer.LoadQSP(data, keepMarks, keepMarks, true);
}

bool SingerLoadTarget::LoadSVP(nwsynthesisdata::NWSingerData& data, bool keepMarks) {
    // Takes no trailing flag, unlike the singer's other loads.
    return singer.LoadSVP(data, keepMarks, keepMarks);
}

bool SingerLoadTarget::LoadUST(nwsynthesisdata::NWSingerData& data, bool keepTempo) {
    // A single keep flag goes through here, not a pair.
    return singer.LoadUST(data, keepTempo, true);
}

bool SingerLoadTarget::LoadMIDI(const juce::MidiMessageSequence* track, const juce::MidiMessageSequence& tempoEvents,
                                const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid,
                                bool keepMarks, int lyricEncoding, bool adjustLyrics,
                                const juce::String& initialLyric) {
    return singer.LoadMIDI(track, tempoEvents, timeSignatureEvents, timeFormat, grid, keepMarks, keepMarks,
                           lyricEncoding, adjustLyrics, initialLyric, true);
}

bool SingerLoadTarget::LoadMusicXML(const juce::String& path, bool keepMarks, bool adjustLyrics,
                                    const juce::String& initialLyric) {
    return singer.LoadMusicXML(path, keepMarks, keepMarks, adjustLyrics, initialLyric, true);
}

bool SingerLoadTarget::LoadTrackData(const juce::ValueTree& tree, bool keepMarks, bool& substituted) {
    // This method writes nothing to substituted itself; the caller sees only what the processor
    // puts there.
    return processor.LoadTrackData(tree, keepMarks, true, substituted);
}

}  // namespace cantelo
