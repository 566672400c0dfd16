/*
 * Tests the cutting of French lyrics into words and marks, together with the ids given to words
 * and to their parts. SeparatorFixture puts raw lyrics into a structured text, runs a separator
 * over it in place and returns the outcome as one string. Tests that need more detail read the
 * words from the fixture's text afterwards. What counts as known depends on three shared inputs:
 * the id map, the lower-casing rules and the list of multibyte letters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/FrenchWordSeparator.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/SeparatedWords.h"

using namespace nwsinger2;

namespace {

// These are é, è, à, É and œ. A multibyte character outside this list is treated as a mark, which
// is why "caf\xc3\xa2" loses its last letter.
const std::vector<std::string> kMultibyteLetters = {"\xc3\xa9", "\xc3\xa8", "\xc3\xa0", "\xc3\x89", "\xc5\x93"};

StringIdMap MakeSeparatorWordIds() {
    StringIdMap ids;
    // _OOV_ needs an entry of its own because unknown words are given its id. Forms such as "M."
    // and "aujourd'hui" are listed whole, so that they can be recognised before their full stop or
    // apostrophe is cut.
    for (const char* word : {"_OOV_", "l", "homme", "bonjour", "mot", "\xc3\xa9t\xc3\xa9", "les", "amis", "aujourd'hui",
                             "c\xc5\x93ur", "M.", "peut-\xc3\xaatre", "il"}) {
        ids.Add(word);
    }
    return ids;
}

// Only some capitals have a rule. "BONJOUR" therefore becomes "bONJOUR", which is not in the map,
// and the word stays unknown.
StringConverter MakeSeparatorLowerCase() {
    StringConverter lower;
    EXPECT_TRUE(lower.Load("A:a;B:b;E:e;H:h;I:i;L:l;M:m;\xc3\x89:\xc3\xa9;\xc3\x80:\xc3\xa0"));
    return lower;
}

// Id 0 marks a part that has no entry, such as an apostrophe, so it is printed directly and never
// looked up in the map.
std::string SubWords(const StructuredText::Word& word, const StringIdMap& ids) {
    std::string out;
    for (const StructuredText::SubWord& sub : word.GetSubWords()) {
        out += "[" + sub.text + ":" + (sub.wordId == 0 ? std::string("0") : ids.GetString(sub.wordId)) + "]";
    }
    return out;
}

struct SeparatorFixture {
    StringIdMap ids = MakeSeparatorWordIds();
    StringConverter lower = MakeSeparatorLowerCase();
    StructuredText text;

    std::string Run(const std::vector<std::string>& words) {
        text.SetNoteSeparator("/");
        for (const std::string& word : words) {
            // Inserting at the current count appends, which keeps the lyrics in order. The two
            // flags say that the word is neither a mark nor barred from separation.
            text.GetDataManager().InsertWord(text.GetDataManager().GetWordCount(), word, false, false);
        }
        FrenchWordSeparator separator(ids, lower, kMultibyteLetters);
        EXPECT_TRUE(separator.Separate(text));
        return DescribeSeparatedWords(text, ids);
    }
};

}  // namespace

// In the expected strings angle brackets enclose marks and "#" precedes a word missing from the
// map. "M." is found as written, since lower-casing it would give the unlisted "m.", while
// "\xc3\x89t\xc3\xa9" is found only through its lower-case form.
TEST(FrenchWordSeparator, CutsLyricsIntoWordsAndMarks) {
    const SeparationCase cases[] = {
        {{"l'homme"}, "#l'homme", "an elided form unknown whole stays one word"},
        {{"(bonjour),"}, "<(> bonjour <),>", "brackets before and punctuation after become marks"},
        {{"mot."}, "mot <.>", "a final full stop leaves the word"},
        {{"..."}, "<...>", "a run of full stops alone is one mark"},
        {{" \t "}, "< \t >", "a text of blanks only is one mark with that text"},
        {{"\xc3\x89t\xc3\xa9"}, "\xc3\x89t\xc3\xa9", "a capital accented first letter is looked up lower-cased"},
        {{"\xc2\xab"
          "bonjour"
          "\xc2\xbb"},
         "<\xc2\xab> bonjour <\xc2\xbb>",
         "guillemets are not letters"},
        {{"les amis"}, "les < > amis", "a blank between two words becomes a blank mark"},
        {{"aujourd'hui"}, "aujourd'hui", "a known form with an apostrophe stays whole"},
        {{"c\xc5\x93ur"}, "c\xc5\x93ur", "a listed ligature is a letter"},
        {{"M."}, "M.", "a known abbreviation keeps its full stop"},
        {{"'bonjour'"}, "<'> bonjour <'>", "quotes detach at both ends"},
        {{"mot/mot"}, "mot </> mot", "a symbol cuts into a mark"},
        {{"BONJOUR"}, "#BONJOUR", "upper case not covered by the rules stays unknown"},
        {{"caf\xc3\xa2"}, "#caf <\xc3\xa2>", "an accented letter not in the list is cut out"},
        {{"il", "mot"}, "il mot", "every word of the text is separated"},
    };
    for (const auto& c : cases) {
        // Run appends to the fixture's text, so a shared fixture would carry words over from one
        // row to the next.
        SeparatorFixture fixture;
        EXPECT_EQ(fixture.Run(c.words), c.expected) << c.why;
    }
}

TEST(FrenchWordSeparator, ElidedFormKeepsItsPartsAsSubWords) {
    SeparatorFixture fixture;
    fixture.Run({"l'homme"});
    const StructuredText::Word& word = *fixture.text.GetDataManager().GetWord(0);
    // The whole form is not in the map and gets the _OOV_ id, yet the parts "l" and "homme" keep
    // ids of their own.
    EXPECT_EQ(word.GetWordId(), fixture.ids.Get("_OOV_"));
    EXPECT_EQ(SubWords(word, fixture.ids), "[l:l][':0][homme:homme]");
}

// Lower-casing serves the lookup only: the id is that of the lower-case entry, while the word and
// its sub-word still show the capital as typed.
TEST(FrenchWordSeparator, KnownWordHasItselfAsOnlySubWordAndKeepsItsText) {
    SeparatorFixture fixture;
    fixture.Run({"\xc3\x89t\xc3\xa9"});
    const StructuredText::Word& word = *fixture.text.GetDataManager().GetWord(0);
    EXPECT_EQ(word.GetText(), "\xc3\x89t\xc3\xa9");
    EXPECT_EQ(word.GetWordId(), fixture.ids.Get("\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(SubWords(word, fixture.ids), "[\xc3\x89t\xc3\xa9:\xc3\xa9t\xc3\xa9]");
}

// Both texts would be cut if they were ordinary words. The first is inserted as a mark and the
// second as not separable, so each must come through whole.
TEST(FrenchWordSeparator, LeavesMarksAndUnseparableWordsAlone) {
    SeparatorFixture fixture;
    StructuredText::DataManager& words = fixture.text.GetDataManager();
    words.InsertWord(0, "(mot),", true, false);
    StructuredText::Word* kept = words.InsertWord(1, "l'homme.", false, true);
    // This planted sub-word would vanish or change if the separator rebuilt the list of a word it
    // should skip.
    kept->GetSubWords().push_back({"x", 7});
    FrenchWordSeparator separator(fixture.ids, fixture.lower, kMultibyteLetters);
    EXPECT_TRUE(separator.Separate(fixture.text));
    ASSERT_EQ(words.GetWordCount(), 2u);
    EXPECT_EQ(words.GetWord(0)->GetText(), "(mot),");
    EXPECT_EQ(words.GetWord(1)->GetText(), "l'homme.");
    ASSERT_EQ(words.GetWord(1)->GetSubWords().size(), 1u);
    EXPECT_EQ(words.GetWord(1)->GetSubWords()[0].wordId, 7u);
}

TEST(FrenchWordSeparator, PiecesInheritTheCutWordsAttributes) {
    SeparatorFixture fixture;
    StructuredText::DataManager& words = fixture.text.GetDataManager();
    // The attribute is set before the cut, and both the word and the mark split from it must carry
    // it afterwards.
    words.InsertWord(0, "mot.", false, false)->SetAttribute("note", "3");
    FrenchWordSeparator separator(fixture.ids, fixture.lower, kMultibyteLetters);
    separator.Separate(fixture.text);
    ASSERT_EQ(words.GetWordCount(), 2u);
    EXPECT_EQ(words.GetWord(0)->GetAttribute("note"), "3");
    EXPECT_EQ(words.GetWord(1)->GetAttribute("note"), "3");
}

// 0xc3 announces two bytes but the text ends after one, so the lone byte has to become a mark
// without reading beyond the end.
TEST(FrenchWordSeparator, TruncatedMultibyteCharacterAtTheEndIsCutOut) {
    SeparatorFixture fixture;
    EXPECT_EQ(fixture.Run({"mot\xc3"}), "mot <\xc3>");
}

// The blanks cut the lyric into pieces. The inner "mot." keeps its full stop and is unknown in
// that form, while the last "mot." gives its stop up and is then found as "mot".
TEST(FrenchWordSeparator, OnlyTheLastPieceGivesUpItsFinalJoiners) {
    SeparatorFixture fixture;
    EXPECT_EQ(fixture.Run({"il mot. il mot."}), "il < > #mot. < > il < > mot <.>");
}
