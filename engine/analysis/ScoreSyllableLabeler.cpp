/*
 * Keeps one syllable's phonemes and works out where each stands, for labels to be filled from.
 * Phonemes are added or taken off first and IndexPhonemes then numbers what is left; a later
 * change leaves the numbers stale until it runs again. The free functions do the same work for a
 * note's whole syllable list by way of its last syllable.
 */
#include "engine/analysis/ScoreSyllableLabeler.h"

#include <stdexcept>
#include <string_view>

#include "engine/core/Languages.h"
#include "engine/lyrics/ScorePhonemeInfo.h"

namespace nwsinger2 {

namespace {

// Kinds are compared against the named constants' known lengths, not measured
// again for every phoneme.
bool IsKind(const std::string& kind, std::string_view named) {
    return kind == named;
}

}  // namespace

void ScoreSyllableLabeler::SetLabel(IScoreSyllableLabel& label) const {
    label.SetNumPhonemes(phonemes_.size());
    // An index equal to the count passes, so a fresh syllable's 0 and 0 is accepted. The phoneme
    // count is already in the label when this throws.
    if (countInNote_ < indexInNote_) {
        throw std::runtime_error("ScoreSyllableLabeler::SetLabel() num_in_note_ < idx_in_note_");
    }
    label.SetPositionInNote(indexInNote_, countInNote_);
    if (language_ != 0) label.SetLanguage(GetLanguageAbbreviation(static_cast<uint32_t>(language_)));
    if (!text_.empty()) label.SetSyllableText(text_);
}

std::string ScoreSyllableLabeler::GetLastPhoneme() const {
    return phonemes_.empty() ? std::string() : phonemes_.back().GetPhoneme();
}

void ScoreSyllableLabeler::RemoveLastPhoneme() {
    if (phonemes_.size() >= 2) phonemes_.pop_back();
}

void ScoreSyllableLabeler::IndexPhonemes() {
    const uint64_t count = phonemes_.size();
    for (uint64_t i = 0; i < count; ++i) {
        phonemes_[i].SetIndex(i);
        phonemes_[i].SetCount(count);
    }
    // The counter is 0 until a vowel has been passed, then counts the
    // phonemes since that vowel.
    uint64_t sinceVowel = 0;
    // For consonant, consonant, vowel, consonant, consonant the consonants get 0, 0, 1, 2. A
    // phoneme of neither kind gets no distance but still moves the counter on once a vowel has
    // been passed.
    for (ScorePhonemeLabeler& phoneme : phonemes_) {
        if (IsKind(phoneme.GetKind(), kPhonemeKindVowel)) {
            sinceVowel = 1;
            continue;
        }
        if (IsKind(phoneme.GetKind(), kPhonemeKindConsonant)) phoneme.SetDistanceFromVowel(sinceVowel);
        if (sinceVowel != 0) ++sinceVowel;
    }
    uint64_t untilVowel = 0;
    // Counted backwards, the same consonants get 2, 1, 0, 0.
    for (auto it = phonemes_.rbegin(); it != phonemes_.rend(); ++it) {
        if (IsKind(it->GetKind(), kPhonemeKindVowel)) {
            untilVowel = 1;
            continue;
        }
        if (IsKind(it->GetKind(), kPhonemeKindConsonant)) it->SetDistanceToVowel(untilVowel);
        if (untilVowel != 0) ++untilVowel;
    }
}

std::string LastPhonemeOf(const SyllableList& syllables) {
    // An empty last syllable gives an empty string even where earlier syllables have phonemes.
    return syllables.empty() ? std::string() : syllables.back().GetLastPhoneme();
}

void AddPhonemeAfterLast(SyllableList& syllables, const std::string& kind,
                         const std::string& phoneme) {
    if (syllables.empty() || syllables.back().GetPhonemes().empty()) return;
    ScoreSyllableLabeler& last = syllables.back();
    const uint32_t flags = last.GetPhonemes().front().GetFlags();
    last.AddPhoneme(ScorePhonemeInfo(kind, phoneme, flags));
}

void RemoveLastPhonemeOf(SyllableList& syllables) {
    if (!syllables.empty()) syllables.back().RemoveLastPhoneme();
}

}  // namespace nwsinger2
