#pragma once

#include "engine/lyrics/ILanguageInfo.h"
#include "engine/lyrics/VowelInfo.h"

namespace nwsinger2 {

// What the language infos share: no marks, syllables split for stretching
// by the vowel lists and stretch rules, and phonemes handed on as vowel
// ("v") or consonant ("c").
class VowelLanguageInfo : public ILanguageInfo {
public:
    void GetMarkString(std::string& out, uint64_t markBits) const override;
    uint32_t ExtractMarks(std::string& text) const override;
    bool SplitForStretch(std::vector<std::string>& phonemes, int64_t flags, std::vector<std::string>& tail,
                         int64_t& tailFlags) const override;
    void AddPhoneme(const std::string& phoneme, uint32_t flags, IPhonemeAdder& adder) const override;

    bool IsVowel(const std::string& phoneme) const { return vowels_.IsVowel(phoneme); }

protected:
    const char* KindOf(const std::string& phoneme) const;

    VowelInfo vowels_;
};

}  // namespace nwsinger2
