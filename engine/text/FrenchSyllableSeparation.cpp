#include <string>

#include "engine/core/StringHelpers.h"
#include "engine/text/FrenchTextAnalyzer.h"
#include "engine/text/SyllableBoundaries.h"
#include "engine/text/TextCharacters.h"

// The written syllables of one French word: from a dictionary's "SYLLABLE"
// entry when the word is known, else from the syllable CRF.

namespace nwsinger2 {

namespace {

// An optional leading "-", then digits only; a lone "-" passes here and fails
// in the conversion.
bool IsSignedDigits(const std::string& field) {
    if (field.empty()) return false;
    const size_t digits = field[0] == '-' ? 1 : 0;
    return field.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A lone "-" or a number beyond 32 bits throws here, and the analyser gives up
// on the word.
bool ParseSyllableEnd(const std::string& field, int64_t& end) {
    if (!IsSignedDigits(field)) return false;
    end = std::stoi(field);
    return true;
}

CharacterLength CharacterLengthIn(const ICharRange& range) {
    return [&range](const std::string& text, uint64_t position) { return GetClampedCharLength(range, text, position); };
}

}  // namespace

bool FrenchTextAnalyzer::Separate(const std::string& text, std::vector<uint64_t>& boundaries) {
    return SeparateSyllables(
        text, userDictionary_, systemDictionary_,
        [&](const WordDictionary& dictionary, const std::string& word) {
            return GetDictionarySyllableBoundaries(dictionary, word, boundaries);
        },
        [this](const std::string& word) { return lowerCase_.Convert(word); },
        [&](const std::string& word) { return GetSyllableBoundaries(word, boundaries); });
}

bool FrenchTextAnalyzer::GetDictionarySyllableBoundaries(const WordDictionary& dictionary, const std::string& text,
                                                         std::vector<uint64_t>& boundaries) const {
    return GetDictionarySyllableCounts(dictionary, wordIds_, charReplacer_, text, CharacterLengthIn(charRange_),
                                       ParseSyllableEnd, boundaries);
}

bool FrenchTextAnalyzer::GetSyllableBoundaries(const std::string& text, std::vector<uint64_t>& boundaries) {
    return EstimateSyllableCounts(syllableCrf_, charReplacer_, text, CharacterLengthIn(charRange_),
                                  "FrenchTextAnalyzer::GetSyllableBoundaries()", boundaries);
}

}  // namespace nwsinger2
