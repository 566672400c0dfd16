#pragma once

#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/lyrics/StretchRule.h"

namespace nwsinger2 {

// A language's vowel phonemes (VOWELS), vowel letters (VOWEL_CHARS) and
// stretch rules (VOWEL_STRETCH_RULES), from its configuration.
class VowelInfo {
public:
    VowelInfo() = default;
    virtual ~VowelInfo() = default;

    // False when the stretch rules do not parse.
    bool Initialize(const Configuration& configuration);
    void Clear();
    bool IsVowel(const std::string& phoneme) const;
    bool IsVowelChar(const char* bytes, size_t length) const;
    // The note keeps the syllable up to and including its vowel; tail is
    // that vowel and what follows, for the next note, with the vowel's
    // stretch rule applied to both. A syllable without a vowel gives tail
    // its last phoneme. An empty syllable gives tail "xx" and false.
    bool SplitForStretch(std::vector<std::string>& phonemes, std::vector<std::string>& tail) const;

private:
    std::vector<std::string> vowels_;
    std::vector<std::string> vowelChars_;
    StretchRule stretchRule_;
};

}  // namespace nwsinger2
