#pragma once

#include <cstdint>

namespace nwsinger2 {

// Language codes: 0 none, 1 Japanese, 2 US English, 3 Mandarin, 4 Taiwanese
// Mandarin, 5 Korean, 6 French, 7 Australian English. Each function gives the
// empty string for a code it has no text for.

// "ja_JP" ... "en_AU": configuration and voice data.
const char* GetLanguageName(uint32_t code);
// "ja-JP" ... "fr-FR": MusicXML; none for Australian English.
const char* GetLanguageTag(uint32_t code);
// "JPN", "ENG", "CHI", "KOR", "FRA": syllable labels; none for Australian English.
const char* GetLanguageAbbreviation(uint32_t code);

}  // namespace nwsinger2
