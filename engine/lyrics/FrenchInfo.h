#pragma once

#include "engine/core/Configuration.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/lyrics/ILanguageInfo.h"
#include "engine/lyrics/VowelInfo.h"

namespace nwsinger2 {

// French lyrics: no marks; characters that are vowel letters weigh 2.
class FrenchInfo : public ILanguageInfo {
public:
    bool Initialize(const Configuration& configuration);

    int32_t GetLanguage() const override;
    void GetMarkString(std::string& out, uint64_t markBits) const override;
    uint32_t ExtractMarks(std::string& text) const override;
    bool SplitForStretch(std::vector<std::string>& phonemes, int64_t flags, std::vector<std::string>& tail,
                         int64_t& tailFlags) const override;
    double GetTextWeight(const std::string& text) const override;
    void AddPhoneme(const std::string& phoneme, uint32_t flags, IPhonemeAdder& adder) const override;

private:
    Utf8CharRange charRange_;
    VowelInfo vowels_;
};

}  // namespace nwsinger2
