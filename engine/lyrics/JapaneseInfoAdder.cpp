/*
 * Gathers the phonemes of one note into groups, each of which can become a syllable. Add decides
 * whether a piece starts a group or joins the last one, and open_ with reducedIndex_ carries a
 * pending vowel reduction from one piece to the next. Flush does not empty the groups, so it is
 * meant to run once, after all pieces are in.
 */
#include "engine/lyrics/JapaneseInfoAdder.h"

#include <algorithm>

#include "engine/core/Languages.h"

namespace nwsinger2 {

namespace {

constexpr const char* kMacronText = "1";
constexpr const char* kPlainText = "0";

}  // namespace

void InfoAdder::EraseReducedPhoneme(PhonemeSequence& group) const {
    // The group may have been changed through GetLastGroup since the index was stored, hence the
    // bounds test.
    if (reducedIndex_ != kNoReducedPhoneme && static_cast<uint64_t>(reducedIndex_) < group.size()) {
        group.erase(group.begin() + reducedIndex_);
    }
}

void InfoAdder::Add(const PhonemeSequence& piece, bool reduced) {
    const bool hasVowel =
        std::any_of(piece.begin(), piece.end(), [&](const std::string& phoneme) { return judge_.IsVowel(phoneme); });
    const bool closurePiece = piece.size() == 1 && piece.front() == closure_;
    if (hasVowel) {
        if (open_) {
            // A reduced [s,u] followed by [k,a] becomes the single group [s,k,a].
            EraseReducedPhoneme(groups_.back());
            groups_.back().insert(groups_.back().end(), piece.begin(), piece.end());
            CloseOpenGroup();
        } else {
            groups_.push_back(piece);
        }
    } else if (groups_.empty()) {
        groups_.push_back(piece);
        open_ = true;
    } else if (!(closurePiece && !groups_.back().empty() && groups_.back().back() == closure_)) {
        groups_.back().insert(groups_.back().end(), piece.begin(), piece.end());
    }
    if (reduced && piece.size() >= 2) {
        open_ = true;
        // The index is stored because consonants may still follow the vowel: [s,u] has index 1,
        // and after a closure joins, that index still finds the u.
        reducedIndex_ = static_cast<int64_t>(groups_.back().size()) - 1;
    }
}

void InfoAdder::Flush() {
    if (groups_.empty()) return;
    // With no voiced piece to come, the open group ends the syllable before it: [k,a],[s,u]
    // becomes [k,a,s]. A lone open group keeps its vowel.
    if (open_ && groups_.size() >= 2) {
        PhonemeSequence last = std::move(groups_.back());
        groups_.pop_back();
        EraseReducedPhoneme(last);
        groups_.back().insert(groups_.back().end(), last.begin(), last.end());
        open_ = false;
    }
    const std::string text = macron_ ? kMacronText : kPlainText;
    // Starts empty for each note, so a vowel held over from the previous note is not dropped.
    // Within a note, [k,a],[a] gives one syllable.
    std::string rememberedVowel;
    for (const PhonemeSequence& group : groups_) {
        size_t skipped = 0;
        while (!rememberedVowel.empty() && skipped < group.size() && group[skipped] == rememberedVowel) ++skipped;
        if (skipped == group.size()) continue;
        std::vector<ScorePhonemeInfo> phonemes;
        phonemes.reserve(group.size() - skipped);
        for (size_t i = skipped; i < group.size(); ++i) phonemes.emplace_back(judge_.Judge(group[i]), group[i], flags_);
        note_.AddSyllable(phonemes, kLanguageJapanese, text);
        rememberedVowel = judge_.IsVowel(group.back()) ? group.back() : std::string();
    }
}

}  // namespace nwsinger2
