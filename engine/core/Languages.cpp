/*
 * Translates between numeric language codes and texts with two tables. The getters index kTexts by
 * code through TextsOf, and GetLanguageId searches kSpellings the other way. The tables must agree
 * on the numbering: a spelling's id is the index of its row in kTexts.
 */
#include "engine/core/Languages.h"

namespace nwsinger2 {

namespace {

struct LanguageTexts {
    const char* name;
    const char* tag;
    const char* abbreviation;
};

// Indexed by language code.
const LanguageTexts kTexts[] = {
    {"", "", ""},
    {"ja_JP", "ja-JP", "JPN"},
    {"en_US", "en-US", "ENG"},
    {"zh_CN", "zh-CN", "CHI"},
    {"zh_TW", "zh-TW", "CHI"},
    {"ko_KR", "ko-KR", "KOR"},
    {"fr_FR", "fr-FR", "FRA"},
    {"en_AU", "", ""},
};

// Codes of 8 and above fall back to row 0, whose texts are empty, so the getters never return
// null. A negative id converted to uint32_t becomes large and ends there too.
const LanguageTexts& TextsOf(uint32_t code) {
    return code < sizeof kTexts / sizeof kTexts[0] ? kTexts[code] : kTexts[0];
}

struct LanguageSpelling {
    const char* name;
    int32_t id;
};

// Mandarin, Taiwanese Mandarin and Australian English have no two-letter form.
// clang-format off
const LanguageSpelling kSpellings[] = {
    {"ja-JP", 1}, {"ja-jp", 1}, {"ja_JP", 1}, {"ja_jp", 1}, {"ja", 1},
    {"en-US", 2}, {"en-us", 2}, {"en_US", 2}, {"en_us", 2}, {"en", 2},
    {"zh-CN", 3}, {"zh-cn", 3}, {"zh_CN", 3}, {"zh_cn", 3},
    {"zh-TW", 4}, {"zh-tw", 4}, {"zh_TW", 4}, {"zh_tw", 4},
    {"ko-KR", 5}, {"ko-kr", 5}, {"ko_KR", 5}, {"ko_kr", 5}, {"ko", 5},
    {"fr-FR", 6}, {"fr-fr", 6}, {"fr_FR", 6}, {"fr_fr", 6}, {"fr", 6},
    {"en-AU", 7}, {"en-au", 7}, {"en_AU", 7}, {"en_au", 7},
};
// clang-format on

}  // namespace

const char* GetLanguageName(uint32_t code) {
    return TextsOf(code).name;
}

const char* GetLanguageTag(uint32_t code) {
    return TextsOf(code).tag;
}

// Not reversible: codes 3 and 4 share "CHI".
const char* GetLanguageAbbreviation(uint32_t code) {
    return TextsOf(code).abbreviation;
}

// Undoes GetLanguageName: code 4 gives "zh_TW", which is found here as 4 again, and the empty name
// of code 0 matches no row and gives 0.
int32_t GetLanguageId(const std::string& name) {
    for (const LanguageSpelling& spelling : kSpellings) {
        if (name == spelling.name) return spelling.id;
    }
    return 0;
}

}  // namespace nwsinger2
