/*
 * Matches the words a text analyser returns with the words of the score, which may be cut
 * differently. Convert pairs each analysed word that is not a mark with a score word, gathers the
 * syllables per score word and stores them there. Nothing reaches the label notes until
 * ApplyLanguageInfo is called, so it has to follow a successful Convert.
 */
#include "engine/lyrics/ScoreSentence.h"

#include <stdexcept>
#include <utility>

namespace nwsinger2 {

namespace {

constexpr char kWordSeparator = ' ';
constexpr char kBreathMark = '/';

}  // namespace

ScoreWord& ScoreSentence::Word(uint64_t index) {
    if (index >= words_.size()) throw std::out_of_range("ScoreSentence::Word() idx is out of range.");
    return *words_[index];
}

std::string ScoreSentence::GetText() const {
    std::string text;
    for (size_t i = 0; i < words_.size(); ++i) {
        if (!words_[i]->GetText().empty()) {
            if (i > 0) text += kWordSeparator;
            text += words_[i]->GetText();
        }
        // Tested outside the text check, so a word without text still leaves its breath mark.
        if (words_[i]->HasBreath()) text += kBreathMark;
    }
    return text;
}

// The analyser may join, split or respell words, so each analysed word is
// looked for from where the previous one was found; one that is not found
// goes with the current score word. Analysed words past the last score word
// have nowhere to go and are dropped.
bool ScoreSentence::Convert(const ILanguageInfo& info, const StructuredText& text) {
    const StructuredText::DataManager& analysed = text.GetDataManager();
    size_t current = 0;
    size_t position = 0;
    std::vector<std::pair<size_t, const StructuredText::Word*>> pairs;
    for (uint64_t i = 0; i < analysed.GetWordCount(); ++i) {
        const StructuredText::Word* word = analysed.GetWord(i);
        if (word->IsMark()) continue;
        // The current score word is used up, so the search moves on. With score words "don't" and
        // "go", the analysed "do" and "n't" end at positions 2 and 5; 5 is the full length, so
        // "go" starts at the second word.
        if (current < words_.size() && words_[current]->GetText().size() == position) {
            ++current;
            position = 0;
        }
        for (size_t candidate = current; candidate < words_.size(); ++candidate) {
            const std::string& scoreText = words_[candidate]->GetText();
            const size_t from = candidate == current ? position : 0;
            if (scoreText.size() <= from) continue;
            const size_t found = scoreText.find(word->GetText(), from);
            if (found == std::string::npos) continue;
            current = candidate;
            position = found + word->GetText().size();
            break;
        }
        // When the search found nothing, current and position are unchanged, and the next analysed
        // word is looked for from the same place.
        pairs.emplace_back(current, word);
    }
    std::vector<ScoreSyllable> syllables;
    for (size_t p = 0; p < pairs.size(); ++p) {
        for (const StructuredText::Syllable& analysedSyllable : pairs[p].second->GetSyllables()) {
            syllables.emplace_back();
            syllables.back().Set(analysedSyllable);
        }
        // Since current does not go back, pairs of one score word are adjacent. Their syllables
        // are collected and applied in one call because ApplySyllables shares out the whole word
        // at once.
        const bool lastOfWord = p + 1 == pairs.size() || pairs[p + 1].first != pairs[p].first;
        if (!lastOfWord) continue;
        if (pairs[p].first < words_.size() && !Word(pairs[p].first).ApplySyllables(info, syllables)) return false;
        syllables.clear();
    }
    return true;
}

void ScoreSentence::ApplyLanguageInfo(const ILanguageInfo& info) const {
    for (const auto& word : words_) word->AddSyllablesToNotes(info);
}

}  // namespace nwsinger2
