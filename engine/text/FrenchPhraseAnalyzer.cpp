/*
 * Makes one forward pass over the words and marks phrase ends, directly at punctuation marks and
 * by looking back from capitalised words.
 */
#include "engine/text/FrenchPhraseAnalyzer.h"

#include <string>

#include "engine/core/StringHelpers.h"
#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

namespace {

constexpr const char* kSentencePunctuation = ".,?!";

}  // namespace

bool FrenchPhraseAnalyzer::StartsWithCapital(const std::string& text) const {
    // Takes a whole character, not a byte, so an accented capital is converted intact; empty text
    // yields false.
    const std::string first = text.substr(0, GetClampedCharLength(charRange_, text, 0));
    return !first.empty() && lowerCase_.Convert(first) != first;
}

void FrenchPhraseAnalyzer::EndPhraseAfterFullStop(StructuredText::DataManager& words, uint64_t index) {
    for (uint64_t previous = index; previous-- > 0;) {
        std::string text = words.GetWord(previous)->GetText();
        TrimString(text);
        // Blank words are stepped over, so for "fin.", " ", "Paris" the end lands on "fin.". The
        // first word with visible text settles the search, full stop or not.
        if (text.empty()) continue;
        if (text.back() == '.') words.SetEndOfAcousticPhrase(words.GetWord(previous), true);
        return;
    }
}

bool FrenchPhraseAnalyzer::Analyze(StructuredText& text) const {
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t index = 0; index < words.GetWordCount(); ++index) {
        StructuredText::Word* word = words.GetWord(index);
        if (words.IsPhraseBoundaryFixed(index, StructuredText::kAcousticPhrase)) continue;
        if (word->IsMark()) {
            // One such character anywhere in the mark is enough, so "?!" counts.
            if (word->GetText().find_first_of(kSentencePunctuation) != std::string::npos) {
                words.SetEndOfAcousticPhrase(word, true);
            }
        } else if (index > 0 && StartsWithCapital(word->GetText())) {
            EndPhraseAfterFullStop(words, index);
        }
    }
    return true;
}

}  // namespace nwsinger2
