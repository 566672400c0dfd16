#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "app/common/LanguageConstants.h"

namespace cantelo {

class NoteTrack;

// What the piano roll keeps of one note of its score, in score order.
struct NoteEntry {
    juce::ValueTree note;
    // Mirrors membership in the selection.
    bool selected = false;
    // On-screen rectangle in component pixels, filled by the layout.
    juce::Rectangle<double> bounds;
    // The phonemes shown above the note bar.
    juce::String phonemes;
    // True when the phonemes are the user's own (from the lyric's brackets or kept
    // from an earlier analysis), false when they are the analysed ones.
    bool phonemesUserSet = false;
    bool phonemesValid = false;
};

// The phoneme text of a note and whether the user set it: the lyric's bracketed
// phonemes, else the phonemes kept from an earlier analysis, else the analysed ones.
juce::String GetNotePhonemes(const juce::ValueTree& note, bool& userSet);

// One entry per note of the track, each with its phonemes checked strictly in the
// note's analysed language (the voice's language when it has none).
std::vector<NoteEntry> BuildNoteEntries(const NoteTrack& track, SingerConstants::VoiceLanguageID voiceLanguage);

}  // namespace cantelo
