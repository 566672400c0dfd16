#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace cantelo {

class NoteTrack;
class TempoTrack;

// A voice language's vowels and the marks its phonemes may carry (the note editor's
// phoneme tables).
struct VowelPhonemeTables {
    std::function<juce::StringArray(int language)> vowels;
    std::function<juce::StringArray(int language)> suffixes;
};

// Over the notes that touch the tick range [lo, hi]: each note's first vowel starts on
// the note's start, as a singer places a vowel on the beat, with the neighbouring timing
// values drawn along. timing holds five values per phoneme label (seconds) and is changed
// in place; a note without an analysed language sings in voiceLanguage.
void AlignVowelsToNoteStarts(const NoteTrack& notes, const TempoTrack& tempo, const std::vector<std::string>& labels,
                             int voiceLanguage, int lo, int hi, const VowelPhonemeTables& tables,
                             std::vector<double>& timing);

}  // namespace cantelo
