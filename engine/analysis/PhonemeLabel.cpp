/*
 * Writes the contexts of one phoneme into the label writer, under one category. Phoneme and flag
 * go to a slot that ContextAt picks; kind, place in the syllable and vowel distances are written
 * for the current phoneme only. Empty texts and zero distances leave their slot untouched.
 */
#include "engine/analysis/PhonemeLabel.h"

#include <algorithm>
#include <stdexcept>

#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

namespace {
constexpr uint64_t kMaxCount = 9;
constexpr uint64_t kKindContext = 1;
constexpr uint64_t kPhonemeContext = 4;
constexpr uint64_t kFlagContext = 9;
}  // namespace

void PhonemeLabel::SetKind(const std::string& text) {
    if (IsCurrent() && !text.empty()) writer_.Set(kCategory, kKindContext, text.c_str());
}

void PhonemeLabel::SetPhoneme(const std::string& text) {
    if (!text.empty()) writer_.Set(kCategory, ContextAt(kPhonemeContext), text.c_str());
}

// The format chosen for the label decides the text; one that is neither hexadecimal nor binary
// throws before anything is written.
void PhonemeLabel::SetFlag(uint32_t flags) {
    std::string text;
    if (flagFormat_ == kFlagFormatHex) {
        text = FormatTopByteHex(flags);
    } else if (flagFormat_ == kFlagFormatBinary) {
        text = FormatBinaryString(flags);
    } else {
        throw std::logic_error("PhonemeLabel::SetFlag() Invalid score flag type");
    }
    writer_.Set(kCategory, ContextAt(kFlagContext), text.c_str());
}

void PhonemeLabel::SetPositionInSyllable(uint64_t index, uint64_t count) {
    if (!IsCurrent()) return;
    // index counts from 0 and must be below count: index 0 of 3 gives 1 from the front and 3 from
    // the back.
    writer_.SetNumber(kCategory, 12, std::min(index + 1, kMaxCount));
    writer_.SetNumber(kCategory, 13, std::min(count - index, kMaxCount));
}

void PhonemeLabel::SetDistanceFromVowel(uint64_t distance) {
    if (IsCurrent() && distance != 0) writer_.SetNumber(kCategory, 14, std::min(distance, kMaxCount));
}

void PhonemeLabel::SetDistanceToVowel(uint64_t distance) {
    if (IsCurrent() && distance != 0) writer_.SetNumber(kCategory, 15, std::min(distance, kMaxCount));
}

}  // namespace nwsinger2
