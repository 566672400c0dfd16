/*
 * Checks where FrenchPhraseAnalyzer puts the ends of acoustic phrases in a StructuredText. Fill
 * puts the words in, the analyzer sets phrase ends on them in place, and DescribePhrases turns the
 * result into one string to compare. The analyzer is also given a lower-casing StringConverter,
 * because a letter counts as a capital when that converter has a rule for it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/FrenchPhraseAnalyzer.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"

using namespace nwsinger2;

namespace {

struct InputWord {
    const char* text;
    bool mark;
};

// The rules are from:to pairs split by semicolons, here for E, I, M and É. The Zoé case below
// depends on Z having no rule, so adding one would change its result.
StringConverter MakeLowerCase() {
    StringConverter lower;
    EXPECT_TRUE(lower.Load("E:e;I:i;M:m;\xc3\x89:\xc3\xa9"));
    return lower;
}

void Fill(StructuredText& text, const std::vector<InputWord>& input) {
    StructuredText::DataManager& words = text.GetDataManager();
    for (const InputWord& word : input) words.InsertWord(words.GetWordCount(), word.text, word.mark, false);
}

// The texts with "|" after every word that ends an acoustic phrase (the last
// word always does).
std::string DescribePhrases(const StructuredText& text) {
    std::string out;
    const StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        // The separator goes between marks as well as words, so a mark that is itself a space
        // shows up as three spaces: Il, a space mark and part give "Il   part".
        if (!out.empty()) out += " ";
        out += words.GetWord(i)->GetText();
        if (words.IsEndOfPhrase(i, StructuredText::kAcousticPhrase)) out += "|";
    }
    return out;
}

}  // namespace

TEST(FrenchPhraseAnalyzer, EndsPhrasesAtPunctuationAndBeforeCapitalisedSentences) {
    const StringConverter lower = MakeLowerCase();
    const struct {
        std::vector<InputWord> words;
        const char* expected;
        const char* why;
    } cases[] = {
        {{{"mot", false}, {",", true}, {"mot", false}}, "mot ,| mot|", "a comma mark ends a phrase"},
        {{{"mot", false}, {"-", true}, {"mot", false}}, "mot - mot|", "a hyphen mark does not"},
        {{{"Il", false}, {" ", true}, {"part", false}, {".", true}, {" ", true}, {"Elle", false}, {"reste", false}},
         "Il   part .|   Elle reste|",
         "a full stop mark ends a phrase; the capital after it sets it again"},
        {{{"M.", false}, {" ", true}, {"Elle", false}},
         "M.|   Elle|",
         "a word kept with its full stop ends a phrase before a capital"},
        {{{"M.", false}, {" ", true}, {"elle", false}}, "M.   elle|", "but not before a lower-case word"},
        {{{"Il", false}, {"part", false}}, "Il part|", "a capitalised first word changes nothing"},
        {{{"M.", false}, {"Zo\xc3\xa9", false}}, "M. Zo\xc3\xa9|", "a letter the rules do not cover is not a capital"},
        {{{"M.", false}, {"\xc3\x89t\xc3\xa9", false}}, "M.| \xc3\x89t\xc3\xa9|", "a multi-byte capital counts"},
        {{{"mot", false}, {"!?", true}}, "mot !?|", "punctuation anywhere in the mark counts"},
    };
    for (const auto& c : cases) {
        // A fresh text for each case, since phrase ends stay on the text they were set on.
        StructuredText text;
        Fill(text, c.words);
        FrenchPhraseAnalyzer analyzer(lower);
        EXPECT_TRUE(analyzer.Analyze(text));
        EXPECT_EQ(DescribePhrases(text), c.expected) << c.why;
    }
}

TEST(FrenchPhraseAnalyzer, SkipsWordsInPhrasesWithFixedBoundaries) {
    const StringConverter lower = MakeLowerCase();
    StructuredText text;
    Fill(text,
         {{"mot", false}, {",", true}, {"mot", false}, {".", true}, {"Elle", false}, {",", true}, {"mot", false}});
    StructuredText::DataManager& words = text.GetDataManager();
    // This end must be set before phrase 0 is fixed: it closes that phrase after word 3, so the
    // fix does not reach Elle. The comma at 1 then gets no end, while the comma at 5, in the open
    // second phrase, does.
    words.SetEndOfPhrase(3, true, StructuredText::kAcousticPhrase);
    words.GetAcousticPhrase(0)->boundaryFixed = true;
    FrenchPhraseAnalyzer analyzer(lower);
    EXPECT_TRUE(analyzer.Analyze(text));
    EXPECT_EQ(DescribePhrases(text), "mot , mot .| Elle ,| mot|");
}

TEST(FrenchPhraseAnalyzer, EmptyTextSucceeds) {
    const StringConverter lower = MakeLowerCase();
    StructuredText text;
    EXPECT_TRUE(FrenchPhraseAnalyzer(lower).Analyze(text));
}
