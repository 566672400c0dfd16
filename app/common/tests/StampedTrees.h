#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// Trees of several tracks of thousands of notes in which every note carries the number
// of the write that made the tree, so that a torn or mixed file reads as none.
namespace StampedTrees {

inline constexpr int kTracks = 4;
inline constexpr int kNotesPerTrack = 3000;

inline juce::ValueTree Make(const juce::Identifier& rootType, int generation) {
    juce::ValueTree root(rootType);
    root.setProperty("Generation", generation, nullptr);
    juce::ValueTree tracks("Tracks");
    for (int t = 0; t < kTracks; ++t) {
        juce::ValueTree track("Track");
        track.setProperty("Name", "Track " + juce::String(t), nullptr);
        for (int n = 0; n < kNotesPerTrack; ++n) {
            juce::ValueTree note("Note");
            note.setProperty("Position", n * 480, nullptr);
            note.setProperty("Length", 480, nullptr);
            note.setProperty("Pitch", 48 + n % 24, nullptr);
            note.setProperty("Lyric", "la", nullptr);
            note.setProperty("Generation", generation, nullptr);
            track.appendChild(note, nullptr);
        }
        tracks.appendChild(track, nullptr);
    }
    root.appendChild(tracks, nullptr);
    return root;
}

// The tree's generation, or 0 (why says how) when any track or note is missing or of
// another write.
inline int GenerationOf(const juce::ValueTree& root, juce::String& why) {
    const int generation = root["Generation"];
    const juce::ValueTree tracks = root.getChildWithName("Tracks");
    if (tracks.getNumChildren() != kTracks) {
        why = "tracks missing";
        return 0;
    }
    for (const auto& track : tracks) {
        if (track.getNumChildren() != kNotesPerTrack) {
            why = "notes missing";
            return 0;
        }
        for (const auto& note : track)
            if (static_cast<int>(note["Generation"]) != generation) {
                why = "notes of two writes";
                return 0;
            }
    }
    return generation;
}

}  // namespace StampedTrees

}  // namespace cantelo
