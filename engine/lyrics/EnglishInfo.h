#pragma once

#include "engine/core/Configuration.h"
#include "engine/lyrics/VowelLanguageInfo.h"
#include "engine/text/StringConverter.h"

namespace nwsinger2 {

// English lyrics (US or Australian), or English words sung in Japanese
// (language 1), where each English phoneme is mapped to Japanese ones.
// A lyric may carry the marks "*" (bit 0x1) and "~" (bit 0x2).
class EnglishInfo : public VowelLanguageInfo {
public:
    // 1, 2 or 7; anything else throws std::runtime_error.
    explicit EnglishInfo(int32_t language);

    // For language 1 also reads PHONEME_CONVERSION_RULES_TO_JAPANESE.
    bool Initialize(const Configuration& configuration);

    int32_t GetLanguage() const override { return language_; }
    void GetMarkString(std::string& out, uint64_t markBits) const override;
    uint32_t ExtractMarks(std::string& text) const override;
    // Bytes that are vowel letters count 2, other bytes 1.
    double GetTextWeight(const std::string& text) const override;
    void AddPhoneme(const std::string& phoneme, uint32_t flags, IPhonemeAdder& adder) const override;

private:
    int32_t language_;
    StringConverter toJapanese_;
};

}  // namespace nwsinger2
