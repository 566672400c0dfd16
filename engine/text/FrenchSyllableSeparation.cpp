#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/StringHelpers.h"
#include "engine/text/FrenchTextAnalyzer.h"
#include "engine/text/ReplacedTextCounts.h"
#include "engine/text/TextCharacters.h"

// The written syllables of one French word: from a dictionary's "SYLLABLE"
// entry when the word is known, else from the syllable CRF.

namespace nwsinger2 {

namespace {

constexpr const char* kSyllableAttribute = "SYLLABLE";

// The fields of a "SYLLABLE" value: a "|" at the very end adds no field.
std::vector<std::string> SplitSyllableEnds(const std::string& value) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < value.size()) {
        size_t end = value.find('|', start);
        if (end == std::string::npos) end = value.size();
        fields.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// An optional leading "-", then digits only; a lone "-" passes here and fails
// in the conversion.
bool IsSignedDigits(const std::string& field) {
    if (field.empty()) return false;
    const size_t digits = field[0] == '-' ? 1 : 0;
    return field.find_first_not_of("0123456789", digits) == std::string::npos;
}

}  // namespace

bool FrenchTextAnalyzer::Separate(const std::string& text, std::vector<uint64_t>& boundaries) {
    try {
        if (GetDictionarySyllableBoundaries(userDictionary_, text, boundaries)) return true;
        if (GetDictionarySyllableBoundaries(systemDictionary_, text, boundaries)) return true;
        const std::string lowered = lowerCase_.Convert(text);
        if (GetDictionarySyllableBoundaries(userDictionary_, lowered, boundaries)) return true;
        if (GetDictionarySyllableBoundaries(systemDictionary_, lowered, boundaries)) return true;
        return GetSyllableBoundaries(lowered, boundaries);
    } catch (const std::exception&) {
        return false;
    }
}

bool FrenchTextAnalyzer::GetDictionarySyllableBoundaries(const WordDictionary& dictionary, const std::string& text,
                                                         std::vector<uint64_t>& boundaries) const {
    CharReplacer::LengthPairs lengths;
    const std::string replaced = charReplacer_.ReplaceChar(text, &lengths);
    if (replaced.empty()) return false;
    std::vector<uint64_t> counts(replaced.size(), 0);
    const uint64_t id = wordIds_.Get(replaced);
    if (id == 0) return false;
    const WordDictionary::CandidateList candidates = dictionary.GetCandidateList(id);
    std::string ends;
    for (uint64_t k = 0; k < candidates.GetSize() && ends.empty(); ++k) {
        ends = candidates.GetCandidate(k).GetAttribute(kSyllableAttribute);
    }
    if (ends.empty()) return false;
    int64_t characters = 0;
    size_t position = 0;
    for (const std::string& field : SplitSyllableEnds(ends)) {
        if (!IsSignedDigits(field)) return false;
        // A lone "-" or a number beyond 32 bits throws here, and the caller
        // gives up on the word.
        const int64_t end = std::stoi(field);
        if (end < 1 || end < characters) return false;
        while (characters < end) {
            if (position >= replaced.size()) return false;
            position += static_cast<size_t>(GetClampedCharLength(charRange_, replaced, position));
            ++characters;
        }
        ++counts[position - 1];
    }
    if (counts.back() == 0) counts.back() = 1;
    boundaries = replaced == text ? counts : CarryCountsBack(counts, lengths, text.size());
    return true;
}

bool FrenchTextAnalyzer::GetSyllableBoundaries(const std::string& text, std::vector<uint64_t>& boundaries) {
    if (!syllableCrf_.IsLoaded()) return false;
    CharReplacer::LengthPairs lengths;
    const std::string replaced = charReplacer_.ReplaceChar(text, &lengths);
    if (replaced.empty()) return false;
    std::vector<CrfModel::Row> rows;
    std::vector<size_t> lastBytes;
    for (size_t position = 0; position < replaced.size();) {
        const size_t length = static_cast<size_t>(GetClampedCharLength(charRange_, replaced, position));
        rows.push_back({replaced.substr(position, length)});
        position += length;
        lastBytes.push_back(position - 1);
    }
    std::vector<std::string> labels;
    if (!syllableCrf_.estimate(rows, labels)) return false;
    if (labels.size() != rows.size()) {
        throw std::logic_error(
            "FrenchTextAnalyzer::GetSyllableBoundaries() Crf classifier returned vector of invalid size.");
    }
    std::vector<uint64_t> counts(replaced.size(), 0);
    for (size_t k = 0; k < labels.size(); ++k) counts[lastBytes[k]] = labels[k].empty() ? 0 : std::stoull(labels[k]);
    counts.back() = 1;
    boundaries = replaced == text ? counts : CarryCountsBack(counts, lengths, text.size());
    return true;
}

}  // namespace nwsinger2
