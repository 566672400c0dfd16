/*
 * Splits a toned vowel into the part for its first note and the part carried on, using a table
 * read from a rule string. Load fills the table, GetHead and GetTail look a key up, and SplitHead
 * and SplitTail join phoneme and tone into a key and cut the answer apart again.
 */
#include "engine/lyrics/DiphthongConverter.h"

#include <stdexcept>
#include <vector>

#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr size_t kPartCount = 2;

std::vector<std::string> Split(const std::string& text, const char* separator) {
    std::vector<std::string> pieces;
    StringTokenizer split(text, separator, false, &pieces);
    return pieces;
}

// The tone is the last byte: "a4" gives "a" and "4". A text of one byte leaves phoneme empty.
void Cut(const std::string& text, std::string& phoneme, std::string& tone) {
    if (text.empty()) throw std::out_of_range("DiphthongConverter: empty head or tail.");
    phoneme = text.substr(0, text.size() - 1);
    tone = text.substr(text.size() - 1);
}

}  // namespace

void DiphthongConverter::Load(const std::string& rules) {
    for (const std::string& rule : Split(rules, ";")) {
        // "ai4:a4,i4" is stored as key "ai4" with head "a4" and tail "i4"; blanks around the three
        // parts are trimmed.
        std::vector<std::string> parts = Split(rule, ":");
        if (parts.size() != kPartCount) continue;
        std::vector<std::string> cut = Split(parts[1], ",");
        if (cut.size() != kPartCount) continue;
        TrimString(parts[0]);
        TrimString(cut[0]);
        TrimString(cut[1]);
        AddEntry(parts[0], cut[0], cut[1]);
    }
}

bool DiphthongConverter::AddEntry(const std::string& key, const std::string& head, const std::string& tail) {
    return entries_.emplace(key, std::make_pair(head, tail)).second;
}

const std::string& DiphthongConverter::GetHead(const std::string& key) const {
    const auto found = entries_.find(key);
    // For an unknown key the result refers to the argument itself, so the key must live as long as
    // the result is used.
    return found == entries_.end() ? key : found->second.first;
}

const std::string& DiphthongConverter::GetTail(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? key : found->second.second;
}

void DiphthongConverter::SplitHead(std::string& phoneme, std::string& tone) const {
    // A separate string is needed because GetHead may return the key itself, and Cut reads it
    // while overwriting phoneme and tone.
    const std::string key = phoneme + tone;
    Cut(GetHead(key), phoneme, tone);
}

void DiphthongConverter::SplitTail(std::string& phoneme, std::string& tone) const {
    const std::string key = phoneme + tone;
    Cut(GetTail(key), phoneme, tone);
}

}  // namespace nwsinger2
