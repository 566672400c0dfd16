#pragma once

#include <cstdint>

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

}  // namespace nwsinger2
