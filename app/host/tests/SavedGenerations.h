#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

#include "app/common/KeyMapFile.h"
#include "app/host/ProjectFile.h"

// Files whose every part carries the number of the write that made them, so that a
// torn or mixed file reads as none: a large project (several tracks of thousands of
// notes) and a key map.
namespace SavedGenerations {

inline constexpr int kTracks = 4;
inline constexpr int kNotesPerTrack = 3000;
inline constexpr int kKeyMappings = 300;

inline juce::ValueTree Project(int generation) {
    juce::ValueTree root(ProjectFile::kRootType);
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

inline bool WriteProject(const juce::File& target, int generation) {
    return ProjectFile::WriteTreeAtomically(target, Project(generation));
}

inline int ReadProject(const juce::File& file, juce::String& why) {
    const ValueTreeReadResult read = ProjectFile::Read(file);
    if (!read.Succeeded()) {
        why = "not a project: " + read.error;
        return 0;
    }
    const int generation = read.tree["Generation"];
    const juce::ValueTree tracks = read.tree.getChildWithName("Tracks");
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
                why = "notes of two saves";
                return 0;
            }
    }
    return generation;
}

inline std::unique_ptr<juce::XmlElement> KeyMap(int generation) {
    auto root = std::make_unique<juce::XmlElement>("KEYMAPPINGS");
    root->setAttribute("basedOnDefaults", 1);
    for (int i = 0; i < kKeyMappings; ++i) {
        auto* mapping = root->createNewChildElement("MAPPING");
        mapping->setAttribute("commandId", juce::String::toHexString(0x2000 + i));
        mapping->setAttribute("description", "Generation " + juce::String(generation));
        mapping->setAttribute("key", "ctrl + k");
    }
    return root;
}

inline int ReadKeyMap(const juce::File& file, juce::String& why) {
    const auto keyMap = KeyMapFile::Read(file);
    if (keyMap == nullptr || keyMap->getNumChildElements() != kKeyMappings) {
        why = "not a whole key map";
        return 0;
    }
    const juce::String description = keyMap->getChildElement(0)->getStringAttribute("description");
    for (const auto* mapping : keyMap->getChildIterator())
        if (mapping->getStringAttribute("description") != description) {
            why = "mappings of two saves";
            return 0;
        }
    return description.fromFirstOccurrenceOf("Generation ", false, false).getIntValue();
}

}  // namespace SavedGenerations
