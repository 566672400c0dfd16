#pragma once

#include <string>

#include "engine/lyrics/ILanguageInfo.h"
#include "engine/lyrics/ILyricConverter.h"
#include "engine/lyrics/ScoreSentence.h"
#include "engine/text/IStructuredTextAnalyzer.h"

namespace nwsinger2 {

// Lyrics analysed as running text (English, French, English words in
// Japanese): the notes of a phrase are grouped into words by their
// syllabic marks, the words are analysed as one sentence, and each word's
// syllables are shared out over its notes. A phrase is converted whole or
// not at all.
class LyricAnalyzer : public ILyricConverter {
public:
    // Neither is owned.
    LyricAnalyzer(IStructuredTextAnalyzer& textAnalyzer, const ILanguageInfo& languageInfo)
        : textAnalyzer_(textAnalyzer), languageInfo_(languageInfo) {}

    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) override;
    void GetSilencePhoneme(std::string& out) const override;
    bool IsSupportedLanguage(int32_t language) const override;
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const override;

    // Groups the notes into words; false when a word without text has no
    // word before it to join.
    bool BuildSentence(ConvertableIterator first, ConvertableIterator last, ScoreSentence& sentence) const;

private:
    bool FinishWord(ScoreWord& word, ScoreSentence& sentence) const;

    IStructuredTextAnalyzer& textAnalyzer_;
    const ILanguageInfo& languageInfo_;
};

}  // namespace nwsinger2
