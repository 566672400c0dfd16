/*
 * Looks up the texts of a language in one table whose row number is the language code, so rows
 * must stay in code order.
 */
#include "engine/score/LanguageNames.h"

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

// A code past the end, such as 8, falls back to row 0, so the reference returned is valid for any
// code.
const LanguageTexts& TextsOf(uint32_t code) {
    return code < sizeof kTexts / sizeof kTexts[0] ? kTexts[code] : kTexts[0];
}

}  // namespace

const char* GetLanguageName(uint32_t code) {
    return TextsOf(code).name;
}

const char* GetLanguageTag(uint32_t code) {
    return TextsOf(code).tag;
}

const char* GetLanguageAbbreviation(uint32_t code) {
    return TextsOf(code).abbreviation;
}

}  // namespace nwsinger2
