/*
 * Loads the Korean vowels, phoneme table and pronunciation rules in that order, and answers for
 * language and text weight.
 */
#include "engine/lyrics/KoreanInfo.h"

#include "engine/core/Languages.h"

namespace nwsinger2 {

bool KoreanInfo::Initialize(const Configuration& configuration) {
    vowels_.Clear();
    table_.Clear();
    rules_.Clear();
    loadedTable_ = nullptr;
    rules_.SetPhonemeTable(nullptr);
    // A failure here leaves both table pointers null.
    if (!vowels_.Initialize(configuration) || !table_.Load(configuration)) return false;
    loadedTable_ = &table_;
    rules_.SetPhonemeTable(&table_);
    return rules_.Load(configuration);
}

int32_t KoreanInfo::GetLanguage() const {
    return kLanguageKorean;
}

double KoreanInfo::GetTextWeight(const std::string& text) const {
    double characters = 0.0;
    // Steps by whole characters: "한국", six bytes, weighs 2.0.
    for (size_t i = 0; i < text.size(); i += charRange_.GetCharLength(static_cast<uint8_t>(text[i]))) characters += 1.0;
    return characters;
}

}  // namespace nwsinger2
