/*
 * Writes a syllable's counts, place, language and text as contexts 1 to 5 of the object's
 * category, holding every number to one digit.
 */
#include "engine/analysis/SyllableLabel.h"

#include <algorithm>

namespace nwsinger2 {

namespace {
constexpr uint64_t kMaxCount = 9;
}

void SyllableLabel::SetNumPhonemes(uint64_t count) {
    writer_.SetNumber(category_, 1, std::min(count, kMaxCount));
}

// index is zero-based and must not exceed count, as the subtraction is unsigned.
void SyllableLabel::SetPositionInNote(uint64_t index, uint64_t count) {
    writer_.SetNumber(category_, 2, std::min(index + 1, kMaxCount));
    writer_.SetNumber(category_, 3, std::min(count - index, kMaxCount));
}

void SyllableLabel::SetLanguage(const std::string& text) {
    writer_.Set(category_, 4, text.c_str());
}

void SyllableLabel::SetSyllableText(const std::string& text) {
    writer_.Set(category_, 5, text.c_str());
}

}  // namespace nwsinger2
