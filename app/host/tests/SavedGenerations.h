/*
 * Writes and reads back project files, key maps and MIDI files stamped with a generation number,
 * to tell a whole save from a torn or mixed one. Each writer repeats the number throughout its
 * file, and the matching reader returns it only if the parts agree. On a mismatch a reader returns
 * 0 and puts the reason in why, so generations have to start at 1.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

#include "app/common/KeyMapFile.h"
#include "app/common/tests/StampedTrees.h"
#include "app/hostfiles/ProjectFile.h"
#include "app/hostfiles/TrackDataExports.h"

namespace cantelo {

// Files whose every part carries the number of the write that made them, so that a
// torn or mixed file reads as none: a large project (several tracks of thousands of
// notes), a key map and a MIDI export.
namespace SavedGenerations {

using StampedTrees::kNotesPerTrack;
using StampedTrees::kTracks;
// KeyMap writes this many and ReadKeyMap demands exactly as many, so a shortened list is noticed.
inline constexpr int kKeyMappings = 300;

inline bool WriteProject(const juce::File& target, int generation) {
    return ProjectFile::WriteTreeAtomically(target, StampedTrees::Make(ProjectFile::kRootType, generation));
}

inline int ReadProject(const juce::File& file, juce::String& why) {
    const ValueTreeReadResult read = ProjectFile::Read(file);
    if (!read.Succeeded()) {
        why = "not a project: " + read.error;
        return 0;
    }
    return StampedTrees::GenerationOf(read.tree, why);
}

inline std::unique_ptr<juce::XmlElement> KeyMap(int generation) {
    auto root = std::make_unique<juce::XmlElement>("KEYMAPPINGS");
    root->setAttribute("basedOnDefaults", 1);
    for (int i = 0; i < kKeyMappings; ++i) {
        auto* mapping = root->createNewChildElement("MAPPING");
        // Each mapping gets its own command number, from 0x2000 to 0x212b; the description carries
        // the stamp.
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
    // The count check above ensures that there is a first child. Its description is the measure
    // for the others: if one says "Generation 4" and another "Generation 5", the file mixes two
    // saves.
    const juce::String description = keyMap->getChildElement(0)->getStringAttribute("description");
    for (const auto* mapping : keyMap->getChildIterator())
        if (mapping->getStringAttribute("description") != description) {
            why = "mappings of two saves";
            return 0;
        }
    // "Generation 7" gives 7. A description without that prefix gives an empty string and so 0,
    // with why left as it was.
    return description.fromFirstOccurrenceOf("Generation ", false, false).getIntValue();
}

inline juce::String GenerationText(int generation) {
    return "Generation " + juce::String(generation);
}

// Every track opens and ends with a text naming its write, the notes between.
inline bool WriteMidi(const juce::File& target, int generation) {
    juce::OwnedArray<juce::MidiMessageSequence> tracks;
    for (int t = 0; t < kTracks; ++t) {
        auto* track = tracks.add(new juce::MidiMessageSequence());
        track->addEvent(juce::MidiMessage::textMetaEvent(1, GenerationText(generation)), 0);
        for (int n = 0; n < kNotesPerTrack; ++n) {
            // Notes follow each other without overlap, 480 ticks apart, on keys 48 to 71. Note 25
            // plays key 49 from tick 12000 to 12479.
            track->addEvent(juce::MidiMessage::noteOn(1, 48 + n % 24, juce::uint8(100)), n * 480);
            track->addEvent(juce::MidiMessage::noteOff(1, 48 + n % 24), n * 480 + 479);
        }
        // One tick after the last note ends, so a track that lost its end lacks this text.
        track->addEvent(juce::MidiMessage::textMetaEvent(1, GenerationText(generation)), kNotesPerTrack * 480);
    }
    return WriteMidiFile(tracks, target);
}

inline int ReadMidi(const juce::File& file, juce::String& why) {
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    if (!in.openedOk() || !midi.readFrom(in) || midi.getNumTracks() != kTracks) {
        why = "not a whole MIDI file";
        return 0;
    }
    juce::String text;
    for (int t = 0; t < kTracks; ++t) {
        const juce::MidiMessageSequence& track = *midi.getTrack(t);
        int notes = 0;
        juce::StringArray texts;
        for (const auto* event : track) {
            if (event->message.isNoteOn()) ++notes;
            if (event->message.isTextMetaEvent()) texts.add(event->message.getTextFromTextMetaEvent());
        }
        // The first text found becomes the measure for all tracks, which catches tracks that are
        // whole in themselves but come from different writes.
        if (text.isEmpty() && !texts.isEmpty()) text = texts[0];
        // The note count shows a gap in the middle, and the two texts show that both ends belong
        // to the same write.
        if (notes != kNotesPerTrack || texts.size() != 2 || texts[0] != text || texts[1] != text) {
            why = "tracks of two writes, or cut short";
            return 0;
        }
    }
    return text.fromFirstOccurrenceOf("Generation ", false, false).getIntValue();
}

}  // namespace SavedGenerations

}  // namespace cantelo
