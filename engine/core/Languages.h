#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

// Language codes carried by notes, syllables and converters; 0 means that no
// language is given.
enum LanguageCode : int32_t {
    kLanguageNone = 0,
    kLanguageJapanese = 1,
    kLanguageUsEnglish = 2,
    kLanguageMandarin = 3,
    kLanguageTaiwaneseMandarin = 4,
    kLanguageKorean = 5,
    kLanguageFrench = 6,
    kLanguageAustralianEnglish = 7,
};

// Each function below gives the empty string for a code it has no text for.

// "ja_JP" ... "en_AU": configuration and voice data.
const char* GetLanguageName(uint32_t code);
// "ja-JP" ... "fr-FR": MusicXML; none for Australian English.
const char* GetLanguageTag(uint32_t code);
// "JPN", "ENG", "CHI", "KOR", "FRA": syllable labels; none for Australian English.
const char* GetLanguageAbbreviation(uint32_t code);

// Language code of a language name such as "ja_JP", "en-us" or "fr"; exact,
// case-sensitive comparison; 0 for anything unknown.
int32_t GetLanguageId(const std::string& name);

}  // namespace nwsinger2
