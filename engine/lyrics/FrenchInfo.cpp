/*
 * Loads the French vowels and weighs lyrics by whole UTF-8 characters, so an accented letter
 * counts once however many bytes it takes.
 */
#include "engine/lyrics/FrenchInfo.h"

#include <algorithm>

#include "engine/core/Languages.h"

namespace nwsinger2 {

namespace {

constexpr double kFrenchVowelWeight = 2.0;
constexpr double kFrenchOtherWeight = 1.0;

}  // namespace

bool FrenchInfo::Initialize(const Configuration& configuration) {
    vowels_.Clear();
    return vowels_.Initialize(configuration);
}

int32_t FrenchInfo::GetLanguage() const {
    return kLanguageFrench;
}

double FrenchInfo::GetTextWeight(const std::string& text) const {
    double weight = 0.0;
    for (size_t i = 0; i < text.size();) {
        // Capped at the bytes left, so a character cut off at the end of text is not read past it.
        const size_t length =
            std::min<size_t>(charRange_.GetCharLength(static_cast<uint8_t>(text[i])), text.size() - i);
        weight += vowels_.IsVowelChar(text.data() + i, length) ? kFrenchVowelWeight : kFrenchOtherWeight;
        i += length;
    }
    return weight;
}

}  // namespace nwsinger2
