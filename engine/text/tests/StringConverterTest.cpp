/*
 * Tests text conversion by longest matching key, character replacement over the words of a
 * structured text, and the mapping of per-byte counts from replaced text back to its source.
 * Converter rules come from one string, and the tests look at both the load result and the rules
 * kept after a failure. The replacer tests work on texts built word by word and check what happens
 * to sub-words and to words before a failing one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/text/CharReplacer.h"
#include "engine/text/ReplacedTextCounts.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"

using namespace nwsinger2;

// In "aab" the first a has only the key a and gives b, then ab beats a at the next position and
// gives c. A replacement of one space removes the key, and a comma is ordinary text here.
TEST(StringConverter, LongestKeyWinsAtEachPosition) {
    const struct {
        const char* rules;
        const char* text;
        const char* converted;
    } cases[] = {
        {"a:b;ab:c", "aab", "bc"},
        {"k: ", "kak", "a"},
        {"ay:a,i; eh:e", "ay eh x", "a,i e x"},
        {"", "text", "text"},
    };
    for (const auto& c : cases) {
        StringConverter converter;
        ASSERT_TRUE(converter.Load(c.rules)) << c.rules;
        EXPECT_EQ(converter.Convert(c.text), c.converted) << c.rules;
    }
    StringConverter converter;
    ASSERT_TRUE(converter.Load("ab:X"));
    // The explicit lengths are needed because a plain literal would end at the zero byte, which
    // must pass through unchanged.
    EXPECT_EQ(converter.Convert(std::string("a\0ab", 4)), std::string("a\0X", 3));
}

TEST(StringConverter, BadRulesFailAndEarlierRulesStay) {
    const struct {
        const char* rules;
        // One semicolon at the end is accepted, but an empty rule before or between others is not.
        bool loads;
    } cases[] = {
        {"a:b;", true},   {";a:b", false}, {"a:b;;c:d", false}, {"k:", false},
        {"a:b:c", false}, {"ab", false},   {"x:y;x:z", false},
    };
    for (const auto& c : cases) {
        StringConverter converter;
        EXPECT_EQ(converter.Load(c.rules), c.loads) << c.rules;
    }
    StringConverter converter;
    EXPECT_FALSE(converter.Load("x:y;x:z"));
    // The repeated key fails the load, but the first rule for it was already stored and stays in
    // use.
    EXPECT_EQ(converter.Convert("x"), "y");
    EXPECT_FALSE(converter.IsEmpty());
    converter.Clear();
    EXPECT_TRUE(converter.IsEmpty());
    EXPECT_EQ(converter.Convert("x"), "x");
}

TEST(CharReplacer, ReplaceInTextReplacesEveryWord) {
    Configuration configuration;
    configuration.Set("NORMALIZATION_RULES", "\xEF\xBC\xA1:A");
    CharReplacer replacer;
    ASSERT_TRUE(replacer.Initialize(configuration));
    StructuredText text;
    text.GetDataManager().InsertWord(0, "x\xEF\xBC\xA1y", false, false);
    text.GetDataManager().InsertWord(1, "\xEF\xBC\xA1", false, false);
    // This sub-word belongs to the text before replacement, so it has to be gone afterwards.
    text.GetDataManager().GetWord(0)->GetSubWords().push_back({"x", 1});
    EXPECT_TRUE(replacer.ReplaceInText(text));
    EXPECT_EQ(text.GetText(), "xAyA");
    EXPECT_TRUE(text.GetDataManager().GetWord(0)->GetSubWords().empty());
}

TEST(CharReplacer, ReplaceInTextWithoutRulesTouchesNothing) {
    CharReplacer replacer;
    StructuredText text;
    // The word ends in a cut character, which would fail if it were scanned. Without rules the
    // text is not looked at, so the call succeeds and the sub-word stays.
    text.GetDataManager().InsertWord(0, "x\xEF", false, false);
    text.GetDataManager().GetWord(0)->GetSubWords().push_back({"x", 1});
    EXPECT_TRUE(replacer.ReplaceInText(text));
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetSubWords().size(), 1u);
}

TEST(CharReplacer, ReplaceInTextStopsAtACutCharacter) {
    Configuration configuration;
    configuration.Set("NORMALIZATION_RULES", "a:b");
    CharReplacer replacer;
    ASSERT_TRUE(replacer.Initialize(configuration));
    StructuredText text;
    text.GetDataManager().InsertWord(0, "aa", false, false);
    text.GetDataManager().InsertWord(1, "a\xEF", false, false);
    EXPECT_FALSE(replacer.ReplaceInText(text));
    // There is no rollback across words: the first stays replaced, while the failing one keeps its
    // whole old text, including the a that has a rule.
    EXPECT_EQ(text.GetDataManager().GetWord(0)->GetText(), "bb");
    EXPECT_EQ(text.GetDataManager().GetWord(1)->GetText(), "a\xEF");
}

TEST(CharReplacer, CountsAreCarriedBackToTheLastByteOfEachSourceCharacter) {
    const struct Case {
        const char* what;
        std::vector<uint64_t> counts;
        CharReplacer::LengthPairs lengths;
        size_t sourceSize;
        std::vector<uint64_t> carried;
    } cases[] = {
        {"a two-byte character replaced by one", {0, 1, 1}, {{1, 1}, {2, 1}, {1, 1}}, 4, {0, 0, 1, 1}},
        {"one character replaced by two", {0, 1}, {{2, 2}}, 2, {0, 1}},
        {"a removed character takes the count before it", {1, 1}, {{1, 1}, {2, 0}, {1, 1}}, 4, {1, 0, 1, 1}},
        {"a removed leading character takes none", {1}, {{2, 0}, {1, 1}}, 3, {0, 0, 1}},
        {"lengths beyond the source are left out", {1, 1}, {{1, 1}, {1, 1}}, 1, {1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CarryCountsBack(c.counts, c.lengths, c.sourceSize), c.carried) << c.what;
    }
}
