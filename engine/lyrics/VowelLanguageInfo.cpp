/*
 * Answers the language questions that need no more than the vowel lists, by passing them to the
 * VowelInfo member. A derived class has to fill that member first, since with empty lists KindOf
 * calls any phoneme a consonant.
 */
#include "engine/lyrics/VowelLanguageInfo.h"

namespace nwsinger2 {

void VowelLanguageInfo::GetMarkString(std::string& out, uint64_t) const {
    out.clear();
}

uint32_t VowelLanguageInfo::ExtractMarks(std::string&) const {
    return 0;
}

bool VowelLanguageInfo::SplitForStretch(std::vector<std::string>& phonemes, int64_t flags,
                                        std::vector<std::string>& tail, int64_t& tailFlags) const {
    // The tail carries the same flags as the syllable it was cut from, even when the split returns
    // false.
    tailFlags = flags;
    return vowels_.SplitForStretch(phonemes, tail);
}

void VowelLanguageInfo::AddPhoneme(const std::string& phoneme, uint32_t flags, IPhonemeAdder& adder) const {
    adder.Add(KindOf(phoneme), phoneme, flags);
}

const char* VowelLanguageInfo::KindOf(const std::string& phoneme) const {
    return vowels_.IsVowel(phoneme) ? kPhonemeKindVowel : kPhonemeKindConsonant;
}

}  // namespace nwsinger2
