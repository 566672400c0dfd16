#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nwsinger2 {

// One language of an analyser's language list; romaji marks Japanese lyrics
// that may be written in Latin letters.
struct LanguageListEntry {
    int32_t language = 0;
    uint32_t romaji = 0;

    bool operator==(const LanguageListEntry& other) const {
        return language == other.language && romaji == other.romaji;
    }
};

// Reads a comma-separated list of language names ("ja_JP, ko_KR"), the
// romaji form "ja_JPr", or runs of one-letter codes ("jek"). False for an
// unknown name or letter, or for Japanese asked for both with and without
// romaji; out is then not to be used.
bool ParseLanguageList(const std::string& text, std::vector<LanguageListEntry>& out);

}  // namespace nwsinger2
