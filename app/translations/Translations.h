#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

namespace Translations {

// The text of the table for a display-language code: "ja_JP", "zh_CN", "ko_KR",
// "zh_TW", "fr_FR", "es_ES", "pt_PT" and "id_ID" select their own table (compared
// exactly, case included); every other code, "fr" and "en_US" among them,
// selects English. The texts are decoded once per process and kept.
const juce::String& GetTranslationTableText(const juce::String& languageCode);

// Installs the table for the code as JUCE's current mappings, which TRANS reads.
// Texts already on screen change when their components re-read them.
void InstallTranslations(const juce::String& languageCode);

}  // namespace Translations

}  // namespace cantelo
