/*
 * Reads the rules for splitting held vowels from text and looks them up by vowel. Parse cuts the
 * text into rules, each rule into vowel and result, and the result into head and tail, then stores
 * them through AddRule.
 */
#include "engine/lyrics/StretchRule.h"

#include <vector>

#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr size_t kPartCount = 2;

std::vector<std::string> SplitMerged(const std::string& text, const char* separators) {
    std::vector<std::string> pieces;
    StringTokenizer split(text, separators, true, &pieces);
    return pieces;
}

}  // namespace

bool StretchRule::Parse(const std::string& text) {
    for (const std::string& rule : SplitMerged(text, "; ")) {
        if (rule.empty()) continue;
        const std::vector<std::string> parts = SplitMerged(rule, ": ");
        if (parts.size() != kPartCount) return false;
        const std::vector<std::string> split = SplitMerged(parts[1], ", ");
        if (split.size() != kPartCount || !AddRule(parts[0], split[0], split[1])) return false;
    }
    return true;
}

bool StretchRule::AddRule(const std::string& vowel, const std::string& head, const std::string& tail) {
    // emplace leaves an existing entry alone and reports false, which is how Parse notices a
    // repeated vowel.
    return rules_.emplace(vowel, Result(head, tail)).second;
}

const StretchRule::Result& StretchRule::Find(const std::string& vowel) const {
    const auto found = rules_.find(vowel);
    // Both results are references into this object; one to a stored rule ends with Clear.
    return found == rules_.end() ? default_ : found->second;
}

}  // namespace nwsinger2
