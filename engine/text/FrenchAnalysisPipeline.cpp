/*
 * Runs the French analysis stages in order and, when phonemes are given, walks them alongside the
 * analysed words to set phrase ends from their pauses. Each stage works on the same
 * StructuredText, and the first failure stops the run.
 */
#include <string>

#include "engine/text/FrenchTextAnalyzer.h"
#include "engine/text/FrenchWordSeparator.h"

// The analysis of a whole French text, and the alignment of its words with a
// sung phoneme sequence.

namespace nwsinger2 {

namespace {

constexpr const char* kSilence = "sil";
constexpr const char* kPause = "pau";

}  // namespace

bool FrenchTextAnalyzer::Analyze(StructuredText& text, const std::vector<std::string>* givenPhonemes) {
    if (text.GetText().empty()) return false;
    if (!charReplacer_.IsEmpty() && !charReplacer_.ReplaceInText(text)) return false;
    FrenchWordSeparator separator(wordIds_, lowerCase_, multibyteChars_);
    if (!separator.Separate(text)) return false;
    // A given sequence decides the phrase ends instead of the punctuation.
    if (givenPhonemes == nullptr && !phraseAnalyzer_.Analyze(text)) return false;
    // Must follow the phrase step, since liaison depends on phrase ends, and precede the
    // alignment, which compares syllable phonemes.
    if (!pronunciationAnalyzer_.Analyze(text, lowerCase_)) return false;
    return givenPhonemes == nullptr || ApplyPhonemeSequence(*givenPhonemes, text);
}

bool FrenchTextAnalyzer::ApplyPhonemeSequence(const std::vector<std::string>& phonemes, StructuredText& text) {
    size_t begin = 0;
    size_t end = phonemes.size();
    if (!phonemes.empty() && phonemes.front() == kSilence) {
        begin = 1;
        // A lone "sil" gives begin 1 and end 0, which is why the bounds are tested with >= and not
        // equality.
        if (phonemes.back() == kSilence) end = phonemes.size() - 1;
    }
    StructuredText::DataManager& words = text.GetDataManager();
    size_t at = begin;
    const StructuredText::Word* previous = nullptr;
    for (uint64_t index = 0; index < words.GetWordCount(); ++index) {
        const StructuredText::Word* word = words.GetWord(index);
        if (word->IsMark()) continue;
        // Without a pause next in the sequence, an end set earlier on the previous word is taken
        // back.
        if (previous != nullptr && (at >= end || phonemes[at] != kPause)) {
            words.SetEndOfAcousticPhrase(previous, false);
        }
        bool first = true;
        for (const StructuredText::Syllable& syllable : word->GetSyllables()) {
            for (const StructuredText::Phoneme& phoneme : syllable.phonemes) {
                if (at >= end) return false;
                if (phonemes[at] == kPause) {
                    ++at;
                    // A pause inside a word is consumed but ends no phrase.
                    if (first && previous != nullptr) words.SetEndOfAcousticPhrase(previous, true);
                }
                first = false;
                if (at >= end) return false;
                // On a mismatch the text's phoneme is passed over and the given one waits: "l t"
                // aligns with "l a t".
                if (phonemes[at] == phoneme.name) ++at;
            }
        }
        previous = word;
    }
    return at >= end;
}

}  // namespace nwsinger2
