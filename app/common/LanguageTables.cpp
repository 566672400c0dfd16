/*
 * Defines the language, lyric mark and phoneme tables as global constants, with one lookup by
 * voice language id. They are filled during static initialisation, so initialisers of globals in
 * other source files must not rely on them.
 */
#include "app/common/LanguageTables.h"

namespace cantelo {

// Only the Japanese row has a different locale for romaji mode. Being first, it is also the
// fallback of FindVoiceLanguage.
const std::vector<VoiceLanguage> VoiceLanguages{
    {0, 1, "ja_JP", "ja_JPr"}, {1, 2, "en_US", "en_US"}, {2, 3, "zh_CN", "zh_CN"}, {3, 4, "zh_TW", "zh_TW"},
    {4, 5, "ko_KR", "ko_KR"},  {5, 6, "fr_FR", "fr_FR"}, {6, 7, "en_AU", "en_AU"},
};

// Returns a reference into the table, not a copy; front() requires that the table is never empty.
const VoiceLanguage& FindVoiceLanguage(int voiceLanguageId) {
    for (const auto& row : VoiceLanguages) {
        if (row.voiceLanguageId == voiceLanguageId) return row;
    }
    return VoiceLanguages.front();
}

// Positions here are not voice language ids: index 3 is Korean, whereas id 3 is zh_TW.
const juce::StringArray DisplayLanguageCodes{"ja_JP", "en_US", "zh_CN", "ko_KR", "zh_TW",
                                             "fr_FR", "es_ES", "pt_PT", "id_ID"};

// "Fran" and "ais" are separate literals because a hex escape takes in all hex digits after it,
// and the "a" would join \xa7.
const juce::StringArray DisplayLanguageNames{
    juce::String::fromUTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"),  // Japanese
    "English",
    juce::String::fromUTF8("\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87"),  // Simplified Chinese
    juce::String::fromUTF8("\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4"),              // Korean
    juce::String::fromUTF8("\xe7\xb9\x81\xe9\xab\x94\xe4\xb8\xad\xe6\x96\x87"),  // Traditional Chinese
    juce::String::fromUTF8("Fran\xc3\xa7"
                           "ais"),
    juce::String::fromUTF8("Espa\xc3\xb1ol"),
    juce::String::fromUTF8("Portugu\xc3\xaas"),
    "Bahasa Indonesia",
};

const juce::StringArray HalfWidthLyricMarks{"@", "$", "%", "#", "$", "^"};

const juce::StringArray EnglishPhonemes{"aa", "ae", "ax", "axr", "ah", "ao", "aw", "ay", "b",  "ch", "d",  "dh",
                                        "eh", "ey", "f",  "g",   "hh", "ih", "iy", "jh", "k",  "l",  "m",  "mm",
                                        "n",  "nn", "ng", "ow",  "oy", "p",  "r",  "s",  "sh", "t",  "th", "uh",
                                        "uw", "v",  "w",  "y",   "z",  "zh", "tt", "dd", "cl"};

}  // namespace cantelo
