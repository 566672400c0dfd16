/*
 * Captures a song track and its fake engine as plain values, so that a test can compare the
 * moments before and after an edit. Take reads the score, timing and curves through the wrapper
 * and copies the engine's state; Differences names what changed between two snapshots, and an
 * empty text means it found nothing.
 */
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/tests/FakeSingerEngine.h"

namespace cantelo {

namespace SongTrackTesting {

// A tree as text with its properties sorted: undoing a removed property puts it back
// last, which changes nothing the song track reads.
inline juce::String CanonicalTree(const juce::ValueTree& tree) {
    juce::StringArray properties;
    for (int i = 0; i < tree.getNumProperties(); ++i) {
        const juce::Identifier name = tree.getPropertyName(i);
        properties.add(name.toString() + "=" + tree[name].toString());
    }
    // The false asks for a case-sensitive sort. Children below are not sorted, so a change in
    // their order still shows.
    properties.sort(false);
    juce::String text = tree.getType().toString() + "{" + properties.joinIntoString(";");
    for (const auto& child : tree) text += CanonicalTree(child);
    return text + "}";
}

// Everything a score edit may change: the five tracks, the timing, the curves and what
// the engine holds.
struct TrackSnapshot {
    juce::StringArray tracks;
    std::vector<double> timing;
    std::vector<std::vector<double>> curves;
    FakeSingerEngine::State engine;

    // The fake must be the engine behind this wrapper, or the two halves would describe different
    // tracks.
    static TrackSnapshot Take(NWSingerWrapper& wrapper, const FakeSingerEngine& fake) {
        TrackSnapshot s;
        // The tracks are added in the order of the names array in Differences, which labels them
        // by index; change both together.
        const Score& score = wrapper.GetScore();
        for (const EventTrack* track : std::initializer_list<const EventTrack*>{
                 score.tempoTrack, score.timeSignatureTrack, score.keyTrack, &score.dynamicsTrack, &score.noteTrack})
            s.tracks.add(CanonicalTree(track->tree));
        wrapper.GetDurationParameters(s.timing, false);
        for (const auto& curve : cantelo::CurveKinds) {
            s.curves.emplace_back();
            wrapper.GetFrameParameters(curve.kind, s.curves.back(), false, 0, INT32_MAX, false);
        }
        // A copy, so later edits to the engine leave this snapshot as it was.
        s.engine = fake.state;
        return s;
    }

    // The names of the parts that differ.
    juce::String Differences(const TrackSnapshot& o) const {
        juce::StringArray parts;
        static const char* names[] = {"tempo", "time", "key", "dynamics", "notes"};
        for (int i = 0; i < tracks.size() && i < o.tracks.size(); ++i)
            if (tracks[i] != o.tracks[i]) parts.add(juce::String(names[i]) + ": " + tracks[i] + " vs " + o.tracks[i]);
        // Values are compared exactly, with no tolerance: an undo must bring back the same
        // doubles.
        if (timing != o.timing) parts.add("timing");
        if (curves != o.curves) parts.add("curves");
        if (engine.phonemes != o.engine.phonemes) parts.add("engine phonemes");
        if (engine.userTiming != o.engine.userTiming) parts.add("engine timing");
        // Walks this snapshot's curves only; a kind held just by the other one is left to the last
        // check.
        for (const auto& [kind, values] : engine.curves) {
            const auto other = o.engine.curves.find(kind);
            // A missing curve is shown with size -1, to tell it from an empty one: "(3 vs -1)"
            // against "(3 vs 0)".
            if (other == o.engine.curves.end() || other->second != values)
                parts.add("engine curve " + juce::String(kind) + " (" + juce::String(values.size()) + " vs " +
                          juce::String(other == o.engine.curves.end() ? -1 : static_cast<int>(other->second.size())) + ")");
        }
        // Catches engine differences not named above, but only when nothing else was reported, so
        // the text is not empty while the engines differ.
        if (!(engine == o.engine) && parts.isEmpty()) parts.add("engine");
        return parts.joinIntoString("\n");
    }
};

}  // namespace SongTrackTesting

}  // namespace cantelo
