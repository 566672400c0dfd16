#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

namespace cantelo {

class NoteTrack;

// A note's Phoneme text cut at "," and "|"; no quote characters.
juce::StringArray SplitPhonemeTokens(const juce::String& phonemes);
// The same tokens in UTF-8.
std::vector<std::string> SplitPhonemeTokensUtf8(const juce::String& phonemes);

// Where a note's phoneme tokens lie in a phoneme label list, searching from label
// `from`: the first run of labels equal to the tokens. [first, end) on a match.
bool MatchNotePhonemes(const juce::ValueTree& note, const std::vector<std::string>& labels, size_t from, size_t& first,
                       size_t& end);

// Which labels belong to note noteIndex: the notes before it claim their labels in
// order, so that a phoneme sung by several notes goes to the right one.
bool FindNotePhonemeRange(const NoteTrack& notes, int noteIndex, const std::vector<std::string>& labels, int& first,
                          int& count);

// The same for many notes in one walk over the song: notes asked for in rising order
// cost one match each, however many notes come before them. A note before the last one
// asked for starts the walk again from the first note. Notes and labels must outlive it
// unchanged.
class NotePhonemeWalk {
public:
    NotePhonemeWalk(const NoteTrack& notes, const std::vector<std::string>& labels) : notes(notes), labels(labels) {}
    bool Find(int noteIndex, int& first, int& count);

private:
    const NoteTrack& notes;
    const std::vector<std::string>& labels;
    // The note the walk matches next, and the label its search starts from.
    int next = 0;
    size_t from = 0;
    // What the last note matched gave.
    bool lastFound = false;
    size_t lastFirst = 0;
    size_t lastEnd = 0;
};

}  // namespace cantelo
