#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/text/FrenchUnknownWordAnalyzer.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordDictionary.h"

namespace nwsinger2 {

// Gives every ordinary word of a French text its syllables and phonemes.
// Words are visited from the last to the first, so that each knows whether
// the next one opens with a vowel or semivowel sound and no pause lies
// between (the liaison context); dictionary candidates are chosen by their
// "LIAISON" attribute against that context. Elided parts ("l" before an
// apostrophe) become a consonant in front of the next part's first syllable.
// What no dictionary knows goes to the letter-to-sound analyser, long words
// in pieces.
class FrenchPronunciationAnalyzer {
public:
    // Words longer than this many characters go to the letter-to-sound
    // analyser in pieces.
    static constexpr uint64_t kMaxPieceCharacters = 21;
    static constexpr uint64_t kWholeWordBandWidth = 100;
    static constexpr uint64_t kPieceBandWidth = 1000;

    // All three must outlive the analyser.
    FrenchPronunciationAnalyzer(const WordDictionary& systemDictionary, const WordDictionary& userDictionary,
                                const FrenchUnknownWordAnalyzer& unknownWords)
        : systemDictionary_(systemDictionary), userDictionary_(userDictionary), unknownWords_(unknownWords) {}
    virtual ~FrenchPronunciationAnalyzer() = default;

    // Reads "VOWELS", "SEMIVOWELS" (comma lists) and "ELISIONS" (comma list
    // of "written:phoneme"); false on an empty list or a malformed elision.
    bool Initialize(const Configuration& configuration);
    void Clear();

    bool Analyze(StructuredText& text, const StringConverter& lowerCase) const;
    bool AnalyzeWord(StructuredText::Word& word, const StringConverter& lowerCase, bool liaisonContext) const;
    // Appends the syllables of the text to the word and records the text as
    // the word's "pronunciation" when it has none; false, with the word
    // unchanged, on an empty phoneme name.
    bool ParsePronunciation(const std::string& pronunciation, StructuredText::Word& word) const;
    bool LookUpWord(uint64_t wordId, bool liaisonContext, StructuredText::Word& word) const;
    bool SelectCandidate(const WordDictionary::CandidateList& candidates, bool liaisonContext,
                         StructuredText::Word& word, bool fallbackAllowed) const;
    bool AllowsLiaison(uint64_t wordId) const;
    bool AnalyzeUnknownWord(const std::string& text, const StringConverter& lowerCase, bool liaisonContext,
                            StructuredText::Word& word) const;
    bool IsVowel(const std::string& phoneme) const;

    uint64_t CountUtf8Characters(const std::string& text) const;
    // The byte position count characters after start; throws when the text
    // ends first.
    uint64_t GetUtf8ByteIdx(const std::string& text, uint64_t count, uint64_t start) const;

    // Bit 0 of the syllable's "_continuing_from_prev" number; other bits stay.
    static void SetContinuingFromPrev(StructuredText::Syllable& syllable);
    static void ClearContinuingFromPrev(StructuredText::Syllable& syllable);

private:
    bool IsVowelOrSemivowel(const std::string& phoneme) const;
    bool KeepsLiaisonContext(const StructuredText::Word& word, bool firstOrdinaryWord,
                             const StringConverter& lowerCase) const;
    const std::string* FindElision(const std::string& written) const;

    const WordDictionary& systemDictionary_;
    const WordDictionary& userDictionary_;
    const FrenchUnknownWordAnalyzer& unknownWords_;
    std::vector<std::string> vowels_;
    std::vector<std::string> semivowels_;
    std::vector<std::pair<std::string, std::string>> elisions_;
    Utf8CharRange charRange_;
};

}  // namespace nwsinger2
