/*
 * Keeps replacement rules in a map and applies them in one pass from left to right. Load splits
 * the rule text and hands each pair to AddRule, which also tracks the longest key. Convert uses
 * that length to bound its search and does not scan its own output again, so a replacement can't
 * trigger another rule.
 */
#include "engine/text/StringConverter.h"

#include <algorithm>
#include <vector>

#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kRuleSeparator = ";";
constexpr const char* kPartSeparator = ":";
constexpr size_t kPartCount = 2;

}  // namespace

bool StringConverter::Load(const std::string& rules) {
    std::vector<std::string> items;
    StringTokenizer split(rules, kRuleSeparator, false, &items);
    for (const std::string& item : items) {
        std::vector<std::string> parts;
        StringTokenizer pieces(item, kPartSeparator, false, &parts);
        if (parts.size() != kPartCount) return false;
        TrimString(parts[0]);
        TrimString(parts[1]);
        if (!AddRule(parts[0], parts[1])) return false;
    }
    return true;
}

bool StringConverter::AddRule(const std::string& key, const std::string& replacement) {
    // Must not fall below the longest stored key, or Convert would never try that key.
    maxKeyLength_ = std::max<uint64_t>(maxKeyLength_, key.size());
    return rules_.emplace(key, replacement).second;
}

void StringConverter::Clear() {
    rules_.clear();
    maxKeyLength_ = 0;
}

std::string StringConverter::Convert(const std::string& text) const {
    std::string out;
    size_t position = 0;
    while (position < text.size()) {
        // Without a zero byte ahead, find gives npos and min turns it into the text size. On a
        // zero byte rest is 0, so the byte is copied.
        const uint64_t rest = std::min(text.find('\0', position), text.size()) - position;
        bool matched = false;
        // With the keys "a" and "ab", the text "abc" tries "ab" first and goes on at "c".
        for (uint64_t length = std::min(maxKeyLength_, rest); length > 0; --length) {
            const auto found = rules_.find(text.substr(position, length));
            if (found == rules_.end()) continue;
            out += found->second;
            position += length;
            matched = true;
            break;
        }
        if (!matched) out += text[position++];
    }
    return out;
}

}  // namespace nwsinger2
