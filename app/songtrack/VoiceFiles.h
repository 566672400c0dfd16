#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// Where a catalogue entry's voice lies under the voices folder: its version's folder,
// its voice file and its library file (juce::File() for a voice without one).
struct VoiceFiles {
    enum class Verdict { kLoadable, kRefused, kDigestsDiffer };

    // The entry's files, loadable only when they match the digests the entry names;
    // refused when a name would lead outside the voices folder, a file is missing or the
    // voice needs a newer program. Files that differ from their digests are never loaded:
    // loading a voice runs its models.
    static Verdict Locate(const juce::ValueTree& information, const juce::File& voicesFolder, VoiceFiles& files);

    juce::File folder;
    juce::File voice;
    juce::File library;
    // Of a refused entry: the voice or library file that is not there, if that was why.
    juce::File missing;
};

}  // namespace cantelo
