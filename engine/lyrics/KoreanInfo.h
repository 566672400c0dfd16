#pragma once

#include "engine/core/Configuration.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/lyrics/KoreanPhonemeTable.h"
#include "engine/lyrics/KoreanPronunciationRules.h"
#include "engine/lyrics/VowelLanguageInfo.h"

namespace nwsinger2 {

// Korean lyrics: the vowels, the jamo phoneme table and the pronunciation
// rules of the language configuration. A note's text weighs its number of
// characters.
class KoreanInfo : public VowelLanguageInfo {
public:
    KoreanInfo() = default;
    KoreanInfo(const KoreanInfo&) = delete;
    KoreanInfo& operator=(const KoreanInfo&) = delete;

    // Vowels, then the phoneme table, then the rules; false when the stretch
    // rules or a rule map do not parse.
    bool Initialize(const Configuration& configuration);
    // Null until Initialize has loaded the table.
    const KoreanPhonemeTable* GetPhonemeTable() const { return loadedTable_; }
    const KoreanPronunciationRules& GetRules() const { return rules_; }

    int32_t GetLanguage() const override;
    double GetTextWeight(const std::string& text) const override;

private:
    KoreanPhonemeTable table_;
    KoreanPronunciationRules rules_;
    const KoreanPhonemeTable* loadedTable_ = nullptr;
    Utf8CharRange charRange_;
};

}  // namespace nwsinger2
