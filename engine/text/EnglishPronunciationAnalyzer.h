#pragma once

#include <cstdint>
#include <string>

#include "engine/text/EnglishUnknownWordAnalyzer.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordDictionary.h"

namespace nwsinger2 {

// Moves the stress digits of a word's phoneme names into its syllables'
// attributes and classes every phoneme as vowel ("v", it carried a digit) or
// consonant ("c").
class EnglishDependentFlagAnalyzer {
public:
    virtual ~EnglishDependentFlagAnalyzer() = default;
    void Analyze(StructuredText::Word& word) const;
};

// Gives every word that is not a mark its syllables and phonemes: from the
// word's own "pronunciation", else the user and then the system dictionary
// (the candidate whose "POS" equals the word's "pos"), else piece by piece
// through its sub-words, falling back to the unknown-word analyser.
class EnglishPronunciationAnalyzer {
public:
    // The dictionaries and the analyser must outlive this one.
    EnglishPronunciationAnalyzer(const WordDictionary& systemDictionary, const WordDictionary& userDictionary,
                                 const EnglishUnknownWordAnalyzer& unknownWords)
        : systemDictionary_(systemDictionary), userDictionary_(userDictionary), unknownWords_(unknownWords) {}
    virtual ~EnglishPronunciationAnalyzer() = default;

    // Always true; faults of the text and the dictionaries throw.
    bool Analyze(StructuredText& text) const;
    bool LookUpWord(uint64_t wordId, const std::string& pos, StructuredText::Word& word) const;
    static bool SelectCandidate(const WordDictionary::CandidateList& candidates, const std::string& pos,
                                StructuredText::Word& word, bool fallback);
    // Syllables at runs of "|", phonemes at runs of ","; false at the first
    // phoneme that is empty after trimming (the syllables before it stay).
    static bool ParsePronunciation(const std::string& pronunciation, StructuredText::Word& word);

private:
    const WordDictionary& systemDictionary_;
    const WordDictionary& userDictionary_;
    const EnglishUnknownWordAnalyzer& unknownWords_;
};

}  // namespace nwsinger2
