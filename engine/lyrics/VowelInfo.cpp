/*
 * Loads vowel phonemes, vowel letters and stretch rules from a configuration, then uses them to
 * classify text and to cut a syllable where its vowel is held. Lookups are linear searches for an
 * exact match of the whole string. SplitForStretch needs the vowel list to find the cut and the
 * rules to reshape the vowel, so Initialize has to come first.
 */
#include "engine/lyrics/VowelInfo.h"

#include <algorithm>

#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kVowelsKey = "VOWELS";
constexpr const char* kVowelCharsKey = "VOWEL_CHARS";
constexpr const char* kStretchRulesKey = "VOWEL_STRETCH_RULES";
constexpr const char* kListSeparators = ", ";
constexpr const char* kUnreadVowelPhoneme = "xx";

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> pieces;
    StringTokenizer split(text, kListSeparators, true, &pieces);
    // Empty pieces are dropped so that an empty phoneme never counts as a vowel.
    pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
    return pieces;
}

}  // namespace

bool VowelInfo::Initialize(const Configuration& configuration) {
    Clear();
    vowels_ = SplitList(configuration.Get(kVowelsKey));
    vowelChars_ = SplitList(configuration.Get(kVowelCharsKey));
    // Both lists are already filled at this point and stay filled when the rules fail to parse.
    return stretchRule_.Parse(configuration.Get(kStretchRulesKey));
}

void VowelInfo::Clear() {
    vowels_.clear();
    vowelChars_.clear();
    stretchRule_.Clear();
}

bool VowelInfo::IsVowel(const std::string& phoneme) const {
    return std::find(vowels_.begin(), vowels_.end(), phoneme) != vowels_.end();
}

bool VowelInfo::IsVowelChar(const char* bytes, size_t length) const {
    const std::string character(bytes, length);
    return std::find(vowelChars_.begin(), vowelChars_.end(), character) != vowelChars_.end();
}

bool VowelInfo::SplitForStretch(std::vector<std::string>& phonemes, std::vector<std::string>& tail) const {
    tail.clear();
    if (phonemes.empty()) {
        tail.push_back(kUnreadVowelPhoneme);
        return false;
    }
    const size_t last = phonemes.size() - 1;
    size_t split = last;
    // The first vowel wins. The last phoneme is left out of the loop because it is the default
    // split, tested below.
    for (size_t i = 0; i < last; ++i) {
        if (IsVowel(phonemes[i])) {
            split = i;
            break;
        }
    }
    if (IsVowel(phonemes[split])) {
        const StretchRule::Result& rule = stretchRule_.Find(phonemes[split]);
        // Has to be copied before the resize cuts these phonemes off.
        tail.assign(phonemes.begin() + static_cast<std::ptrdiff_t>(split), phonemes.end());
        phonemes.resize(split + 1);
        // With a rule that turns ao into a and o, "h ao" becomes "h a" here and "o" in the tail.
        // When the rule has neither part, the vowel stays unchanged on both sides.
        if (!rule.head.empty() || !rule.tail.empty()) {
            phonemes[split] = rule.head;
            tail.front() = rule.tail;
        }
        return true;
    }
    if (phonemes.size() >= 2) {
        tail.push_back(phonemes.back());
        phonemes.pop_back();
    } else {
        // A lone phoneme is copied, not moved, so the note keeps it too.
        tail.push_back(phonemes.front());
    }
    return true;
}

}  // namespace nwsinger2
