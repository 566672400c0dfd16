#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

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
