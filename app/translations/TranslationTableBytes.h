#pragma once

#include <cstddef>

namespace cantelo {

namespace Translations {

// One compiled-in table: the display-language code that selects it and its UTF-8
// text in JUCE's LocalisedStrings format.
struct TranslationTableBytes {
    const char* code;
    const unsigned char* bytes;
    size_t size;
};

// The eight tables chosen by exact code, in the order they are compared, then
// English (empty code), which every other code gets.
constexpr size_t kTranslationTableCount = 9;
extern const TranslationTableBytes kTranslationTables[kTranslationTableCount];

}  // namespace Translations

}  // namespace cantelo
