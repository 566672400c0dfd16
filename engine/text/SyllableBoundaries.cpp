/*
 * Finds where the syllables of a word end, from a dictionary entry or from a CRF classifier's
 * estimate. Both ways work on the text as rewritten by the replacer and build one count per byte,
 * set at the last byte of a character that closes syllables. The counts are then carried back to
 * the bytes of the original text. SeparateSyllables sets the order in which its callbacks are
 * tried, and the output vector is written only on success.
 */
#include "engine/text/SyllableBoundaries.h"

#include <exception>
#include <stdexcept>

#include "engine/text/ReplacedTextCounts.h"

namespace nwsinger2 {

namespace {

constexpr const char* kSyllableAttribute = "SYLLABLE";

// The fields of a "SYLLABLE" value: a "|" at the very end adds no field.
std::vector<std::string> SplitSyllableEnds(const std::string& value) {
    // "2|4|" gives "2" and "4", while "2||4" gives an empty field in the middle.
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

// Counts on the replaced form carried back to the bytes of the word itself.
std::vector<uint64_t> CountsOnWord(const std::vector<uint64_t>& counts, const std::string& replaced,
                                   const CharReplacer::LengthPairs& lengths, const std::string& text) {
    return replaced == text ? counts : CarryCountsBack(counts, lengths, text.size());
}

}  // namespace

bool SeparateSyllables(const std::string& text, const WordDictionary& userDictionary,
                       const WordDictionary& systemDictionary,
                       const std::function<bool(const WordDictionary&, const std::string&)>& lookUp,
                       const std::function<std::string(const std::string&)>& lower,
                       const std::function<bool(const std::string&)>& estimate) {
    try {
        // The text as written is tried in both dictionaries before its lowered form, and the user
        // dictionary before the system one. The first success ends the search, and an exception
        // from a callback ends it with false.
        if (lookUp(userDictionary, text)) return true;
        if (lookUp(systemDictionary, text)) return true;
        const std::string lowered = lower(text);
        if (lookUp(userDictionary, lowered)) return true;
        if (lookUp(systemDictionary, lowered)) return true;
        return estimate(lowered);
    } catch (const std::exception&) {
        return false;
    }
}

bool GetDictionarySyllableCounts(const WordDictionary& dictionary, const IStringIdMapper& wordIds,
                                 const CharReplacer& replacer, const std::string& text, const CharacterLength& lengthAt,
                                 const SyllableEndParser& parseEnd, std::vector<uint64_t>& boundaries) {
    CharReplacer::LengthPairs lengths;
    const std::string replaced = replacer.ReplaceChar(text, &lengths);
    if (replaced.empty()) return false;
    std::vector<uint64_t> counts(replaced.size(), 0);
    const uint64_t id = wordIds.Get(replaced);
    // Id 0 stands for the empty text and for unknown ones, so it leads to no entry.
    if (id == 0) return false;
    const WordDictionary::CandidateList candidates = dictionary.GetCandidateList(id);
    std::string ends;
    for (uint64_t k = 0; k < candidates.GetSize() && ends.empty(); ++k) {
        // The first candidate with a value that is not empty decides; later ones are not read.
        ends = candidates.GetCandidate(k).GetAttribute(kSyllableAttribute);
    }
    if (ends.empty()) return false;
    int64_t characters = 0;
    size_t position = 0;
    for (const std::string& field : SplitSyllableEnds(ends)) {
        int64_t end = 0;
        if (!parseEnd(field, end)) return false;
        // Ends count characters from the start of the word and may not go backwards. An end below
        // 1 would leave position at 0, and position - 1 would wrap around.
        if (end < 1 || end < characters) return false;
        while (characters < end) {
            if (position >= replaced.size()) return false;
            position += static_cast<size_t>(lengthAt(replaced, position));
            ++characters;
        }
        // For four one-byte characters, "2|4" gives the counts 0, 1, 0, 1. A repeated end, as in
        // "2|2", raises the same count to 2.
        ++counts[position - 1];
    }
    // The word's end closes a syllable even if the entry does not list it; a count already there
    // is kept.
    if (counts.back() == 0) counts.back() = 1;
    boundaries = CountsOnWord(counts, replaced, lengths, text);
    return true;
}

bool EstimateSyllableCounts(CrfClassifier& crf, const CharReplacer& replacer, const std::string& text,
                            const CharacterLength& lengthAt, const std::string& caller,
                            std::vector<uint64_t>& boundaries) {
    if (!crf.IsLoaded()) return false;
    CharReplacer::LengthPairs lengths;
    const std::string replaced = replacer.ReplaceChar(text, &lengths);
    if (replaced.empty()) return false;
    std::vector<CrfModel::Row> rows;
    std::vector<size_t> lastBytes;
    for (size_t position = 0; position < replaced.size();) {
        const size_t length = static_cast<size_t>(lengthAt(replaced, position));
        // One row per character, with its last byte noted at the same position, so that label k
        // can be put back on the right byte. The loop relies on lengthAt returning at least 1 to
        // move on.
        rows.push_back({replaced.substr(position, length)});
        position += length;
        lastBytes.push_back(position - 1);
    }
    std::vector<std::string> labels;
    if (!crf.estimate(rows, labels)) return false;
    // The labels index lastBytes below, so their number has to match the rows.
    if (labels.size() != rows.size()) {
        throw std::logic_error(caller + " Crf classifier returned vector of invalid size.");
    }
    std::vector<uint64_t> counts(replaced.size(), 0);
    // An empty label means no syllable end; std::stoull throws on text that does not start with a
    // number.
    for (size_t k = 0; k < labels.size(); ++k) counts[lastBytes[k]] = labels[k].empty() ? 0 : std::stoull(labels[k]);
    // The word's end gets exactly 1, whatever the last label says.
    counts.back() = 1;
    boundaries = CountsOnWord(counts, replaced, lengths, text);
    return true;
}

}  // namespace nwsinger2
