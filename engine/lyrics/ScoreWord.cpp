/*
 * Holds the notes of one word and decides which syllables each of them sings. Convert must run
 * first, as it reads the note texts that the weights rest on and the bracketed pronunciations that
 * take precedence. ApplySyllables then fills the notes that have no syllables of their own, and
 * AddSyllablesToNotes passes the result to the label notes.
 */
#include "engine/lyrics/ScoreWord.h"

#include "engine/core/StringHelpers.h"
#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

bool ScoreWord::ScoreNote::Convert(const ILanguageInfo& info, const IStructuredTextAnalyzer& analyzer) {
    syllables.clear();
    text = analyzer.NormalizeText(labelNote->GetLyric());
    flags = ParseScoreFlagSymbols(text, nullptr);
    TrimString(text);
    for (const std::vector<std::string>& list : labelNote->GetPronunciations()) {
        ScoreSyllable syllable;
        uint32_t bits = 0;
        // Each phoneme is taken as a copy, so taking out marks and blanks leaves the label note's
        // own list untouched.
        for (std::string phoneme : list) {
            bits |= info.ExtractMarks(phoneme);
            TrimString(phoneme);
            if (!phoneme.empty()) syllable.phonemes.push_back(phoneme);
        }
        syllable.flags = bits;
        // Added even when no phoneme is left, so the note still counts as having its own syllables
        // and gets no analysed ones.
        syllables.push_back(syllable);
    }
    return true;
}

bool ScoreWord::Convert(const ILanguageInfo& info, const IStructuredTextAnalyzer& analyzer) {
    text_.clear();
    for (ScoreNote& note : notes_) {
        if (!note.Convert(info, analyzer)) return false;
        text_ += note.text;
    }
    TrimString(text_);
    if (!notes_.empty() && notes_.back().labelNote->HasBreath()) breath_ = true;
    return true;
}

void ScoreWord::Append(const ScoreWord& other) {
    // Only the notes are taken over; the text and the breath mark follow from the next Convert.
    notes_.insert(notes_.end(), other.notes_.begin(), other.notes_.end());
}

bool ScoreWord::ApplySyllables(const ILanguageInfo& info, const std::vector<ScoreSyllable>& syllables) {
    if (notes_.size() == 1) {
        if (notes_[0].syllables.empty()) notes_[0].syllables = syllables;
    } else if (notes_.size() > 1) {
        std::vector<uint64_t> counts;
        DistributeSyllables(info, syllables.size(), counts);
        std::vector<ScoreSyllable> shared;
        size_t next = 0;
        for (uint64_t& count : counts) {
            if (count > 0) {
                for (uint64_t i = 0; i < count; ++i) shared.push_back(syllables[next++]);
                continue;
            }
            if (shared.empty()) return false;
            ScoreSyllable tail;
            // A note without a share gets the tail of the syllable before it. Two syllables with
            // counts 1, 1, 0 become three entries, the third split off the second.
            info.SplitForStretch(shared.back().phonemes, shared.back().flags, tail.phonemes, tail.flags);
            shared.push_back(tail);
            // Counted as one from here on, so that the counts add up to the size of shared and the
            // slices below stay in range.
            count = 1;
        }
        size_t position = 0;
        for (size_t j = 0; j < notes_.size(); ++j) {
            if (notes_[j].syllables.empty()) {
                notes_[j].syllables.insert(notes_[j].syllables.end(), shared.begin() + position,
                                           shared.begin() + position + counts[j]);
            }
            // Moves on even past a note with its own syllables: that note's share is dropped and
            // does not slide to the next note.
            position += counts[j];
        }
    }
    if (!notes_.empty() && !notes_.front().syllables.empty())
        notes_.front().syllables.front().flags |= ScoreSyllable::kFirstOfWord;
    if (!notes_.empty() && !notes_.back().syllables.empty())
        notes_.back().syllables.back().flags |= ScoreSyllable::kLastOfWord;
    return true;
}

// Each note's share follows the weight of its text: the first note takes
// the first syllable, notes without a syllable are served next, heaviest
// first, and what remains goes to the heaviest notes.
void ScoreWord::DistributeSyllables(const ILanguageInfo& info, uint64_t count, std::vector<uint64_t>& counts) const {
    const size_t k = notes_.size();
    counts.assign(k, 0);
    if (count == 0 || k == 0) return;
    std::vector<double> weights(k);
    double sum = 0.0;
    for (size_t j = 0; j < k; ++j) {
        weights[j] = info.GetTextWeight(notes_[j].text);
        sum += weights[j];
    }
    // Scales the weights to add up to count, so each is the note's ideal share. Without any weight
    // they stay as they are, which avoids a division by zero.
    if (sum != 0.0) {
        for (double& weight : weights) weight = static_cast<double>(count) / sum * weight;
    }
    // The first note is served whatever its weight, since a word cannot begin with a stretched
    // syllable.
    counts[0] = 1;
    weights[0] -= 1.0;
    uint64_t left = count - 1;
    while (left > 0) {
        size_t chosen = k;
        for (size_t j = 1; j < k; ++j) {
            // Each syllable given lowers a weight by 1. For 3 syllables on two notes weighing 1
            // and 2, the second note gets one here and the last one below, so the counts are 1 and
            // 2.
            if (counts[j] == 0 && weights[j] > 0.0 && (chosen == k || weights[j] > weights[chosen])) chosen = j;
        }
        if (chosen == k) break;
        ++counts[chosen];
        weights[chosen] -= 1.0;
        --left;
    }
    for (; left > 0; --left) {
        size_t chosen = 0;
        for (size_t j = 1; j < k; ++j) {
            // On equal weights the note with fewer syllables wins, then the earlier one.
            if (weights[j] > weights[chosen] || (weights[j] == weights[chosen] && counts[j] < counts[chosen])) {
                chosen = j;
            }
        }
        ++counts[chosen];
        weights[chosen] -= 1.0;
    }
}

void ScoreWord::AddSyllablesToNotes(const ILanguageInfo& info) const {
    for (const ScoreNote& note : notes_) {
        for (const ScoreSyllable& syllable : note.syllables) syllable.AddToNote(info, *note.labelNote, note.flags);
    }
}

void ScoreWord::Clear() {
    text_.clear();
    notes_.clear();
    breath_ = false;
}

}  // namespace nwsinger2
