/*
 * Loads rewrite rules for syllable ends and applies them. Load turns the fields of each line into
 * phoneme vectors and files them in an ordered map under the whole first vector, so Match compares
 * complete phonemes, not characters, when it looks up the tails of a sequence.
 */
#include "engine/lyrics/MacronTable.h"

#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLineSeparators = "\r\n";
constexpr const char* kFieldSeparators = " \t\r\n";
constexpr const char* kPhonemeSeparator = ",";
constexpr size_t kFieldCount = 3;

PhonemeSequence SplitPhonemes(const std::string& field) {
    PhonemeSequence phonemes;
    StringTokenizer split(field, kPhonemeSeparator, false, &phonemes);
    return phonemes;
}

}  // namespace

bool MacronTable::Load(IInputStream& stream) {
    Clear();
    StreamTokenizer lines(&stream);
    lines.SetSeparators(kLineSeparators);
    while (lines.GetNextToken()) {
        std::vector<std::string> fields;
        StringTokenizer split(lines.GetToken(), kFieldSeparators, false, &fields);
        if (fields.size() != kFieldCount) return false;
        Entry entry{SplitPhonemes(fields[1]), SplitPhonemes(fields[2])};
        // emplace does not overwrite, so when a key is repeated the first line's entry is the one
        // that stays.
        if (!entries_.emplace(SplitPhonemes(fields[0]), entry).second) return false;
    }
    return !lines.HasStreamFailed();
}

bool MacronTable::Match(const PhonemeSequence& sequence, PhonemeSequence& replacement,
                        PhonemeSequence& continuation) const {
    replacement.clear();
    continuation.clear();
    // With sequence k, a, n the tails tried are "k a n", "a n" and "n". If "a n" is found, start
    // is 1 and the replacement is k followed by the entry's own phonemes.
    for (size_t start = 0; start < sequence.size(); ++start) {
        const PhonemeSequence key(sequence.begin() + start, sequence.end());
        const auto found = entries_.find(key);
        if (found == entries_.end()) continue;
        replacement.assign(sequence.begin(), sequence.begin() + start);
        replacement.insert(replacement.end(), found->second.replacement.begin(), found->second.replacement.end());
        continuation = found->second.continuation;
        return true;
    }
    return false;
}

}  // namespace nwsinger2
