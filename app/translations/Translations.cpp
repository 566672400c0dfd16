/*
 * Selects a compiled-in translation table by display-language code and hands its text to JUCE.
 * Both public functions go through one set of decoded texts, which shares its indices with the
 * byte tables.
 */
#include "Translations.h"

#include <array>

#include "TranslationTableBytes.h"

namespace cantelo {

namespace Translations {
namespace {

const std::array<juce::String, kTranslationTableCount>& DecodedTables() {
    // Initialised on first use, once even if threads race; returned references stay valid until
    // the process shuts down.
    static const std::array<juce::String, kTranslationTableCount> texts = [] {
        std::array<juce::String, kTranslationTableCount> decoded;
        for (size_t i = 0; i < kTranslationTableCount; ++i)
            decoded[i] = juce::String::createStringFromData(kTranslationTables[i].bytes,
                                                            static_cast<int>(kTranslationTables[i].size));
        return decoded;
    }();
    return texts;
}

}  // namespace

const juce::String& GetTranslationTableText(const juce::String& languageCode) {
    const auto& texts = DecodedTables();
    constexpr size_t english = kTranslationTableCount - 1;
    for (size_t i = 0; i < english; ++i)
        if (languageCode == kTranslationTables[i].code) return texts[i];
    return texts[english];
}

void InstallTranslations(const juce::String& languageCode) {
    constexpr bool ignoreCase = false;
    // JUCE takes ownership of the new mappings and deletes the ones they replace.
    juce::LocalisedStrings::setCurrentMappings(
        new juce::LocalisedStrings(GetTranslationTableText(languageCode), ignoreCase));
}

}  // namespace Translations

}  // namespace cantelo
