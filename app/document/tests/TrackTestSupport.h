#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"

namespace cantelo {

// A note as the tests describe it: where it lies and its lyric, which tells the notes apart.
struct NoteSpan {
    int clock;
    int duration;
    std::string lyric;

    bool operator==(const NoteSpan& other) const {
        return clock == other.clock && duration == other.duration && lyric == other.lyric;
    }
};

inline juce::ValueTree MakeNote(const NoteSpan& span) {
    return NoteTrack::MakeEvent(span.clock, span.duration, span.lyric, 60, 0, 3, false, false, false, 1, false);
}

inline std::vector<NoteSpan> SpansOf(const juce::ValueTree& trackTree) {
    std::vector<NoteSpan> spans;
    for (const auto& note : trackTree)
        spans.push_back(
            {note[ScoreIds::Clock], note[ScoreIds::Duration], note[ScoreIds::Lyric].toString().toStdString()});
    return spans;
}

// A bare track tree of `count` notes a quarter apart from 0, holding only their Clock.
inline juce::ValueTree TrackOfNotes(int count) {
    juce::ValueTree track("NoteTrack");
    for (int n = 0; n < count; ++n) {
        juce::ValueTree note("Note");
        note.setProperty(ScoreIds::Clock, 480 * n, nullptr);
        track.appendChild(note, nullptr);
    }
    return track;
}

// Deep equality including the order of properties, which a saved song keeps.
inline bool IdenticalTrees(const juce::ValueTree& a, const juce::ValueTree& b) {
    return a.toXmlString() == b.toXmlString();
}

}  // namespace cantelo
