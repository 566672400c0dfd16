#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/lyrics/ILanguageInfo.h"
#include "engine/lyrics/ScoreWord.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// The words of one lyric phrase, as the score spells them.
class ScoreSentence {
public:
    ScoreSentence() = default;
    ScoreSentence(const ScoreSentence&) = delete;
    ScoreSentence& operator=(const ScoreSentence&) = delete;
    virtual ~ScoreSentence() = default;

    void AddWord(const ScoreWord& word) { words_.push_back(std::make_unique<ScoreWord>(word)); }
    // A bad index throws std::out_of_range.
    ScoreWord& Word(uint64_t index);
    uint64_t GetWordCount() const { return words_.size(); }
    // The words separated by blanks, with "/" after each word a breath follows.
    std::string GetText() const;
    // Finds each analysed word in the score words, in order, and shares its
    // syllables out over the notes of the score word that holds it.
    bool Convert(const ILanguageInfo& info, const StructuredText& text);
    void ApplyLanguageInfo(const ILanguageInfo& info) const;
    void Clear() { words_.clear(); }

private:
    std::vector<std::unique_ptr<ScoreWord>> words_;
};

}  // namespace nwsinger2
