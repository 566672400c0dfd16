#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/core/Configuration.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/lyrics/DiphthongConverter.h"
#include "engine/lyrics/ILyricConverter.h"
#include "engine/lyrics/MandarinSyllableToPhoneme.h"
#include "engine/lyrics/PhonemeTable.h"
#include "engine/lyrics/SyllableDistribution.h"

namespace nwsinger2 {

// Pinyin on notes to syllables with tones: tone marks become digits, the
// text is cut at tone digits and apostrophes (a syllable may run on over
// the notes of a word), and each syllable's phonemes come from the table or
// the CRF fallback, spread over the notes that sing it.
class PinyinToPhonemeConverter : public ILyricConverter {
public:
    explicit PinyinToPhonemeConverter(int32_t language) : language_(language) {}
    PinyinToPhonemeConverter(const PinyinToPhonemeConverter&) = delete;
    PinyinToPhonemeConverter& operator=(const PinyinToPhonemeConverter&) = delete;
    ~PinyinToPhonemeConverter() override { Clear(); }

    // VOWELS, VOWEL_STRETCH_RULES and PINYIN_TONE_MARKS_1 to _4.
    void Configure(const Configuration& configuration);
    // False, and everything emptied, when the table or a model does not load.
    bool Load(IInputStream& phonemeTable, IInputStream& initialModel, IInputStream& finalModel);
    void Clear();
    // Tone-marked letters become plain letters with the tone digit placed
    // at the end of their syllable.
    std::string ConvertToneMarks(const std::string& text) const;

    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) override;
    void GetSilencePhoneme(std::string& out) const override;
    bool IsSupportedLanguage(int32_t language) const override { return language == language_; }
    // Writes the decimal digits of markBits (the tone of a syllable's vowel).
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const override;

private:
    bool FindPhonemes(const std::string& syllable, std::vector<std::string>& phonemes);
    bool StartsWithToneMark(const std::string& text, size_t position) const;

    int32_t language_;
    PhonemeTable phonemeTable_;
    VowelSet vowels_;
    DiphthongConverter diphthongs_;
    MandarinSyllableToPhoneme syllableModel_;
    std::map<std::string, std::pair<std::string, std::string>> toneMarks_;
};

}  // namespace nwsinger2
