/*
 * Turns the text of a language list into entries in the order written, keeping duplicates. Each
 * token is tried as a full language name, then as the romaji form, and last as a run of one-letter
 * codes, and a final check rejects contradictory Japanese entries.
 */
#include "engine/lyrics/LanguageList.h"

#include "engine/core/Languages.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kRomajiJapanese = "ja_JPr";

int32_t LanguageOfLetter(char letter) {
    switch (letter) {
        case 'j': return kLanguageJapanese;
        case 'e': return kLanguageUsEnglish;
        case 'c': return kLanguageMandarin;
        case 't': return kLanguageTaiwaneseMandarin;
        case 'k': return kLanguageKorean;
        case 'f': return kLanguageFrench;
        default: return kLanguageNone;
    }
}

}  // namespace

bool ParseLanguageList(const std::string& text, std::vector<LanguageListEntry>& out) {
    out.clear();
    std::vector<std::string> tokens;
    StringTokenizer tokenizer(text, ",", true, &tokens);
    for (std::string& token : tokens) {
        TrimString(token);
        if (token.empty()) continue;
        const int32_t language = GetLanguageId(token);
        if (language != kLanguageNone) {
            out.push_back({language, 0});
        } else if (token == kRomajiJapanese) {
            out.push_back({kLanguageJapanese, 1});
        } else {
            // "jek" gives Japanese, US English and Korean, all with romaji 0. One unknown letter
            // rejects the whole list, though out may already hold entries.
            for (char letter : token) {
                const int32_t lettered = LanguageOfLetter(letter);
                if (lettered == kLanguageNone) return false;
                out.push_back({lettered, 0});
            }
        }
    }
    // One score cannot be read both ways.
    const LanguageListEntry* japanese = nullptr;
    // Comparing each Japanese entry with the one before it is enough, since equal neighbours make
    // them all equal.
    for (const LanguageListEntry& entry : out) {
        if (entry.language != kLanguageJapanese) continue;
        if (japanese != nullptr && japanese->romaji != entry.romaji) return false;
        japanese = &entry;
    }
    return true;
}

}  // namespace nwsinger2
