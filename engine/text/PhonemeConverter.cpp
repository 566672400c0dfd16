/*
 * Parses a rule text into a table keyed by phoneme pair and looks pairs up in it. Load first
 * empties the table, then cuts the text into rules, each rule into key and value, and each of
 * those into two names through SplitPair. ReadNull turns the null name into an empty string before
 * the rule is checked and stored.
 */
#include "engine/text/PhonemeConverter.h"

#include <vector>

#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kNullName = "<null>";

// Exactly two pieces at the delimiter, each trimmed.
bool SplitPair(const std::string& text, const char* delimiter, std::string& first, std::string& second) {
    std::vector<std::string> parts;
    StringTokenizer tokens(text, delimiter, false, &parts);
    if (parts.size() != 2) return false;
    first = parts[0];
    second = parts[1];
    TrimString(first);
    TrimString(second);
    return true;
}

void ReadNull(std::string& name) {
    std::string lowered = name;
    ToLower(lowered);
    if (lowered == kNullName) name.clear();
}

}  // namespace

bool PhonemeConverter::Load(const std::string& rules) {
    Clear();
    std::vector<std::string> entries;
    StringTokenizer tokens(rules, ";", false, &entries);
    for (const std::string& entry : entries) {
        std::vector<std::string> sides;
        StringTokenizer sideTokens(entry, ":", false, &sides);
        if (sides.size() != 2) return false;
        PhonemePair key;
        PhonemePair value;
        if (!SplitPair(sides[0], ",", key.first, key.second) || !SplitPair(sides[1], ",", value.first, value.second)) {
            return false;
        }
        for (std::string* name : {&key.first, &key.second, &value.first, &value.second}) ReadNull(*name);
        // Tested after ReadNull, so a key with "<null>" fails like a blank one, while
        // "a,b:<null>,c" is accepted and maps (a, b) to an empty name and c.
        if (key.first.empty() || key.second.empty()) return false;
        if (!table_.emplace(key, value).second) return false;
    }
    return true;
}

// The result points into the table, so it must not be used after Load, Clear or the converter's
// end.
const PhonemeConverter::PhonemePair* PhonemeConverter::Find(const PhonemePair& key) const {
    const auto found = table_.find(key);
    return found == table_.end() ? nullptr : &found->second;
}

}  // namespace nwsinger2
